/*
 * Judges whether the first and last lines of an existing record file are this program's records.
 * It returns an empty string when they are, and otherwise a sentence that names what the file
 * holds and ends with the advice to choose a new file. The checks run from coarse to fine: a
 * UTF-16 byte order mark, then binary or invalid UTF-8, then the CSV header or the JSON fields.
 * Files written by an older quorix-cli are told apart from unrelated text by their field names.
 */
#include "record_file_content.h"

#include "unit_record.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Ending shared by every refusal message.
constexpr const char* NewFile = "; give --record a new file";

// Only the two UTF-16 byte order marks are recognised; UTF-16 text without a mark falls through to
// the binary test.
bool isUtf16(const QByteArray& bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// A NUL byte counts as binary, and so do bytes that are not valid UTF-8.
bool isText(const QByteArray& bytes)
{
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8.decode(bytes);
    return !utf8.hasError();
}

// A line of the file as a message can show it: valid UTF-8 by now, control bytes escaped, long
// ones cut.
std::string quoted(const QByteArray& line)
{
    // The cut is at 60 bytes. If the byte at the cut is a UTF-8 continuation byte (10xxxxxx), the
    // cut steps back until it sits on the first byte of a character.
    qsizetype shown = std::min<qsizetype>(line.size(), 60);
    while (shown < line.size() && (static_cast<unsigned char>(line[shown]) & 0xC0) == 0x80)
        --shown;  // not in the middle of a character
    std::string text = "\"";
    for (const char c : line.left(shown)) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL become \xNN escapes, e.g. a tab shows as \x09, so the line cannot
        // move the cursor of a terminal.
        if (byte < 0x20 || byte == 0x7F) {
            static const char digits[] = "0123456789abcdef";
            text += std::string("\\x") + digits[byte >> 4] + digits[byte & 0xF];
        } else {
            text += c;
        }
    }
    // The ellipsis inside the quotes shows that the line went on past the cut.
    return text + (line.size() > shown ? "...\"" : "\"");
}

// Drops a leading UTF-8 byte order mark so it does not stick to the first header name.
QByteArray withoutUtf8Mark(const QByteArray& line)
{
    return line.startsWith("\xEF\xBB\xBF") ? line.mid(3) : line;
}

// Names of this program's fields alone, though perhaps not all of them; "unitHex" comes beside
// a label that is not UTF-8.
bool onlyOurNames(const QByteArrayList& names)
{
    // True only when every name is a current field or unitHex and both time and unit are there; an
    // empty list is false.
    const QByteArrayList present = RecordFieldNames();
    for (const QByteArray& name : names) {
        if (!present.contains(name) && name != "unitHex")
            return false;
    }
    return names.contains("time") && names.contains("unit");
}

// Every current field present and nothing foreign beside it; this is the test for records of this
// very version.
bool allOurNames(const QByteArrayList& names)
{
    for (const QByteArray& name : RecordFieldNames()) {
        if (!names.contains(name))
            return false;
    }
    return onlyOurNames(names);
}

std::string csvContent(const QByteArray& firstLine)
{
    const QByteArray header = withoutUtf8Mark(firstLine);
    // The first line arrives without its line ending, so CRLF is added before comparing with the
    // exact header.
    if (header + "\r\n" == CsvRecordHeader())
        return {};
    // The header is split on plain commas, so a quoted header name that holds a comma would not
    // match.
    if (onlyOurNames(header.split(',')))
        return "records of an older quorix-cli, in other columns (" + quoted(header) + ")"
               + NewFile;
    return "other text than quorix-cli's records (its first line is " + quoted(header) + ")"
           + NewFile;
}

std::string jsonLineContent(const QByteArray& line, const char* which)
{
    // Text that is not a JSON object yields no names, so it lands in the "not a JSON record"
    // message.
    const QJsonDocument document = QJsonDocument::fromJson(line);
    QByteArrayList names;
    if (document.isObject()) {
        for (const QString& key : document.object().keys())
            names << key.toUtf8();
    }
    if (allOurNames(names))
        return {};
    if (onlyOurNames(names))
        return std::string("records of an older quorix-cli, with other fields (its ") + which
               + " line is " + quoted(line) + ")" + NewFile;
    return std::string("other text than quorix-cli's records (its ") + which + " line is "
           + quoted(line) + ", not a JSON record)" + NewFile;
}

}  // namespace

std::string ForeignRecordContent(RecordFormat format, const QByteArray& firstLine,
                                 const QByteArray& lastLine)
{
    if (isUtf16(firstLine))
        return std::string("UTF-16 text, not quorix-cli's records (UTF-8 text)").append(NewFile);
    // Only the header: rows of older runs may hold raw bytes of a label.
    const bool text = isText(firstLine) && (format == RecordFormat::Csv || isText(lastLine));
    if (!text)
        return std::string("binary data, not quorix-cli's records").append(NewFile);
    if (format == RecordFormat::Csv)
        return csvContent(firstLine);
    std::string content = jsonLineContent(firstLine, "first");
    // The last line is checked only when the first passed and differs from it, so a one-line file
    // is checked once.
    if (content.empty() && lastLine != firstLine)
        content = jsonLineContent(lastLine, "last");
    return content;
}
