#pragma once

#include <QObject>
#include <QTimer>

// Tells when serial devices may have come or gone, from the system's own notifications, without
// polling: the device folders on Linux, the device-change message on Windows.
class DeviceWatcher : public QObject {
    Q_OBJECT
public:
    explicit DeviceWatcher(QObject* parent = nullptr);

signals:
    // Once per burst of changes (a node and then its links, an arrival and then its port).
    void devicesChanged();

private:
    QTimer settle;
};
