#pragma once

#include <QByteArray>

#include <string>

// What an existing record file holds, judged from its first and last lines before a record is
// appended: this program's records in the present layout, or what it holds instead.
enum class RecordFormat { Csv, JsonLines };

// Empty when the lines are this program's records (its CSV header row, or its JSON records);
// else what the file holds, in words for a person ("binary data, not quorix-cli's records").
// firstLine and lastLine come without their line ends.
std::string ForeignRecordContent(RecordFormat format, const QByteArray& firstLine,
                                 const QByteArray& lastLine);
