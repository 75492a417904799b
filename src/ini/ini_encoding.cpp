/*
 * Turns a file's bytes into 8-bit text for the INI layer and back again. A file that starts with a
 * UTF-16 byte order mark becomes UTF-8 text; any other file passes through as its bytes.
 * DecodeFile re-encodes its result with EncodeFile and marks the text not reversible when the
 * bytes would differ.
 */
#include "ini_encoding.h"

#include <QString>

namespace ini {
namespace {

constexpr std::string_view LittleEndianMark = "\xFF\xFE";
constexpr std::string_view BigEndianMark = "\xFE\xFF";

std::u16string unitsOf(std::string_view bytes, bool bigEndian)
{
    // The size is halved, so an odd last byte is dropped; the round trip then fails. For example,
    // big-endian bytes 0x00 0x41 give 0x0041, as 0x41 0x00 does for little-endian.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = bigEndian ? static_cast<char16_t>(first << 8 | second)
                             : static_cast<char16_t>(second << 8 | first);
    }
    return units;
}

}  // namespace

DecodedText DecodeFile(std::string_view bytes)
{
    Encoding encoding = Encoding::Bytes;
    // Only the first two bytes are checked, so a file shorter than two bytes is read as Bytes.
    if (bytes.substr(0, 2) == LittleEndianMark)
        encoding = Encoding::Utf16LittleEndian;
    else if (bytes.substr(0, 2) == BigEndianMark)
        encoding = Encoding::Utf16BigEndian;
    if (encoding == Encoding::Bytes)
        return {std::string(bytes), encoding, true};
    const std::u16string units = unitsOf(bytes.substr(2), encoding == Encoding::Utf16BigEndian);
    const QString text = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    DecodedText decoded{text.toUtf8().toStdString(), encoding, false};
    // Lone surrogates or an odd byte would come back changed: such a file is read, not rewritten.
    decoded.reversible = EncodeFile(decoded.text, encoding) == std::string(bytes);
    return decoded;
}

std::optional<std::string> EncodeFile(std::string_view text, Encoding encoding)
{
    if (encoding == Encoding::Bytes)
        return std::string(text);
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // QString::fromUtf8 replaces an invalid sequence, so text that is not valid UTF-8 comes back
    // different and is refused.
    if (decoded.toUtf8() != QByteArray(text.data(), static_cast<qsizetype>(text.size())))
        return std::nullopt;
    const bool bigEndian = encoding == Encoding::Utf16BigEndian;
    std::string bytes(bigEndian ? BigEndianMark : LittleEndianMark);
    bytes.reserve(2 + 2 * static_cast<std::size_t>(decoded.size()));
    // Each UTF-16 unit is written as two bytes in the mark's order; a surrogate pair is written as
    // its two units.
    for (const QChar unit : decoded) {
        const char16_t value = unit.unicode();
        const char high = static_cast<char>(value >> 8);
        const char low = static_cast<char>(value & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    return bytes;
}

}  // namespace ini
