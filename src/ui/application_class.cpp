#include "application_class.h"

#include "stop_signals.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <utility>

namespace {

constexpr int StopRetryMilliseconds = 20;
constexpr int StoppedExitBase = 128;

}  // namespace

ApplicationClass::ApplicationClass(WindowFactory factory)
    : createWindow(std::move(factory))
{
}

ApplicationClass::~ApplicationClass() = default;

int ApplicationClass::run()
{
    if (!StartEvent())
        return -1;
    const StopSignals stopSignals([this](int) { stop(); });
    const int code = RunEvent();
    EndEvent();  // writes the communication log file
    const int stopSignal = StopSignals::received();
    return stopSignal != 0 ? StoppedExitBase + stopSignal : code;
}

bool ApplicationClass::StartEvent()
{
    // Widgets report a failed construction only by throwing (out of memory); nothing is shown
    // then and the program ends.
    try {
        window = createWindow ? createWindow() : nullptr;
    } catch (const std::exception&) {
        window.reset();
    }
    return window != nullptr;
}

int ApplicationClass::RunEvent()
{
    window->show();
    return QApplication::exec();
}

void ApplicationClass::stop()
{
    if (!window || !window->isVisible())
        return;
    // A box that refuses to close (it has no button for that) is left for the next round.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (!modal->close() || QApplication::activeModalWidget() == modal)
            break;
    }
    if (!QApplication::activeModalWidget())
        window->close();
    if (window->isVisible())
        QTimer::singleShot(StopRetryMilliseconds, window.get(), [this] { stop(); });
}

void ApplicationClass::EndEvent()
{
    window.reset();
}
