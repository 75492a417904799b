#pragma once

#include "record_database.h"
#include "record_sql.h"

#include <QString>
#include <QVariantList>

// Part of a statement with the values its placeholders take, in order.
struct BoundSql {
    QString text;
    QVariantList values;
};

// The filter as the tail of a statement on the records table: " WHERE ..." when it names
// anything, then afterWhere (grouping, order), then " LIMIT ?" when it has a limit. Every value
// goes into the list; the text holds only placeholders.
BoundSql FilterSql(const RecordFilter& filter, const SqlDialect& dialect,
                   const QString& afterWhere);

// The statement with its values bound in order; false with the statement's error.
bool RunBound(QSqlQuery& query, const BoundSql& statement);
