#pragma once

#include <QByteArray>
#include <QString>

// The whole file; "<unreadable>" when it cannot be read, so a missing file never passes for an
// empty one.
QByteArray readBytes(const QString& path);
// Writes bytes as the whole file, creating its folder; false when any of that fails.
bool writeBytes(const QString& path, const QByteArray& bytes);
