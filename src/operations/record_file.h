#pragma once

#include "record_file_content.h"
#include "unit_record.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

// The file the records of units go to, in the format its name's extension chooses.
class RecordFile {
public:
    using Format = RecordFormat;

    // The format of a record file name: .csv or .jsonl, in any case; nothing for another.
    static std::optional<Format> formatOf(const QString& path);

    // remedy follows the reason a file is not written to: what the user may do about it.
    RecordFile(const QString& path, Format format, std::string remedy = {});

    // Opens the file for appending (made when missing) and lets it go again: whether records can
    // go there, before any device is touched. A file that holds anything but this program's
    // records in the present layout is left as it is. False with the reason.
    bool check(std::string& error) const;
    // Appends the records in one write, under the file's exclusive lock, so that a record is in
    // the file whole or not at all and records of programs running at once never interleave.
    // A CSV file gets its header row first when it is empty; a file that holds anything else
    // than records of this program is not written to. False with the reason; what the file held
    // stays as it was.
    bool append(const RecordContext& context, const std::vector<UnitRecord>& units,
                std::string& error) const;

private:
    // Only under the file's lock, where no record of another run is half-way in.
    bool holdsOurRecords(std::int64_t size, std::string& error) const;
    QByteArray recordsText(const RecordContext& context, const std::vector<UnitRecord>& units,
                           std::int64_t sizeBefore) const;

    std::string path;
    Format format;
    std::string remedy;
};
