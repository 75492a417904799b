#pragma once

// A SQLite file changed as another program would change it, beside the program under test.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// Runs the statements through a connection of its own, closed again on return: the rows the
// last one changed, or -1 when the file does not open or a statement fails.
inline int RunOnSqliteFile(const QString& path, const QStringList& statements)
{
    const QString name = QStringLiteral("outside");
    int changed = -1;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        if (database.open()) {
            QSqlQuery query(database);
            changed = 0;
            for (const QString& statement : statements) {
                if (!query.exec(statement)) {
                    changed = -1;
                    break;
                }
                changed = query.numRowsAffected();
            }
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    return changed;
}
