/*
 * Keeps the recent files in the user's registry through QSettings, as values File1..File8 of the
 * RecentFiles group. Names are written with Windows separators and read back with forward slashes,
 * and Windows compares them without regard to case.
 */
#include "recent_files.h"

#include <QDir>
#include <QMetaType>
#include <QSettings>
#include <QVariant>

// On Windows beside the port settings in the registry, under the user's key
// Software\Hallestad\Morvalo\RecentFiles: values "File1".."File8", names as Windows spells them.
namespace recent {

namespace {

QString keyOf(int index)
{
    return QStringLiteral("RecentFiles/File%1").arg(index + 1);
}

}  // namespace

Qt::CaseSensitivity FileNameCase() { return Qt::CaseInsensitive; }

QStringList Load()
{
    const QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                          QStringLiteral("Hallestad"), QStringLiteral("Morvalo"));
    QStringList names;
    for (int index = 0; index < MaxFiles; ++index) {
        const QVariant value = store.value(keyOf(index));
        // A value of any type other than text, such as one edited by hand, is skipped.
        if (value.typeId() == QMetaType::QString)
            names << QDir::fromNativeSeparators(value.toString());
    }
    return Cleaned(names);
}

bool Store(const QStringList& list)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Hallestad"),
                    QStringLiteral("Morvalo"));
    const QStringList names = Cleaned(list);
    // Each of the eight keys is either written or removed, so a shorter list leaves no old entries
    // behind.
    for (int index = 0; index < MaxFiles; ++index) {
        if (index < names.size())
            store.setValue(keyOf(index), QDir::toNativeSeparators(names[index]));
        else
            store.remove(keyOf(index));
    }
    // sync writes the changes out now, so status can report whether the write worked.
    store.sync();
    return store.status() == QSettings::NoError;
}

}  // namespace recent
