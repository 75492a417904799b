/*
 * Counts records per UTC day and bench in memory, by the same rule the store's yield query applies
 * in SQL.
 */
#include "record_days.h"

#include <map>
#include <utility>

QDate RecordDay(const QDateTime& time)
{
    return time.toUTC().date();
}

std::vector<DayYield> YieldOf(const std::vector<const RecordEntry*>& records)
{
    // Keyed newest day first, then by bench.
    std::map<std::pair<qint64, QString>, DayYield> counted;
    for (const RecordEntry* record : records) {
        const QDate day = RecordDay(record->time);
        // Negating the Julian day makes the map's ascending order put newer days first: day
        // 2460001 keys as -2460001, ahead of -2460000. Benches on the same day then sort by name.
        DayYield& yield = counted[{-day.toJulianDay(), record->bench}];
        yield.day = day;
        yield.bench = record->bench;
        if (record->outcome == u"done")
            ++yield.done;
        else if (record->outcome == u"refused")
            ++yield.refused;
        else
            ++yield.failed;
    }
    std::vector<DayYield> days;
    for (const auto& [key, yield] : counted)
        days.push_back(yield);
    return days;
}
