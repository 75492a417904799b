#pragma once

#include "ini_file.h"
#include "ini_keys.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The tool's settings file, Hallestad/Morvalo.ini in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config). People edit it by hand (the [Ports] mappings), so it is
// written a key at a time: every line the tool does not set (comments, other keys and groups,
// their order and spelling) stays as written. Group and key names match without regard to case;
// a value is the text after "=" as written. Only a regular file is read or replaced, and each
// write replaces it atomically.
namespace settings {

std::string FilePath();

// The file's whole text; nothing when it is missing or cannot be used.
std::optional<std::string> ReadAll();

// The value of key in group within text read by ReadAll().
std::optional<std::string> Value(const std::optional<std::string>& text, std::string_view group,
                                 std::string_view key);

// Sets or removes (no value) keys of one group, creating the file and its folder as needed; a
// settings file that is a link is written where the link points, and stays a link. Not ok, with
// the reason, when the file could not be written; it is then unchanged.
ini::FileResult Write(std::string_view group, const std::vector<ini::KeyChange>& changes);

// One key: set to value, or removed when there is none. E.g. Write("Ports", "COM3", path).
ini::FileResult Write(std::string_view group, std::string_view key,
                      std::optional<std::string> value);

}  // namespace settings
