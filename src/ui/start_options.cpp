/*
 * Turns the command line into StartOptions and applies them to the window. Parsing prints the
 * reason for any usage error and returns nothing, so the caller can end with the usage status.
 * Help and version are left to Qt's parser, which prints and ends the program. Applying selects
 * the port at once and leaves opening the file to the event loop.
 */
#include "start_options.h"

#include "com_port.h"
#include "config_file_commands.h"
#include "quorix.h"
#include "quorix_version.h"
#include "tabform1.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

std::optional<StartOptions> ParseStartOptions(const QCoreApplication& application)
{
    // Set before the parser is built, so --version prints this version.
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
    // Runs only after parse has succeeded, so its own error exit cannot happen here.
    parser.process(application);  // --help, --help-all, --version

    StartOptions options;
    const QStringList files = parser.positionalArguments();
    // A second positional argument is rejected rather than ignored.
    if (files.size() > 1) {
        std::fprintf(stderr, "quorix: one configuration file at a time\n");
        return std::nullopt;
    }
    if (!files.isEmpty())
        options.file = files.first();
    if (parser.isSet(port)) {
        // listIndex is negative when the text names no COM1..COM8; "COM3" gives 2.
        options.comIndex = ComPort::fromText(parser.value(port).toStdString()).listIndex();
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
    // -1 leaves the port stored in the settings.
    if (options.comIndex >= 0)
        window.serialPage().SetComIndex(options.comIndex);
    if (options.file.isEmpty())
        return;
    // A zero-delay timer with the window as context; the path is copied into the lambda.
    QTimer::singleShot(0, &window, [&window, file = options.file] {
        window.fileCommands().openFile(file);
    });
}

QString NoDisplayMessage()
{
    return QStringLiteral("quorix: no display to show the window on; "
                          "to configure a device from this shell, use quorix-cli "
                          "(quorix-cli --help)");
}
