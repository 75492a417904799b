#include "device_watcher_os.h"

#include "device_roots.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QObject>

namespace {

// The device folder and its serial/ and serial/by-id/ links, through the kernel's notifications.
class FolderWatch : public QObject {
public:
    FolderWatch(QObject& owner, std::function<void()> onChange)
        : QObject(&owner), roots(DeviceRoots::current()), changed(std::move(onChange))
    {
        connect(&watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
            watchFolders();
            changed();
        });
        watchFolders();
    }

private:
    // serial/ and serial/by-id/ come with the first adapter and go with the last one.
    void watchFolders()
    {
        const QStringList wanted{roots.dev, roots.dev + QStringLiteral("/serial"),
                                 roots.byIdFolder()};
        const QStringList watched = watcher.directories();
        for (const QString& folder : wanted) {
            if (!watched.contains(folder) && QFileInfo(folder).isDir())
                watcher.addPath(folder);
        }
    }

    DeviceRoots roots;
    std::function<void()> changed;
    QFileSystemWatcher watcher;
};

}  // namespace

void watchDeviceChanges(QObject& owner, std::function<void()> changed)
{
    new FolderWatch(owner, std::move(changed));
}
