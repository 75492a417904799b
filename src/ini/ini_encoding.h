#pragma once

#include <optional>
#include <string>
#include <string_view>

// Files as some editors save them: UTF-16 with a byte order mark. The INI text layer works on
// 8-bit text, so such a file is read as UTF-8 and written back in its own encoding.
namespace ini {

enum class Encoding { Bytes, Utf16LittleEndian, Utf16BigEndian };

struct DecodedText {
    std::string text;  // UTF-8 without a byte order mark for UTF-16 files; else the bytes
    Encoding encoding = Encoding::Bytes;
    bool reversible = true;  // false when encoding the text again would not give the bytes
};

// The file's bytes as text for the INI layer.
DecodedText DecodeFile(std::string_view bytes);

// The text in the encoding, with its byte order mark; nothing when UTF-8 text is not valid.
std::optional<std::string> EncodeFile(std::string_view text, Encoding encoding);

}  // namespace ini
