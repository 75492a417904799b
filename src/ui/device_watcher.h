#pragma once

#include "device_roots.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// Tells when serial devices may have come or gone: watches the device folder and its
// serial/by-id links through the kernel's notifications, without polling.
class DeviceWatcher : public QObject {
    Q_OBJECT
public:
    explicit DeviceWatcher(QObject* parent = nullptr);

signals:
    // Once per burst of changes (udev adds the node, then its links).
    void devicesChanged();

private:
    void watchFolders();
    void onFolderChanged();

    DeviceRoots roots;
    QFileSystemWatcher watcher;
    QTimer settle;
};
