/*
 * Builds the record context shared by one call's units: the login name, the host name, the
 * configuration path, and the lower-case hex SHA-256 of the configuration bytes.
 */
#include "station_context.h"

#include "operator_name.h"

#include <QCryptographicHash>
#include <QSysInfo>

RecordContext StationContext(const QString& configPath, const QByteArray& configBytes)
{
    const QByteArray digest = QCryptographicHash::hash(configBytes, QCryptographicHash::Sha256);
    return {OperatorName(), QSysInfo::machineHostName(), configPath,
            QString::fromLatin1(digest.toHex())};
}
