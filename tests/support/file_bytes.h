#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// The whole file; "<unreadable>" when it cannot be read, so a missing file never passes for an
// empty one.
QByteArray readBytes(const QString& path);
// Writes bytes as the whole file, creating its folder; false when any of that fails.
bool writeBytes(const QString& path, const QByteArray& bytes);

// A file made by the bytes of its name, which need not be valid text (Qt could neither make nor
// remove it); removed again when the object goes.
class FileNamedInBytes {
public:
    FileNamedInBytes(std::string name, const QByteArray& bytes);
    ~FileNamedInBytes();
    FileNamedInBytes(const FileNamedInBytes&) = delete;
    FileNamedInBytes& operator=(const FileNamedInBytes&) = delete;

    bool made() const { return written; }
    const std::string& name() const { return path; }

private:
    std::string path;
    bool written = false;
};
