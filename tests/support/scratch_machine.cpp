#include "scratch_machine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ScratchMachine::ScratchMachine()
{
    if (!folder.isValid() || !QDir().mkpath(dev()) || !QDir().mkpath(sys("class/tty")))
        return;
    devVariable.emplace("QUORIX_DEV_DIR", QFile::encodeName(dev()));
    sysVariable.emplace("QUORIX_SYS_DIR", QFile::encodeName(sys()));
}

QString ScratchMachine::dev(const QString& name) const
{
    return folder.filePath(name.isEmpty() ? QStringLiteral("dev") : QStringLiteral("dev/") + name);
}

QString ScratchMachine::sys(const QString& name) const
{
    return folder.filePath(name.isEmpty() ? QStringLiteral("sys") : QStringLiteral("sys/") + name);
}

bool ScratchMachine::writeFile(const QString& path, const QByteArray& content) const
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(content) == content.size();
}

bool ScratchMachine::addNode(const QString& name) const
{
    return writeFile(dev(name), {});
}

bool ScratchMachine::addLink(const QString& name, const QString& target) const
{
    const QString path = dev(name);
    return QDir().mkpath(QFileInfo(path).path()) && QFile::link(target, path);
}

bool ScratchMachine::remove(const QString& name) const
{
    return QFile::remove(dev(name));
}

bool ScratchMachine::addUsbAdapter(const QString& tty, const QString& vendorId,
                                   const QString& productId, const QString& maker,
                                   const QString& product, const QString& serial) const
{
    // As the kernel lays it out: usb device / interface / port, and the tty's device link.
    const QString usb = sys(QStringLiteral("devices/pci0000:00/usb1/1-") + tty);
    const QString port = usb + QStringLiteral("/1-1:1.0/") + tty;
    bool ok = QDir().mkpath(port) && writeFile(usb + "/idVendor", vendorId.toUtf8() + '\n')
        && writeFile(usb + "/idProduct", productId.toUtf8() + '\n');
    const std::pair<const char*, QString> attributes[] = {
        {"manufacturer", maker}, {"product", product}, {"serial", serial}};
    for (const auto& [file, value] : attributes) {
        if (!value.isEmpty())
            ok = ok && writeFile(usb + '/' + file, value.toUtf8() + '\n');
    }
    const QString classEntry = sys(QStringLiteral("class/tty/") + tty);
    return ok && QDir().mkpath(classEntry) && QFile::link(port, classEntry + "/device");
}

bool ScratchMachine::setUartType(const QString& tty, int type) const
{
    return writeFile(sys(QStringLiteral("class/tty/%1/type").arg(tty)),
                     QByteArray::number(type) + '\n');
}

bool ScratchMachine::setActiveConsoles(const QByteArray& names) const
{
    return writeFile(sys(QStringLiteral("class/tty/console/active")), names + '\n');
}
