#pragma once

#include "scoped_env.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A scratch /dev and /sys, made the device link's roots (QUORIX_DEV_DIR, QUORIX_SYS_DIR) for
// the scope. Device nodes are plain files or links to real pseudo-terminals.
class ScratchMachine {
public:
    ScratchMachine();

    bool isValid() const { return folder.isValid(); }
    QString dev(const QString& name = {}) const;
    QString sys(const QString& name = {}) const;

    // Creates a plain file as a device node (a stand-in that cannot be opened as a port).
    bool addNode(const QString& name) const;
    // A link in the device folder, e.g. "serial/by-id/usb-X" -> target; folders made as needed.
    bool addLink(const QString& name, const QString& target) const;
    bool remove(const QString& name) const;
    // A USB adapter in sysfs behind the tty; attributes left empty are not written.
    bool addUsbAdapter(const QString& tty, const QString& vendorId, const QString& productId,
                       const QString& maker, const QString& product, const QString& serial) const;
    // The UART type of a ttyS* (0 = none).
    bool setUartType(const QString& tty, int type) const;
    bool setActiveConsoles(const QByteArray& names) const;

    // The processes, udev rules and service units of the scratch machine.
    QString proc(const QString& name = {}) const;
    QString etc(const QString& name = {}) const;
    QString usrLib(const QString& name = {}) const;
    // A USB device as /sys/bus/usb/devices/<usbName> lists it, e.g. "1-2", with one interface
    // bound to driver (none when empty) and, when tty is given ("ttyUSB0", "ttyACM0"), its tty
    // in sysfs and its node in the device folder.
    bool addUsbSerial(const QString& usbName, const QString& usbId, const QString& driver,
                      const QString& tty) const;
    bool addProcess(int pid, const QByteArray& command) const;
    // A file below the scratch /etc or /usr/lib, e.g. "udev/rules.d/85-brltty.rules".
    bool addEtcFile(const QString& name, const QByteArray& content) const;
    bool addUsrLibFile(const QString& name, const QByteArray& content) const;

private:
    bool writeFile(const QString& path, const QByteArray& content) const;

    QTemporaryDir folder;
    std::optional<ScopedEnv> devVariable;
    std::optional<ScopedEnv> sysVariable;
    std::optional<ScopedEnv> procVariable;
    std::optional<ScopedEnv> etcVariable;
    std::optional<ScopedEnv> usrLibVariable;
};
