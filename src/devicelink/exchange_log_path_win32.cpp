#include "exchange_log_file.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

// %LOCALAPPDATA%\Quorix\communication.log: the user's own data on this machine, not carried
// along with a roaming profile.
std::string ExchangeLogFile::DefaultPath()
{
    const QString local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString path = local + QStringLiteral("/Quorix/communication.log");
    return QDir::toNativeSeparators(path).toStdString();
}
