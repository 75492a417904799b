/*
 * Builds the default log path from the environment and the home folder alone; nothing on disk is
 * created or checked here.
 */
#include "exchange_log_file.h"

#include <QDir>
#include <QString>

// $XDG_STATE_HOME/quorix/communication.log; ~/.local/state when it is unset or relative.
std::string ExchangeLogFile::DefaultPath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return (state + QStringLiteral("/quorix/communication.log")).toStdString();
}
