#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

// The rows of CSV text as the record files write it (RFC 4180): fields split at commas; quoted
// ones may hold commas, doubled quotes and line ends; rows end at CR LF or LF outside quotes, the
// last one perhaps without a line end.
std::vector<QStringList> CsvRows(const QByteArray& bytes);
