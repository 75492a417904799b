/*
 * Turns the system's device notifications into one devicesChanged signal per burst.
 */
#include "device_watcher.h"

#include "device_watcher_os.h"

namespace {

constexpr int DeviceSettleMilliseconds = 150;

}  // namespace

DeviceWatcher::DeviceWatcher(QObject* parent) : QObject(parent)
{
    settle.setSingleShot(true);
    settle.setInterval(DeviceSettleMilliseconds);
    connect(&settle, &QTimer::timeout, this, &DeviceWatcher::devicesChanged);
    // Each notice restarts the timer, so the signal comes 150 ms after the last notice.
    watchDeviceChanges(*this, [this] { settle.start(); });
}
