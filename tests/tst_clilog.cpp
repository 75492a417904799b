// quorix-cli's communication log: the window's file (or one of its own), written beside every
// send without ever changing how the send ends.
#include "exchange_log_file.h"
#include "run_program.h"
#include "sim_device.h"
#include "window_on_device.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <vector>

// Registers SimOptions so that it can be a data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(SimOptions)

namespace {

// Pattern for a log timestamp, date then time with milliseconds; it is spliced into the line
// patterns below through arg().
const char* const Stamp = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}";

using Run = ProgramRun;

// quorix-cli without a display, its settings and devices fenced off, its state where the test
// says: XDG_STATE_HOME, or HOME alone when stateHome is empty.
class Cli : public ProgramLauncher {
public:
    // Only a non-empty stateHome sets XDG_STATE_HOME; otherwise the program falls back to HOME,
    // which the "home" rows expect to yield .local/state/quorix.
    Cli(const QString& home, const QString& stateHome)
        : ProgramLauncher(QStringLiteral(QUORIX_CLI_PATH), FencedEnvironment(home))
    {
        if (!stateHome.isEmpty())
            set(QStringLiteral("XDG_STATE_HOME"), stateHome);
    }
};

QString startFile()
{
    // The path is fixed when the test is built; the tests expect each send of this file to deliver
    // 7 lines.
    return QStringLiteral(QUORIX_TEST_DATA "/start.qxc");
}

// A missing or unreadable file yields no lines, so read() succeeds with zero sessions and the
// count checks fail instead.
QByteArrayList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList lines = file.readAll().split('\n');
    // Only the one empty piece left by the last newline is removed; an empty line inside the file
    // stays and makes read() fail.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines a device received, as a record shows them: without CR LF.
QStringList sentLines(const SimDevice& device)
{
    QStringList lines;
    for (const std::string& line : device.receivedLines())
        lines << QString::fromStdString(line).chopped(2);
    return lines;
}

// The log's lines by kind, each line whole or not at all: per device path, what each record says
// was sent and the conclusions; per writer, the conclusions it named. False on any other line.
struct LogContents {
    // Keyed by device path; a port that could not be opened contributes one empty string, so
    // "nothing sent" is still one entry.
    std::map<QString, QStringList> sent;
    // Per device path, the outcome text of each conclusion in file order.
    std::map<QString, QStringList> outcomes;
    std::map<QString, int> conclusionsBy;  // "quorix-cli" or "quorix"
    int sessions = 0;
    // Counts of the session-start and writer header lines; each process writing the file adds one
    // of each.
    int writers = 0;

    // Patterns are static so they are compiled once. Conclusions are tried before records, and the
    // record pattern with a COM name before the bare-path pattern, so that a line naming both is
    // keyed by the path after COM rather than by the COM name.
    bool read(const QByteArrayList& lines)
    {
        static const QRegularExpression session(QStringLiteral("^= session started \\d{4}-"));
        static const QRegularExpression writer(QStringLiteral(
            "^= written by (quorix|quorix-cli), process \\d+$"));
        static const QRegularExpression record(QStringLiteral(
            "^[ !] %1  COM\\d+ (\\S+)  > \"([^\"]*)\"  < .* \\(\\d+ ms\\)$").arg(Stamp));
        static const QRegularExpression pathRecord(QStringLiteral(
            "^[ !] %1  (\\S+)  > \"([^\"]*)\"  < .* \\(\\d+ ms\\)$").arg(Stamp));
        static const QRegularExpression openFailure(QStringLiteral(
            "^! %1  (\\S+)  port could not be opened: .+$").arg(Stamp));
        // Capture 1 is the device path, 2 the outcome text, 3 the writer name, which must be one
        // of the two programs.
        static const QRegularExpression conclusion(QStringLiteral(
            "^[=!] %1  (?:COM\\d+ )?(\\S+)  outcome: (.+)  \\((quorix|quorix-cli), process "
            "\\d+\\)$").arg(Stamp));
        for (const QByteArray& bytes : lines) {
            const QString line = QString::fromUtf8(bytes);
            QRegularExpressionMatch match;
            if (session.match(line).hasMatch()) {
                ++sessions;
            } else if (writer.match(line).hasMatch()) {
                ++writers;
            } else if ((match = conclusion.match(line)).hasMatch()) {
                outcomes[match.captured(1)] << match.captured(2);
                ++conclusionsBy[match.captured(3)];
            } else if ((match = record.match(line)).hasMatch()
                       || (match = pathRecord.match(line)).hasMatch()) {
                sent[match.captured(1)] << match.captured(2);
            } else if ((match = openFailure.match(line)).hasMatch()) {
                sent[match.captured(1)] << QString();
            } else {
                // Any line that matches no pattern fails the read; two writers interleaving inside
                // a line would show up this way.
                qWarning("not a whole line of the log: %s", bytes.constData());
                return false;
            }
        }
        return true;
    }
};

}  // namespace

