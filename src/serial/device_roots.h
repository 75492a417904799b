#pragma once

#include <QString>

// Where the device nodes, the kernel's device tree, the processes and the udev rules live:
// /dev, /sys, /proc, /etc and /usr/lib, or the folders named by QUORIX_DEV_DIR,
// QUORIX_SYS_DIR, QUORIX_PROC_DIR, QUORIX_ETC_DIR and QUORIX_USR_LIB_DIR, so tests can build a
// scratch machine.
struct DeviceRoots {
    QString dev = QStringLiteral("/dev");
    QString sys = QStringLiteral("/sys");
    QString proc = QStringLiteral("/proc");
    QString etc = QStringLiteral("/etc");
    QString usrLib = QStringLiteral("/usr/lib");

    static DeviceRoots current();
    QString byIdFolder() const { return dev + QStringLiteral("/serial/by-id"); }
};
