#pragma once

#include "ini_keys.h"
#include "ini_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// INI files a section at a time. Section names match without regard to case; every other
// section and line of the file is kept; new files get CR LF line ends; each write replaces the
// file atomically, so a failed write leaves the old file whole. The text rules are those of
// ini_text.h. A file that starts with a UTF-16 byte order mark is read as such and written back
// in its own encoding (ini_encoding.h). Only regular files of at most MaxFileSize bytes are read
// or rewritten: a larger file reads as empty and is not overwritten, so memory stays bounded.
namespace ini {

constexpr std::int64_t MaxFileSize = 64 * 1024 * 1024;

// Whether a read or write went through; if not, why, in words for the person at the screen
// (the system's error text where the system gave one). A write that went through may still
// carry a notice: what of the replaced file could not be kept (its owner).
struct FileResult {
    bool ok = true;
    std::string reason;
    std::string notice;
    explicit operator bool() const { return ok; }
};

// The entries of several sections as "key=value" texts in file order, reading the file once; by
// the order of names. A section or file that is missing gives no entries; a file that exists but
// cannot be read gives none either, and status says why.
std::vector<std::vector<std::string>> ReadSections(const std::string& path,
                                                   const std::vector<std::string>& names,
                                                   FileResult* status = nullptr);

// Replaces the listed sections (creating sections and the file as needed) in one atomic write,
// which keeps the owner, group and mode of the file it replaces (see the notice where not).
// A replaced section keeps its place; its header is written as the name is given, its entries
// are the given ones. Not ok when the file could not be written (no regular file, read-only,
// too large, folder missing or not writable, disk full, invalid name or entry); the old file is
// then unchanged.
FileResult WriteSections(const std::string& path, const std::vector<Section>& sections);

// The whole text of the file; nothing when it is missing, no regular file, unreadable or too
// large.
std::optional<std::string> ReadText(const std::string& path);

// Sets or removes keys of one section (ini_keys.h), creating the section and the file as needed,
// in one atomic write; fails as WriteSections. A file that would not change is not written.
FileResult WriteKeys(const std::string& path, std::string_view section,
                     const std::vector<KeyChange>& changes);

}  // namespace ini
