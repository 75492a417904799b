/*
 * Points XDG_CONFIG_HOME, XDG_STATE_HOME and QSettings' per-user INI folder at a fresh temporary
 * folder for as long as the object lives. The destructor releases the two variables and sets the
 * QSettings path back to the standard config location. The settings-file helpers read and write
 * the fixed INI path inside that folder.
 */
#include "settings_sandbox.h"

#include "file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

SettingsSandbox::SettingsSandbox()
{
    // With no folder nothing is redirected, and the destructor later sees no variable and leaves
    // QSettings alone.
    if (!folder.isValid())
        return;
    configVariable.emplace("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    stateVariable.emplace("XDG_STATE_HOME", QFile::encodeName(stateHome()));
    // Setting the environment variable alone is not enough, because QSettings keeps the user path
    // it found; only the INI format's user scope is redirected.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

SettingsSandbox::~SettingsSandbox()
{
    if (!configVariable)
        return;
    // The variables are released before the path is reset, so the location looked up next comes
    // from the environment as it is after the sandbox.
    configVariable.reset();
    stateVariable.reset();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

bool SettingsSandbox::isValid() const
{
    return folder.isValid();
}

QString SettingsSandbox::configHome() const
{
    return folder.path();
}

QString SettingsSandbox::stateHome() const
{
    // Only builds the path; this method creates nothing.
    return folder.filePath(QStringLiteral("state"));
}

QString SettingsSandbox::settingsFile() const
{
    return folder.filePath(QStringLiteral("Hallestad/Morvalo.ini"));
}

bool SettingsSandbox::writeSettingsFile(const QByteArray& text) const
{
    return writeBytes(settingsFile(), text);
}

QByteArray SettingsSandbox::readSettingsFile() const
{
    // A missing file and an empty one both give an empty result.
    return QFileInfo::exists(settingsFile()) ? readBytes(settingsFile()) : QByteArray();
}
