#pragma once

#include <functional>
#include <memory>

class QWidget;

// The program's life on an existing QApplication: create the main window, run the event loop
// until the window has closed, delete the window. SIGHUP, SIGINT and SIGTERM meanwhile close the
// window as Quit does (stop()), so the settings are kept and the port is restored.
class ApplicationClass {
public:
    using WindowFactory = std::function<std::unique_ptr<QWidget>()>;

    explicit ApplicationClass(WindowFactory createWindow);
    ~ApplicationClass();
    ApplicationClass(const ApplicationClass&) = delete;
    ApplicationClass& operator=(const ApplicationClass&) = delete;

    // The exit code: the event loop's (0 after the window closed), -1 when no window was made,
    // 128 + the signal's number (129, 130, 143) when a stop signal ended it, as shells report.
    int run();
    // Ends the program as Quit does, also from within a message box or dialog: closes the modal
    // windows, then the main window, again and again until it has closed (an exchange that
    // runs is ended first; the window's close saves the settings and restores the port).
    void stop();

private:
    bool StartEvent();
    int RunEvent();
    void EndEvent();

    WindowFactory createWindow;
    std::unique_ptr<QWidget> window;
};
