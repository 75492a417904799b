#include "record_file.h"

#include "shared_log_file.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Records are never moved aside: the file grows as long as the line runs.
constexpr std::int64_t NoLimit = std::numeric_limits<std::int64_t>::max();

// Whether the file's last byte ends a line; a line written by hand without one is kept whole
// and the record starts on a line of its own.
bool endsWithLineEnd(const std::string& path, std::int64_t size)
{
    QFile file(QString::fromLocal8Bit(path.data(), qsizetype(path.size())));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(size - 1))
        return true;
    char last = '\n';
    return !file.getChar(&last) || last == '\n';
}

struct EdgeLines {
    QByteArray first;
    QByteArray last;
};

// The file's first and last lines without their line ends, each cut at a length no record has;
// nothing when the file cannot be read.
std::optional<EdgeLines> edgeLines(const std::string& path, std::int64_t size)
{
    constexpr std::int64_t Reach = 64 * 1024;
    QFile file(QString::fromLocal8Bit(path.data(), qsizetype(path.size())));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    EdgeLines lines;
    lines.first = file.read(Reach);
    if (const qsizetype end = lines.first.indexOf('\n'); end >= 0)
        lines.first.truncate(end);
    if (lines.first.endsWith('\r'))
        lines.first.chop(1);
    if (!file.seek(std::max<std::int64_t>(0, size - Reach)))
        return std::nullopt;
    QByteArray tail = file.read(Reach);
    while (tail.endsWith('\n') || tail.endsWith('\r'))
        tail.chop(1);
    lines.last = tail.mid(tail.lastIndexOf('\n') + 1);
    return lines;
}

}  // namespace

std::optional<RecordFile::Format> RecordFile::formatOf(const QString& path)
{
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return Format::Csv;
    if (path.endsWith(QLatin1String(".jsonl"), Qt::CaseInsensitive))
        return Format::JsonLines;
    return std::nullopt;
}

RecordFile::RecordFile(const QString& filePath, Format recordFormat, std::string whatToDo)
    : path(filePath.toLocal8Bit().toStdString()), format(recordFormat),
      remedy(std::move(whatToDo))
{
}

bool RecordFile::check(std::string& error) const
{
    SharedLogFile file(path, NoLimit);
    if (!file.lock(error))
        return false;
    const bool ours = holdsOurRecords(file.lockedSize(), error);
    file.unlock();
    return ours;
}

bool RecordFile::holdsOurRecords(std::int64_t size, std::string& error) const
{
    if (size == 0)
        return true;
    const std::optional<EdgeLines> lines = edgeLines(path, size);
    if (!lines)
        return true;  // a file one may only write to: judged by the append alone
    const std::string content = ForeignRecordContent(format, lines->first, lines->last);
    if (content.empty())
        return true;
    error = path + ": it holds " + content + remedy;
    return false;
}

bool RecordFile::append(const RecordContext& context, const std::vector<UnitRecord>& units,
                        std::string& error) const
{
    SharedLogFile file(path, NoLimit);
    if (!file.lock(error))
        return false;
    if (!holdsOurRecords(file.lockedSize(), error)) {
        file.unlock();
        return false;
    }
    const QByteArray text = recordsText(context, units, file.lockedSize());
    const std::string_view bytes(text.constData(), std::size_t(text.size()));
    const bool written = file.append(bytes, error);
    file.unlock();
    return written;
}

QByteArray RecordFile::recordsText(const RecordContext& context,
                                   const std::vector<UnitRecord>& units,
                                   std::int64_t sizeBefore) const
{
    QByteArray text;
    if (sizeBefore > 0 && !endsWithLineEnd(path, sizeBefore))
        text += format == Format::Csv ? "\r\n" : "\n";
    if (format == Format::Csv && sizeBefore == 0)
        text += CsvRecordHeader();
    for (const UnitRecord& unit : units)
        text += format == Format::Csv ? CsvRecord(context, unit) : JsonRecord(context, unit);
    return text;
}
