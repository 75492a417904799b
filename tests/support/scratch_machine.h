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

private:
    bool writeFile(const QString& path, const QByteArray& content) const;

    QTemporaryDir folder;
    std::optional<ScopedEnv> devVariable;
    std::optional<ScopedEnv> sysVariable;
};
