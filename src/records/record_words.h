#pragma once

#include <QSqlError>
#include <QString>

// What went wrong with a store, in words, after its name: "...records.sqlite: the disk is full
// (database or disk is full)". A password is never part of it: libpq never repeats one.
QString LocalStoreFailure(const QString& path, const QSqlError& error);
QString ServerFailure(const QString& shownUrl, const QSqlError& error);

// A store of a newer schema than this program knows, left as it is.
QString NewerSchemaWords(const QString& name, int stored, int known);
// A SQLite file that holds something other than records, or is damaged.
QString NotAStoreWords(const QString& path, const QString& cause);
