#include "file_read.h"
#include "shown_text.h"

#include <QFile>
#include <QFileInfo>

namespace ini {

// Names are in the ANSI code page here, which Qt decodes without loss.
FileBytes ReadRegularFile(const std::string& path, std::int64_t limit)
{
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    const QFileInfo info(name);
    QFile file(name);
    if (!info.exists()) {
        file.open(QIODevice::ReadOnly);  // only for the system's words
        return FailedRead(file.errorString().toStdString(), true);
    }
    if (info.isDir())
        return FailedRead(core::translate("IniFile", "A folder has this name."));
    if (!info.isFile())
        return FailedRead(core::translate("IniFile", "It is not a regular file."));
    if (info.size() > limit)
        return FailedRead(TooLargeProblem(limit));
    if (!file.open(QIODevice::ReadOnly))
        return FailedRead(file.errorString().toStdString());
    const QByteArray bytes = file.read(limit + 1);  // the file may grow meanwhile
    if (file.error() != QFileDevice::NoError)
        return FailedRead(file.errorString().toStdString());
    if (bytes.size() > limit)
        return FailedRead(TooLargeProblem(limit));
    FileBytes read;
    read.bytes = bytes.toStdString();
    return read;
}

}  // namespace ini
