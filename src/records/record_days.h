#pragma once

#include "record_database.h"
#include "record_entry.h"

#include <QDate>
#include <QDateTime>

#include <vector>

// The one day rule of the records: a record counts on the UTC day it was made. The store's yield
// groups by it in SQL (on a server of a million records), the records view by this function;
// both say "UTC" where they show a day.
QDate RecordDay(const QDateTime& time);

// Done / refused / failed per day and bench of these records, newest day first, benches by name:
// as RecordDatabase::yield counts them.
std::vector<DayYield> YieldOf(const std::vector<const RecordEntry*>& records);
