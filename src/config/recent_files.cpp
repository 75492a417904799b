/*
 * Keeps the recent-file list in one shape: absolute cleaned paths, no repeats as this system
 * compares names, and at most MaxFiles entries in order. Every change passes through Cleaned, and
 * Add and Remove load the store, change the list and store it back.
 */
#include "recent_files.h"

#include <QDir>
#include <QFileInfo>

namespace recent {

namespace {

QString absoluteName(const QString& name)
{
    return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
}

bool contains(const QStringList& list, const QString& name)
{
    return list.contains(name, FileNameCase());
}

}  // namespace

QStringList Cleaned(const QStringList& names)
{
    QStringList cleaned;
    for (const QString& name : names) {
        // Blank names are dropped here because making them absolute would turn them into the
        // working folder.
        if (name.trimmed().isEmpty())
            continue;
        const QString absolute = absoluteName(name);
        // The earlier of two equal names is kept, so a name holds its newest position.
        if (!contains(cleaned, absolute))
            cleaned << absolute;
        if (cleaned.size() == MaxFiles)
            break;
    }
    return cleaned;
}

QStringList WithFirst(const QStringList& list, const QString& name)
{
    // Putting the name in front lets Cleaned drop its older copy. With eight names already listed,
    // the last one falls off the end.
    return Cleaned(QStringList{name} + list);
}

QStringList Without(const QStringList& list, const QString& name)
{
    const QString absolute = absoluteName(name);
    QStringList rest;
    for (const QString& entry : Cleaned(list)) {
        if (entry.compare(absolute, FileNameCase()) != 0)
            rest << entry;
    }
    return rest;
}

void Add(const QString& name)
{
    // The result of Store is not looked at.
    Store(WithFirst(Load(), name));
}

void Remove(const QString& name)
{
    Store(Without(Load(), name));
}

}  // namespace recent