class TestCliLog : public QObject {
    Q_OBJECT

private slots:
    void sendWritesTheLog_data();
    void sendWritesTheLog();
    void unwritableLog_data();
    void unwritableLog();
    void windowAndCommandLineAtOnce();
    void scannerRunWritesTheLog();
    void logOptionNeedsAFile_data();
    void logOptionNeedsAFile();
};

void TestCliLog::sendWritesTheLog_data()
{
    // "state" sets XDG_STATE_HOME, "home" leaves only HOME, "option" passes --log.
    QTest::addColumn<QString>("place");  // "state", "home" or "option"
    QTest::addColumn<SimOptions>("options");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");

    SimOptions silent;
    silent.silentFromLine = 3;
    SimOptions err;
    err.fixedAnswer = "ERR";
    QTest::newRow("done, XDG_STATE_HOME") << "state" << SimOptions{} << true << 0
                                          << "done (7 of 7 lines sent)";
    QTest::newRow("done, HOME alone") << "home" << SimOptions{} << true << 0
                                      << "done (7 of 7 lines sent)";
    QTest::newRow("done, --log") << "option" << SimOptions{} << true << 0
                                 << "done (7 of 7 lines sent)";
    QTest::newRow("refused, --log") << "option" << err << true << 5
                                    << "refused (7 of 7 lines sent, 7 refused)";
    QTest::newRow("no answer, XDG_STATE_HOME") << "state" << silent << true << 4
                                               << "no answer (3 of 7 lines sent)";
    // A port path that does not exist: exit 3, nothing sent, and one open-failure line in the log.
    QTest::newRow("not opened, --log") << "option" << SimOptions{} << false << 3
                                       << "not opened (nothing sent)";
}

// The device path is given, as on a production line: every line the device received is in the
// log, in its order, then how the send ended, naming quorix-cli.
void TestCliLog::sendWritesTheLog()
{
    QFETCH(QString, place);
    QFETCH(SimOptions, options);
    QFETCH(bool, present);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    SimDevice device(options);
    QVERIFY(device.start());
    QTemporaryDir home;
    const QString state = home.filePath(QStringLiteral("state"));
    // The state folder is given only for "state" rows; for the others it is left empty so that
    // HOME decides where the default log lies.
    const Cli cli(home.path(), place == u"state" ? state : QString());
    const QString port = present ? QString::fromStdString(device.devicePath())
                                 : home.filePath(QStringLiteral("unplugged"));
    QStringList arguments{QStringLiteral("send"), startFile(), QStringLiteral("--port"), port};
    // This path has spaces and a subfolder that does not exist yet, so --log must create folders
    // and take spaces.
    const QString own = home.filePath(QStringLiteral("line 3/unit log.txt"));
    if (place == u"option")
        arguments << QStringLiteral("--log") << own;

    const Run run = cli.run(arguments);

    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(!run.err.contains(QStringLiteral("warning")), qPrintable(run.err));
    // The log expected for each place, matching how Cli set up the environment.
    const QString path = place == u"option" ? own
                         : place == u"state"
                             ? state + QStringLiteral("/quorix/communication.log")
                             : home.filePath(QStringLiteral(".local/state/quorix/communication.log"));
    LogContents log;
    QVERIFY(log.read(linesOf(path)));
    QCOMPARE(log.sessions, 1);
    QCOMPARE(log.writers, 1);
    // An absent device leaves exactly one empty entry, from the open-failure line.
    QCOMPARE(log.sent[port], present ? sentLines(device) : QStringList{QString()});
    QCOMPARE(log.outcomes[port], QStringList{outcome});
    QCOMPARE(log.conclusionsBy[QStringLiteral("quorix-cli")], 1);
    // With its own log the program must not create the default state folder under HOME.
    if (place == u"option")  // a log of its own leaves the window's alone
        QVERIFY(!QDir(home.filePath(QStringLiteral(".local"))).exists());
}

