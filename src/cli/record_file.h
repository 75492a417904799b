#pragma once

#include "unit_record.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

// The file the records of units go to, in the format its name's extension chooses.
class RecordFile {
public:
    enum class Format { Csv, JsonLines };

    // The format of a record file name: .csv or .jsonl, in any case; nothing for another.
    static std::optional<Format> formatOf(const QString& path);

    RecordFile(const QString& path, Format format);

    // Opens the file for appending (made when missing) and lets it go again: whether records can
    // go there, before any device is touched. False with the reason.
    bool check(std::string& error) const;
    // Appends the records in one write, under the file's exclusive lock, so that a record is in
    // the file whole or not at all and records of programs running at once never interleave.
    // A CSV file gets its header row first when it is empty. False with the reason; what the
    // file held stays as it was.
    bool append(const RecordContext& context, const std::vector<UnitRecord>& units,
                std::string& error) const;

private:
    QByteArray recordsText(const RecordContext& context, const std::vector<UnitRecord>& units,
                           std::int64_t sizeBefore) const;

    std::string path;
    Format format;
};
