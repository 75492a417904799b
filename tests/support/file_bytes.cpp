/*
 * Whole-file read and write through Qt, plus a file made and removed by C library calls given the
 * name's bytes.
 */
#include "file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <utility>

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

FileNamedInBytes::FileNamedInBytes(std::string name, const QByteArray& bytes)
    : path(std::move(name))
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    const auto size = static_cast<std::size_t>(bytes.size());
    written = std::fwrite(bytes.constData(), 1, size, file) == size;
    // made() needs both the full write and a successful close, since buffered data may fail only
    // at fclose.
    written = std::fclose(file) == 0 && written;
}

FileNamedInBytes::~FileNamedInBytes()
{
    std::remove(path.c_str());
}
