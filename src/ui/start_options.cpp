#include "start_options.h"

#include "config_file_commands.h"
#include "quorix.h"
#include "quorix_version.h"
#include "tabform1.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// "COM3" (any case) -> 2; -1 for anything else.
int comIndexOf(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^COM([1-8])$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() - 1 : -1;
}

QString environment(const char* name)
{
    return qEnvironmentVariable(name);
}

// An X11 display of this machine (":1", "unix:1.0") is there when its socket is; remote
// displays are left to Qt.
bool x11DisplayPresent(const QString& display)
{
    static const QRegularExpression local(QStringLiteral("^(unix)?:(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch match = local.match(display);
    if (!match.hasMatch())
        return !display.isEmpty();
    return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + match.captured(2));
}

QString platformChosen(int argc, char* argv[])
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return environment("QT_QPA_PLATFORM");
}

}  // namespace

std::optional<StartOptions> ParseStartOptions(const QCoreApplication& application)
{
    QCoreApplication::setApplicationVersion(QString::fromLatin1(QuorixVersion));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Sets up a Quorix sensor device over its RS-232 line.\n"
                       "Without a display, use quorix-cli.\n\n")
        + QString::fromStdString(ExitStatusList(QuorixExitStatuses)).trimmed());
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Select the port <COMn> (COM1 to COM8)."),
                                  QStringLiteral("COMn"));
    parser.addOption(port);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A configuration file (.qxc) to open."),
                                 QStringLiteral("[file]"));
    // A wrong option is a usage error (2), as in quorix-cli; process() would exit with 1.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "quorix: %s\n", qPrintable(parser.errorText()));
        return std::nullopt;
    }
    parser.process(application);  // --help, --help-all, --version

    StartOptions options;
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "quorix: one configuration file at a time\n");
        return std::nullopt;
    }
    if (!files.isEmpty())
        options.file = files.first();
    if (parser.isSet(port)) {
        options.comIndex = comIndexOf(parser.value(port));
        if (options.comIndex < 0) {
            std::fprintf(stderr, "quorix: --port takes COM1 to COM8, not \"%s\"\n",
                         qPrintable(parser.value(port)));
            return std::nullopt;
        }
    }
    return options;
}

void ApplyStartOptions(Quorix& window, const StartOptions& options)
{
    if (options.comIndex >= 0)
        window.serialPage().SetComIndex(options.comIndex);
    if (options.file.isEmpty())
        return;
    QTimer::singleShot(0, &window, [&window, file = options.file] {
        window.fileCommands().openFile(file);
    });
}

bool DisplayAvailable(int argc, char* argv[])
{
    const QString platform = platformChosen(argc, argv);
    const bool wayland = platform.startsWith(QStringLiteral("wayland"));
    if (!platform.isEmpty() && !wayland && !platform.startsWith(QStringLiteral("xcb")))
        return true;  // offscreen, vnc, eglfs and the like need no display of a desktop
    const bool waylandThere = !environment("WAYLAND_DISPLAY").isEmpty();
    if (wayland && waylandThere)
        return true;
    return x11DisplayPresent(environment("DISPLAY")) || (platform.isEmpty() && waylandThere);
}

QString NoDisplayMessage()
{
    return QStringLiteral("quorix: no display to show the window on; "
                          "to configure a device from this shell, use quorix-cli "
                          "(quorix-cli --help)");
}
