#pragma once

#include "quorix.h"
#include "recording_messages.h"
#include "settings_sandbox.h"
#include "simulated_connection.h"
#include "widgets.h"

#include <QAbstractButton>
#include <QTest>

#include <utility>

// The main window with a simulated device behind COM2 and the settings sandboxed. For suites
// that link the window's library.
struct WindowOnDevice {
    explicit WindowOnDevice(SimOptions options = {}) : port(2, std::move(options)) {}
    SettingsSandbox sandbox;
    DeviceOnPort port;
    RecordingMessages messages;
    Quorix window{messages};

    // Whether the device came up and the window is on the screen.
    bool shown()
    {
        window.show();
        return port.started && QTest::qWaitForWindowExposed(&window);
    }

    // A press and a release on the send control: a click that sends.
    void sendConfiguration()
    {
        QTest::mousePress(&window.sendButton(), Qt::LeftButton);
        QTest::mouseRelease(&window.sendButton(), Qt::LeftButton);
    }

    void click(const char* control)
    {
        QTest::mouseClick(child<QAbstractButton>(window, control), Qt::LeftButton);
    }
};