void TestCliLog::unwritableLog_data()
{
    QTest::addColumn<QString>("where");  // "state" or "option"
    QTest::addColumn<QString>("path");   // inside the test's folder unless absolute
    QTest::addColumn<QString>("named");  // what the warning names first, the same way
    QTest::addColumn<SimOptions>("options");
    QTest::addColumn<int>("exitCode");

    SimOptions silent;
    silent.silentFromLine = 3;
    // Made unwritable without a change of owner: the tests may run as root.
    QTest::newRow("state folder cannot be made") << "state" << "/sys/quorix-state"
                                                 << "/sys/quorix-state/quorix" << SimOptions{}
                                                 << 0;
    // A path under a plain file can never become a folder.
    QTest::newRow("state folder is a file") << "state" << "plain-file/state"
                                            << "plain-file/state/quorix" << SimOptions{} << 0;
    // "." names the test folder itself, which cannot be opened as a file.
    QTest::newRow("--log names a folder") << "option" << "." << "." << SimOptions{} << 0;
    QTest::newRow("--log folder is a file, device silent")
        << "option" << "plain-file/unit.log" << "plain-file" << silent << 4;
}

// A log that cannot be written costs one warning line, nothing else: the same send, the same
// report, the same exit status.
void TestCliLog::unwritableLog()
{
    QFETCH(QString, where);
    QFETCH(QString, path);
    QFETCH(QString, named);
    QFETCH(SimOptions, options);
    QFETCH(int, exitCode);
    SimDevice device(options);
    QVERIFY(device.start());
    QTemporaryDir home;
    // The empty file that the "plain-file" rows use as a blocked folder.
    QFile plain(home.filePath(QStringLiteral("plain-file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString place = QDir::isAbsolutePath(path) ? path : home.filePath(path);
    // For --log rows the state folder is a writable one, so only the named log fails.
    const Cli cli(home.path(), where == u"state" ? place : home.filePath(QStringLiteral("s")));
    const QString port = QString::fromStdString(device.devicePath());
    QStringList arguments{QStringLiteral("send"), startFile(), QStringLiteral("--port"), port};
    if (where == u"option")
        arguments << QStringLiteral("--log") << place;

    const Run run = cli.run(arguments);

    QCOMPARE(run.exitCode, exitCode);
    // A full send delivers 7 lines; the silent row stops after 3, matching its exit status 4.
    QCOMPARE(device.receivedLines().size(), exitCode == 0 ? 7u : 3u);
    QVERIFY2(run.out.endsWith(exitCode == 0 ? QStringLiteral("): done\n")
                                            : QStringLiteral("): stopped: no answer\n")),
             qPrintable(run.out));
    const QStringList errors = run.err.split(u'\n', Qt::SkipEmptyParts);
    const QStringList warnings = errors.filter(QStringLiteral("warning"));
    QCOMPARE(warnings.size(), 1);
    // The warning names the failing path, made absolute the same way as the test made it, then a
    // colon before the reason.
    QVERIFY2(warnings[0].startsWith(QStringLiteral(
                 "quorix-cli: warning: the communication log was not written: ")
                                          + (QDir::isAbsolutePath(named) ? named
                                                                         : home.filePath(named))
                                          + u':'),
             qPrintable(warnings[0]));
    // One line is the warning; a failed send adds its own no-answer line, as it would without a
    // log.
    QCOMPARE(errors.size(), exitCode == 0 ? 1 : 2);  // and the silence, as without a log
}

// The window (this process) and quorix-cli sending to eight devices (another process) write
// the one log file at once: every line whole, every device's lines in their order.
void TestCliLog::windowAndCommandLineAtOnce()
{
    // The window runs in this process on its own simulated device; the eight devices below go to
    // the one program run, each at 19200 baud.
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    std::vector<std::unique_ptr<SimDevice>> devices;
    QStringList arguments{QStringLiteral("send"), startFile()};
    for (int number = 0; number < 8; ++number) {
        SimOptions options;
        options.baud = 19200;
        devices.push_back(std::make_unique<SimDevice>(options));
        QVERIFY(devices.back()->start());
        arguments << QStringLiteral("--port")
                  << QString::fromStdString(devices.back()->devicePath());
    }
    QTemporaryDir home;
    // The program's state folder is the window's, so both append to the same communication.log.
    const Cli cli(home.path(), rig.sandbox.stateHome());

    constexpr int runs = 3;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        cli.start(process, arguments);
        // Closing standard input makes sure the program cannot wait for input while the window
        // sends.
        process.closeWriteChannel();
        QVERIFY(process.waitForStarted());
        // The window sends while the program is running, so writes from both processes overlap in
        // the file.
        rig.sendConfiguration();
        QCOMPARE(finishProgram(process).exitCode, 0);
    }
    // Flushes the window's buffered lines so that the read below sees them.
    rig.window.logFile().flush();

    LogContents log;
    QVERIFY(log.read(linesOf(rig.sandbox.stateHome()
                             + QStringLiteral("/quorix/communication.log"))));
    // One header pair per program run plus one for the window, which wrote its header once for all
    // three of its sends.
    QCOMPARE(log.sessions, runs + 1);
    QCOMPARE(log.writers, runs + 1);
    // Each run concludes all eight devices: 3 × 8 = 24 conclusions by quorix-cli, and 3 by the
    // window.
    QCOMPARE(log.conclusionsBy[QStringLiteral("quorix-cli")], runs * 8);
    QCOMPARE(log.conclusionsBy[QStringLiteral("quorix")], runs);
    const QString windowDevice = QString::fromStdString(rig.port.device.devicePath());
    QCOMPARE(log.sent[windowDevice], sentLines(rig.port.device));
    // Three sends of 7 lines each: 21 lines for the window's device.
    QCOMPARE(log.sent[windowDevice].size(), runs * 7);
    for (const auto& device : devices) {
        const QString path = QString::fromStdString(device->devicePath());
        QCOMPARE(log.sent[path], sentLines(*device));
        QCOMPARE(log.outcomes[path],
                 QStringList(runs, QStringLiteral("done (7 of 7 lines sent)")));
    }
}

// A scanner-driven run is one session of the log, with every unit's lines and outcome.
void TestCliLog::scannerRunWritesTheLog()
{
    SimDevice device;
    QVERIFY(device.start());
    QTemporaryDir home;
    const Cli cli(home.path(), home.filePath(QStringLiteral("state")));
    const QString port = QString::fromStdString(device.devicePath());
    const QString own = home.filePath(QStringLiteral("run.log"));

    // With this scanner input on standard input, the checks below require three sends of 7 lines
    // each, 21 lines in all, in one session.
    const Run run = cli.run({QStringLiteral("run"), startFile(), QStringLiteral("--port"), port,
                             QStringLiteral("--record"), home.filePath(QStringLiteral("u.csv")),
                             QStringLiteral("--log"), own},
                            "SN-1\n\nSN-1\n");

    QCOMPARE(run.exitCode, 0);
    LogContents log;
    QVERIFY(log.read(linesOf(own)));
    QCOMPARE(log.sessions, 1);
    QCOMPARE(log.sent[port], sentLines(device));
    QCOMPARE(log.sent[port].size(), 21);
    QCOMPARE(log.outcomes[port], QStringList(3, QStringLiteral("done (7 of 7 lines sent)")));
}

void TestCliLog::logOptionNeedsAFile_data()
{
    // Each row must end with usage exit status 2 and the given message before the help hint.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty name") << QStringList{"remove-errors", "--port", "COM1", "--log", ""}
                                << "--log takes a file name";
    QTest::newRow("no name") << QStringList{"remove-errors", "--port", "COM1", "--log"}
                             << "Missing value after '--log'.";
    QTest::newRow("check") << QStringList{"check", startFile(), "--log", "x.log"}
                           << "this command takes no --log";
}

void TestCliLog::logOptionNeedsAFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QTemporaryDir home;
    // The state folder is the test folder itself, so any log or state the program wrote there
    // would fail the check at the end.
    const Run run = Cli(home.path(), home.path()).run(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QStringLiteral("quorix-cli: ") + error
                          + QStringLiteral("\nTry 'quorix-cli --help'.\n"));
    // A rejected command line must leave the folder empty: no log and no state.
    QVERIFY(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A full application object is needed because windowAndCommandLineAtOnce shows a window.
QTEST_MAIN(TestCliLog)
#include "tst_clilog.moc"
