#include "port_settings.h"

#include <QMetaType>
#include <QSettings>
#include <QString>
#include <QVariant>

// On Windows the values live where a Windows user looks for them: in the registry, under
// HKEY_CURRENT_USER\Software\Hallestad\Morvalo, "COM" as a DWORD and "MVRActive" as text.
namespace {

constexpr int DefaultComNumber = 2;

QSettings openStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Hallestad"),
                     QStringLiteral("Morvalo"));
}

// A DWORD reads back as int; any other type (text, QWORD, binary) counts as the wrong type.
int comNumberFrom(const QVariant& stored)
{
    return stored.typeId() == QMetaType::Int ? stored.toInt() : DefaultComNumber;
}

bool flagFrom(const QVariant& stored)
{
    return stored.typeId() == QMetaType::QString && stored.toString() == QLatin1String("TRUE");
}

}  // namespace

PortSettings::PortSettings()
{
    // A missing key or an unreadable key gives the defaults.
    const QSettings store = openStore();
    comNumber = comNumberFrom(store.value(QStringLiteral("COM")));
    flag = flagFrom(store.value(QStringLiteral("MVRActive")));
}

PortSettings::~PortSettings()
{
    Store();
}

void PortSettings::Store() const
{
    // Nothing is shown when the store cannot be written; other values under the key are kept.
    QSettings store = openStore();
    store.setValue(QStringLiteral("COM"), comNumber);
    store.setValue(QStringLiteral("MVRActive"),
                   flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    store.sync();
}
