/*
 * Builds the folder roots from environment variables, each replacing its default only when set and
 * non-empty.
 */
#include "device_roots.h"

#include <QFile>

namespace {

QString fromEnvironment(const char* name, const QString& fallback)
{
    const QByteArray value = qgetenv(name);
    // The bytes are decoded the way Qt decodes file names, so folders with non-ASCII names still
    // resolve.
    return value.isEmpty() ? fallback : QFile::decodeName(value);
}

}  // namespace

DeviceRoots DeviceRoots::current()
{
    DeviceRoots roots;
    roots.dev = fromEnvironment("QUORIX_DEV_DIR", roots.dev);
    roots.sys = fromEnvironment("QUORIX_SYS_DIR", roots.sys);
    roots.proc = fromEnvironment("QUORIX_PROC_DIR", roots.proc);
    roots.etc = fromEnvironment("QUORIX_ETC_DIR", roots.etc);
    roots.usrLib = fromEnvironment("QUORIX_USR_LIB_DIR", roots.usrLib);
    return roots;
}
