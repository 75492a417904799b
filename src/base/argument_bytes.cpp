#include "argument_bytes.h"

#include <cstddef>
#include <string_view>

namespace {

// Lone low surrogates never occur in text decoded from UTF-8: U+DC80..U+DCFF stand for the
// bytes 0x80..0xFF.
constexpr char16_t StandInBase = 0xDC00;

// The length of the UTF-8 sequence at the start of bytes, 0 when none is there.
std::size_t sequenceLength(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    // The lead byte keeps 7 - length payload bits: for the 3-byte lead 0xE2, 0x7F >> 3 is 0x0F,
    // which leaves 0x2.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < lowest || code > 0x10FFFF || surrogate ? 0 : length;
}

}  // namespace

QString BytesAsWord(std::string_view bytes)
{
    QString word;
    while (!bytes.empty()) {
        const std::size_t length = sequenceLength(bytes);
        if (length == 0) {
            word += QChar(char16_t(StandInBase + static_cast<unsigned char>(bytes[0])));
            bytes.remove_prefix(1);
            continue;
        }
        word += QString::fromUtf8(bytes.data(), qsizetype(length));
        bytes.remove_prefix(length);
    }
    return word;
}

std::optional<unsigned char> StandInByte(const QString& word, qsizetype i)
{
    const char16_t u = word[i].unicode();
    // The second half of a pair may fall in the same range: it is text.
    const bool inRange = u >= StandInBase + 0x80 && u <= StandInBase + 0xFF;
    if (!inRange || (i > 0 && word[i - 1].isHighSurrogate()))
        return std::nullopt;
    return static_cast<unsigned char>(u - StandInBase);
}

QStringList ArgumentWords(int argc, const char* const argv[])
{
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << BytesAsWord(argv[i]);
    return words;
}

std::string ArgumentBytes(const QString& word)
{
    std::string bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= word.size(); ++i) {
        const std::optional<unsigned char> standIn =
            i < word.size() ? StandInByte(word, i) : std::nullopt;
        if (i < word.size() && !standIn)
            continue;
        bytes += word.mid(start, i - start).toStdString();
        if (standIn)
            bytes += char(*standIn);
        start = i + 1;
    }
    return bytes;
}
