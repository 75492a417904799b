#include "device_watcher_os.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>

#include <windows.h>
#include <dbt.h>

namespace {

// Windows tells every top-level window of a program with WM_DEVICECHANGE when a device comes,
// goes, or the device tree changes; the filter sees the message on its way to the main window.
class DeviceChangeFilter : public QObject, public QAbstractNativeEventFilter {
public:
    DeviceChangeFilter(QObject& owner, std::function<void()> onChange)
        : QObject(&owner), changed(std::move(onChange))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~DeviceChangeFilter() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_DEVICECHANGE
            && (msg->wParam == DBT_DEVICEARRIVAL || msg->wParam == DBT_DEVICEREMOVECOMPLETE
                || msg->wParam == DBT_DEVNODES_CHANGED))
            changed();
        return false;  // the window still gets it
    }

private:
    std::function<void()> changed;
};

}  // namespace

void watchDeviceChanges(QObject& owner, std::function<void()> changed)
{
    new DeviceChangeFilter(owner, std::move(changed));
}
