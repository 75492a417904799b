/*
 * Turns a RecordFilter into the bound tail of a records statement, adding each condition's
 * placeholder and its value in the same order so the two stay matched.
 */
#include "record_filter_sql.h"

#include "record_entry.h"

#include <QDateTime>
#include <QStringList>

BoundSql FilterSql(const RecordFilter& filter, const SqlDialect& dialect,
                   const QString& afterWhere)
{
    QStringList conditions;
    QVariantList values;
    if (!filter.unit.isEmpty()) {
        conditions << QStringLiteral("unit = ?");
        // Looked up in the stored form of a label, so the filter matches what StoredLabel wrote.
        values << StoredLabel(filter.unit);
    }
    if (filter.since) {
        conditions << QStringLiteral("time >= ") + dialect.timeValue();
        // The day starts at midnight UTC, which matches RecordDay's rule.
        values << TimeValueText(QDateTime(*filter.since, QTime(0, 0), Qt::UTC));
    }
    if (!filter.bench.isEmpty()) {
        conditions << QStringLiteral("bench = ?");
        values << filter.bench;
    }
    if (!filter.outcome.isEmpty()) {
        conditions << QStringLiteral("outcome = ?");
        values << filter.outcome;
    }
    QString text;
    if (!conditions.isEmpty())
        text = QStringLiteral(" WHERE ") + conditions.join(QLatin1String(" AND "));
    text += afterWhere;
    // The limit goes after afterWhere, so it follows any ORDER BY; a limit of zero or less adds
    // none.
    if (filter.limit > 0) {
        text += QStringLiteral(" LIMIT ?");
        values << filter.limit;
    }
    return {text, values};
}

bool RunBound(QSqlQuery& query, const BoundSql& statement)
{
    return RunBound(query, statement.text, statement.values);
}
