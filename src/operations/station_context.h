#pragma once

#include "unit_record.h"

#include <QByteArray>
#include <QString>

// The facts of this machine and user, with the file's name and the digest of its bytes.
RecordContext StationContext(const QString& configPath, const QByteArray& configBytes);
