#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Single keys of one section, for files that people edit by hand (the settings file). The text
// rules are those of ini_text.h; a key is an entry's text before its first "=", its value the
// text after it, blanks and tabs around each removed. Keys match without regard to ASCII letter
// case. A value is taken as written: a comma, quote or "=" in it is an ordinary character.
namespace ini {

struct KeyChange {
    std::string key;
    std::optional<std::string> value;  // nothing: remove the key
};

// The value of the first entry of key in section (all its repetitions read as one).
std::optional<std::string> FindValue(std::string_view content, std::string_view section,
                                     std::string_view key);

// The content with the keys set or removed. A key that is set keeps its line, and the line its
// spelling of the key, up to the value; a new key follows the section's last entry (right after
// its header when it has none); a missing section is appended. Removing drops every entry of
// the key in the section. Every other byte stays. Nothing when a name, key or value would not
// read back as itself (blank-edged, a line break, "=" or "]" in a key, "]" in a section name).
std::optional<std::string> SetKeys(std::string_view content, std::string_view section,
                                   const std::vector<KeyChange>& changes);

}  // namespace ini
