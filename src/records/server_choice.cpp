/*
 * Picks the records server's URL and the bench's name, each from the first non-empty source: the
 * given value, an environment variable, then the settings file's Records section.
 */
#include "server_address.h"

#include "settings_file.h"

#include <QSysInfo>

namespace {

QString settingsValue(const char* key)
{
    // The settings file is read afresh on every call; an absent key gives an empty text.
    const std::optional<std::string> value = settings::Value(settings::ReadAll(), "Records", key);
    return value ? QString::fromStdString(*value).trimmed() : QString();
}

}  // namespace

QString ChosenServerUrl(const QString& commandLineUrl)
{
    if (!commandLineUrl.isEmpty())
        return commandLineUrl;
    const QString variable = qEnvironmentVariable("QUORIX_RECORDS_SERVER");
    if (!variable.isEmpty())
        return variable;
    return settingsValue("Server");
}

QString BenchName()
{
    const QString variable = qEnvironmentVariable("QUORIX_BENCH").trimmed();
    if (!variable.isEmpty())
        return variable;
    const QString named = settingsValue("Bench");
    return named.isEmpty() ? QSysInfo::machineHostName() : named;
}
