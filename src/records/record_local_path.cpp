#include "record_database.h"

#include "exchange_log_file.h"

#include <QDir>
#include <QFileInfo>

// Beside the communication log: the same folder rule on every system.
QString RecordDatabase::DefaultLocalPath()
{
    const QFileInfo log(QString::fromStdString(ExchangeLogFile::DefaultPath()));
    return log.dir().filePath(QStringLiteral("records.sqlite"));
}
