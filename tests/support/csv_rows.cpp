/*
 * Parses CSV byte by byte with one flag for being inside quotes; each field is decoded as UTF-8
 * when it closes.
 */
#include "csv_rows.h"

#include <QString>

std::vector<QStringList> CsvRows(const QByteArray& bytes)
{
    std::vector<QStringList> rows;
    QStringList row;
    QByteArray field;
    bool quoted = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            // Two quotes inside quotes give one: "a""b" yields a"b.
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"')
                field += bytes[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << QString::fromUtf8(field);
            field.clear();
        } else if (c == '\n') {
            rows.push_back(row << QString::fromUtf8(field));
            row.clear();
            field.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    // Text ending in a line end leaves both empty, so no empty last row is added.
    if (!field.isEmpty() || !row.isEmpty())
        rows.push_back(row << QString::fromUtf8(field));
    return rows;
}
