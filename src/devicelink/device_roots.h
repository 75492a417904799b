#pragma once

#include <QString>

// Where the device nodes and the kernel's device tree live: /dev and /sys, or the folders named
// by QUORIX_DEV_DIR and QUORIX_SYS_DIR, so tests can build a scratch machine.
struct DeviceRoots {
    QString dev = QStringLiteral("/dev");
    QString sys = QStringLiteral("/sys");

    static DeviceRoots current();
    QString byIdFolder() const { return dev + QStringLiteral("/serial/by-id"); }
};
