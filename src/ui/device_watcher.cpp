/*
 * Folds folder changes into one devicesChanged per burst: each change re-adds whichever wanted
 * folders now exist and restarts a single-shot timer, whose timeout is the only signal sent.
 */
#include "device_watcher.h"

#include <QFileInfo>

namespace {

constexpr int SettleMilliseconds = 150;

}  // namespace

DeviceWatcher::DeviceWatcher(QObject* parent) : QObject(parent), roots(DeviceRoots::current())
{
    settle.setSingleShot(true);
    settle.setInterval(SettleMilliseconds);
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this,
            &DeviceWatcher::onFolderChanged);
    connect(&settle, &QTimer::timeout, this, &DeviceWatcher::devicesChanged);
    watchFolders();
}

// serial/ and serial/by-id/ come with the first adapter and go with the last one.
void DeviceWatcher::watchFolders()
{
    const QStringList wanted{roots.dev, roots.dev + QStringLiteral("/serial"), roots.byIdFolder()};
    const QStringList watched = watcher.directories();
    for (const QString& folder : wanted) {
        if (!watched.contains(folder) && QFileInfo(folder).isDir())
            watcher.addPath(folder);
    }
}

void DeviceWatcher::onFolderChanged()
{
    watchFolders();
    // Restarting a running timer pushes its timeout back, so changes 100 ms apart give a single
    // signal.
    settle.start();
}
