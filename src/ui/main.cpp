#include "application_class.h"
#include "display_available.h"
#include "gui_messages.h"
#include "quorix.h"
#include "single_instance.h"
#include "start_options.h"
#include "startup_probe.h"
#include "window_translations.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

// --help and --version still answer; anything else says where to go instead of aborting.
int runWithoutDisplay(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (!ParseStartOptions(application))
        return int(QuorixExit::Usage);
    std::fprintf(stderr, "%s\n", qPrintable(NoDisplayMessage()));
    return int(QuorixExit::NoDisplay);
}

}  // namespace

int main(int argc, char* argv[])
{
    // Checked before QApplication, which aborts the program when it finds no display.
    if (!DisplayAvailable(argc, argv))
        return runWithoutDisplay(argc, argv);
    QApplication application(argc, argv);
    // Lets desktops match the window with its menu entry (the icon in the dock, on Wayland too).
    QGuiApplication::setDesktopFileName(QStringLiteral("de.hallestad.quorix"));
    const std::optional<StartOptions> options = ParseStartOptions(application);
    if (!options)
        return int(QuorixExit::Usage);
    // A start while the window runs goes to that window: one window, one owner of the settings.
    SingleInstance instance(*options);
    if (instance.handedOver())
        return int(QuorixExit::Closed);
    // After the options: --help and its errors answer in English, as quorix-cli does.
    const WindowTranslations translations;
    GuiMessages messages;
    ApplicationClass program([&messages, &options, &instance]() -> std::unique_ptr<QWidget> {
        auto window = std::make_unique<Quorix>(messages);
        instance.serve(*window);
        ApplyStartOptions(*window, *options);
        exitWhenShownIfAsked(*window);
        return window;
    });
    return program.run();
}
