/*
 * Runs the command-line tool as a separate process against simulated serial devices and scratch
 * folders. It checks the exit code, standard output, standard error, the --json report and the
 * exact lines each device received. Shell wraps the launcher with a fenced environment and a
 * private temporary home; COM numbers reach the tool through per-number environment variables or a
 * settings file that Shell writes. Each test starts its own devices and shell, and many run the
 * same arguments twice, once as text and once with --json, and compare the two. The expected exit
 * codes are 0 done, 1 file refused, 2 usage error, 3 port not opened, 4 no answer, 5 lines
 * refused, 6 report lost, and 128 plus the signal number when stopped by a signal.
 */
#include "cat_holder.h"
#include "file_bytes.h"
#include "file_lines.h"
#include "line_settings.h"
#include "port_holders.h"
#include "rs232.h"
#include "run_program.h"
#include "scratch_machine.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <optional>
#include <vector>

using Lines = std::vector<std::string>;

class TestCli : public QObject {
    Q_OBJECT
private slots:
    // Each _data slot fills a table; Qt Test then runs the slot of the same name once per row.
    void sendGivesTheWindowsLines_data();
    void sendGivesTheWindowsLines();
    void sendStopsAtFirstLineWithoutAnswer_data();
    void sendStopsAtFirstLineWithoutAnswer();
    void portNotOpened_data();
    void portNotOpened();
    void portNamesBeyondTheWindowList_data();
    void portNamesBeyondTheWindowList();
    void relativePortPaths_data();
    void relativePortPaths();
    void permissionDenied_data();
    void permissionDenied();
    void deviceBytesEscaped_data();
    void deviceBytesEscaped();
    void lostReport_data();
    void lostReport();
    void standardStreams_data();
    void standardStreams();
    void sameDeviceTwice_data();
    void sameDeviceTwice();
    void jsonHoldsTheSameFacts();
    void manyPortsAtOnce_data();
    void manyPortsAtOnce();
    void deviceRefusals_data();
    void deviceRefusals();
    void highestStatusWins();
    void heldPortsRefusedEach_data();
    void heldPortsRefusedEach();
    void stopSignalEndsTheSendCleanly_data();
    void stopSignalEndsTheSendCleanly();
    void singleCommands_data();
    void singleCommands();
    void check_data();
    void check();
    void checkReportsEveryFinding_data();
    void checkReportsEveryFinding();
    void noConfigurationRefused_data();
    void noConfigurationRefused();
    void damagedFileRefused_data();
    void damagedFileRefused();
    void fileNameEscapedForTheTerminal();
    void fileNamesAsGiven_data();
    void fileNamesAsGiven();
    void latin1FileName();
    void standardInput_data();
    void standardInput();
    void cannotOpenSaysWhy_data();
    void cannotOpenSaysWhy();
    void argumentLists_data();
    void argumentLists();
    void portsListed();
    void portsListEveryDevice();
    void portsListMappedNamesBeyondTheWindowList();
    void portsNameTheLikelyTaker();
    void openFailureNamesTheTaker();
    void version();
};

namespace {

// The advice added after every no-answer message on standard error.
const char* const CheckTheDevice = ", nothing more sent (check that the device is switched on "
                                   "and connected, then try again)";

// The text with each $NAME replaced by its value.
QString expanded(QString text, const QMap<QString, QString>& values)
{
    // Replaces every placeholder in the map's key order. None of the keys used here is a prefix of
    // another, so that order never changes the result. With DEV set to /x, "COM2: $DEV" becomes
    // "COM2: /x".
    for (auto it = values.keyValueBegin(); it != values.keyValueEnd(); ++it)
        text.replace(QLatin1Char('$') + it->first, it->second);
    return text;
}

// Waits until the process has the device open (its descriptor shows in /proc).
bool waitUntilHeld(const std::string& path, qint64 pid)
{
    // Polls up to 500 times, 10 ms apart, about five seconds in all; false when the process never
    // shows up as a holder.
    for (int attempt = 0; attempt < 500; ++attempt) {
        for (const PortHolder& holder : OtherHoldersOf(path)) {
            if (holder.pid == pid)
                return true;
        }
        QTest::qWait(10);
    }
    return false;
}

QString firstLine(const QString& text)
{
    // Text up to the first line feed; the whole text when it has none.
    return text.section(u'\n', 0, 0);
}

// No byte that a terminal would act on: control bytes other than the line end, DEL, and the
// control characters of the upper half (CSI among them).
bool safeForTerminal(const QString& text)
{
    // Checks each UTF-16 unit: an escape (0x1B) fails, and so does 0x9B, the single-unit CSI. Tab
    // fails too, since only the line feed is allowed.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n') || (u >= 0x7F && u <= 0x9F))
            return false;
    }
    return true;
}

using Run = ProgramRun;

// The command line tool in a shell without a display, its settings and serial devices fenced
// off, COM numbers mapped only as the test says.
class Shell : public ProgramLauncher {
public:
    // The tool's path is fixed when the tests are built.
    Shell() : ProgramLauncher(QStringLiteral(QUORIX_CLI_PATH))
    {
        // The constructor body runs after the scratch member is built, so its path is already
        // usable here.
        setEnvironment(FencedEnvironment(scratch.path()));
    }
    // Sets the variable for that COM number; mapping the same number again replaces the path.
    void map(int comNumber, const std::string& path)
    {
        set(QStringLiteral("QUORIX_COM%1").arg(comNumber), QString::fromStdString(path));
    }
    // A path inside the scratch folder that nothing creates, for the "not present" cases.
    QString missingPath() const { return scratch.filePath(QStringLiteral("missing")); }
    // The scratch folder also serves as the home that expected messages refer to.
    QString home() const { return scratch.path(); }
    // The settings file in the configuration folder, $XDG_CONFIG_HOME/Hallestad/Morvalo.ini.
    bool writeSettings(const QString& configHome, const QByteArray& text)
    {
        set(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        // XDG_CONFIG_HOME is set before the file is written, so it stays set even when writing
        // fails. Success requires that every byte was written.
        QDir().mkpath(configHome + QStringLiteral("/Hallestad"));
        QFile file(configHome + QStringLiteral("/Hallestad/Morvalo.ini"));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

private:
    QTemporaryDir scratch;
};

QString dataFile(const char* name)
{
    // The test data folder is fixed when the tests are built.
    return QStringLiteral(QUORIX_TEST_DATA "/") + QLatin1String(name);
}

// The exact refusal the tool gives for a file in which none of the six sections gives a value to
// any of its keys; the path stands in quotes.
QString noConfigurationText(const QString& path)
{
    return "\"" + path
           + "\" holds no Quorix configuration: no section \"Threshold 1 Upper\", "
             "\"Threshold 1 Lower\", \"Threshold 2 Upper\", \"Threshold 2 Lower\", \"Error\" or "
             "\"Calibration\" gives one of its keys a value.";
}

// Bytes that look like nothing, the same on every run.
QByteArray noiseBytes(int size)
{
    // A fixed seed, so the same bytes come on every run.
    QByteArray bytes;
    quint32 state = 12345;
    for (int i = 0; i < size; ++i) {
        // A linear congruential step; unsigned arithmetic wraps modulo 2^32, and the top 8 bits of
        // each state become one byte.
        state = state * 1103515245u + 12345u;
        bytes += char(state >> 24);
    }
    return bytes;
}

QJsonObject jsonOf(const Run& run)
{
    // On a parse error this warns and returns an empty object; every later lookup then yields an
    // undefined value, so comparisons fail instead of crashing.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON (%s): %s", qPrintable(error.errorString()), qPrintable(run.out));
    return document.object();
}

Lines sentIn(const QJsonObject& port)
{
    // Rebuilds each sent line with its CRLF, so the report can be compared with the lines the
    // device received.
    Lines lines;
    for (const QJsonValue exchange : port.value(QStringLiteral("exchanges")).toArray())
        lines.push_back(exchange.toObject().value(QStringLiteral("sent")).toString().toStdString()
                        + "\r\n");
    return lines;
}

}  // namespace

// Takes its rows from the shared table of configuration files. A file that holds a configuration
// carries its own refusal, trimmed; any other file gets the no-configuration text with its data
// path.
void TestCli::sendGivesTheWindowsLines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("missingKeys");
    for (const FileLines& row : fileLinesTable()) {
        const QString refusal = row.holdsConfiguration
                                    ? QString::fromStdString(row.refusal).trimmed()
                                    : noConfigurationText(dataFile(row.file));
        // Lines are expected only from a file that holds a configuration and lacks no key: one
        // missing key stops the whole send.
        const bool sent = row.holdsConfiguration && row.missingKeys == 0;
        QTest::newRow(row.row) << dataFile(row.file) << (sent ? row.lines : Lines()) << refusal
                               << row.missingKeys;
    }
}

// Sends each table file to COM2 and checks what the device received, the exit code and what the
// tool said.
void TestCli::sendGivesTheWindowsLines()
{
    QFETCH(QString, file);
    QFETCH(Lines, lines);
    QFETCH(QString, refusal);
    QFETCH(int, missingKeys);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    shell.map(2, device.devicePath());

    const Run run = shell.run({QStringLiteral("send"), file, QStringLiteral("--port"),
                               QStringLiteral("COM2")});

    QCOMPARE(device.receivedLines(), lines);
    // Only a file with no refusal and no missing key exits with 0; every other row exits with 1.
    QCOMPARE(run.exitCode, refusal.isEmpty() && missingKeys == 0 ? 0 : 1);
    // Each missing key gives a line of its own on standard error, and nothing at all goes to
    // standard output.
    if (missingKeys > 0) {
        const QStringList said = run.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(said.size(), missingKeys);
        for (const QString& line : said)
            QVERIFY2(line.startsWith("quorix-cli: Quorix Error: The file gives no \""),
                     qPrintable(line));
        QCOMPARE(run.out, QString());
    } else if (refusal.isEmpty()) {
        QCOMPARE(run.err, QString());
        // On success there is one "-> "OK" (" per line sent, and the report ends with ": done".
        QCOMPARE(run.out.count(QStringLiteral("-> \"OK\" (")), qsizetype(lines.size()));
        QVERIFY2(run.out.endsWith(QStringLiteral("): done\n")), qPrintable(run.out));
    } else {
        QCOMPARE(run.err, QStringLiteral("quorix-cli: Quorix Error: ") + refusal + u'\n');
        QCOMPARE(run.out, QString());
    }
}

// Three ways a device stops answering: silent from the start, silent from the third line, or gone
// after the second line.
void TestCli::sendStopsAtFirstLineWithoutAnswer_data()
{
    QTest::addColumn<SimOptions>("options");
    QTest::addColumn<int>("received");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("err");
    SimOptions silent;
    silent.silent = true;
    // A silent device still receives the first line, whose wait of 1000 ms ends the send.
    QTest::newRow("silent") << silent << 1 << "no answer"
                            << QString("no answer to \"st 1 0.00\" within 1000 ms")
                                   + CheckTheDevice;
    SimOptions fromThird;
    // Lines one and two are answered; the third reaches the device but gets no answer, so three
    // lines are received.
    fromThird.silentFromLine = 3;
    QTest::newRow("silent from the third line")
        << fromThird << 3 << "no answer"
        << QString("no answer to \"st 3 0.00\" within 1000 ms") + CheckTheDevice;
    SimOptions hangUp;
    // The device goes away during the second line, and the message asks for it to be plugged in
    // again instead of checking it.
    hangUp.hangUpAfterLines = 2;
    QTest::newRow("hangs up on the second line")
        << hangUp << 2 << "device gone"
        << "the device went away during \"st 2 100.00\", nothing more sent (plug it in again, "
           "then try again)";
}

void TestCli::sendStopsAtFirstLineWithoutAnswer()
{
    QFETCH(SimOptions, options);
    QFETCH(int, received);
    QFETCH(QString, outcome);
    QFETCH(QString, err);
    SimDevice device(options);
    QVERIFY(device.start());
    Shell shell;
    shell.map(2, device.devicePath());

    const Run run = shell.run({QStringLiteral("send"), dataFile("start.qxc"),
                               QStringLiteral("--port"), QStringLiteral("COM2")});

    // Every way of stopping ends with exit 4, and the report ends with "stopped:" and the outcome.
    QCOMPARE(run.exitCode, 4);
    QCOMPARE(int(device.receivedLines().size()), received);
    QCOMPARE(run.err, QStringLiteral("quorix-cli: COM2: ") + err + u'\n');
    QVERIFY2(run.out.contains(QStringLiteral("-> ") + outcome + QStringLiteral(" (")),
             qPrintable(run.out));
    QVERIFY2(run.out.endsWith(QStringLiteral("): stopped: ") + outcome + u'\n'),
             qPrintable(run.out));
}

// Each row names a kind of failure that the test sets up, the port argument, and the expected
// standard error line, with placeholders that are expanded once the paths are known.
void TestCli::portNotOpened_data()
{
    QTest::addColumn<QString>("kind");  // how the port comes to fail
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("line");  // what standard error says, after "quorix-cli: "
    // The message shows ~ because the settings file is written under .config in the shell's home.
    const QString settings = "under [Ports] in ~/.config/Hallestad/Morvalo.ini";
    QTest::newRow("COM name without a device")
        << "unmapped" << "COM5"
        << "COM5: no device assigned (add COM5=/dev/ttyUSB0 " + settings
               + ", or use --port /dev/ttyUSB0)";
    // With the settings file outside the home folder, the message gives its full path.
    QTest::newRow("COM name without a device, settings outside the home folder")
        << "unmapped, settings elsewhere" << "COM5"
        << "COM5: no device assigned (add COM5=/dev/ttyUSB0 under [Ports] in "
           "$ELSEWHERE/Hallestad/Morvalo.ini, or use --port /dev/ttyUSB0)";
    QTest::newRow("COM name from the environment, not present")
        << "missing" << "COM2"
        << "COM2: $MISSING: not present (plug the adapter in, or set QUORIX_COM2 to another "
           "device)";
    QTest::newRow("COM name from the settings file, not present")
        << "missing, in the settings file" << "COM2"
        << "COM2: $MISSING: not present (plug the adapter in, or map COM2 to another device "
               + settings + ")";
    QTest::newRow("path not present")
        << "missing" << "$MISSING"
        << "$MISSING: not present (plug the adapter in, or use --port with another device)";
    QTest::newRow("COM name, busy")
        << "held" << "COM2"
        << "COM2: $DEV: in use by sleep, process $PID (close it and try again)";
    QTest::newRow("path, busy") << "held" << "$DEV"
                                << "$DEV: in use by sleep, process $PID (close it and try again)";
    // A device locked by another program whose process cannot be named.
    QTest::newRow("busy, the holder unknown")
        << "locked" << "COM2" << "COM2: $DEV: in use by another program (close it and try again)";
    QTest::newRow("COM name, not a serial device")
        << "file" << "COM2"
        << "COM2: $FILE: not a serial device (set QUORIX_COM2 to a serial device)";
    QTest::newRow("path, not a serial device")
        << "file" << "$FILE" << "$FILE: not a serial device (use --port with a serial device)";
}

// Sets up the failure named by the row's kind, runs a send, and checks the exit code, the message
// and the --json report.
void TestCli::portNotOpened()
{
    QFETCH(QString, kind);
    QFETCH(QString, port);
    QFETCH(QString, line);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    QTemporaryDir elsewhere;
    // An empty settings file in the default place, so every row starts from the same settings.
    QVERIFY(shell.writeSettings(shell.home() + "/.config", {}));
    const QString dev = QString::fromStdString(device.devicePath());
    // A lock taken here is seen, but this process is the far end of the line and not named; a
    // program that holds the device without a lock is found and named.
    Rs232Class locked;
    QProcess held;
    if (kind == u"locked") {
        locked.SetDevicePath(device.devicePath());
        QVERIFY(locked.Open());
    } else if (kind == u"held") {
        // exec makes the shell become sleep, which holds the device as its standard input for 60 s
        // without a lock, so the tool names "sleep" and its process id.
        held.start("sh", {"-c", "exec sleep 60 < " + dev});
        QVERIFY(held.waitForStarted());
        // Without this wait the tool could run before the shell had opened the device, and would
        // find no holder.
        QVERIFY(waitUntilHeld(device.devicePath(), held.processId()));
    }
    // Stops the holder at the end of the test, whichever way the test ends.
    const auto stopHolder = qScopeGuard([&held] {
        held.kill();
        held.waitForFinished();
    });
    if (kind == u"unmapped, settings elsewhere")
        QVERIFY(shell.writeSettings(elsewhere.path(), {}));
    // The process id is read for every row; only the "held" rows' expected lines use it.
    const QMap<QString, QString> values{{"DEV", dev},
                                        {"MISSING", shell.missingPath()},
                                        {"FILE", QString(QUORIX_TEST_DATA "/start.qxc")},
                                        {"ELSEWHERE", elsewhere.path()},
                                        {"PID", QString::number(held.processId())}};
    // COM2 points at the data file for "file", at the simulated device for "held" and "locked",
    // and at the missing path for every other kind.
    const QString mapped = kind == u"file"                     ? values["FILE"]
                           : kind == u"held" || kind == u"locked" ? dev
                                                                : values["MISSING"];
    // One row maps through [Ports] in the settings file, the others through the environment, and
    // the "unmapped" rows map nothing.
    if (kind == u"missing, in the settings file")
        QVERIFY(shell.writeSettings(shell.home() + "/.config",
                                    "[Ports]\nCOM2=" + mapped.toUtf8()));
    else if (!kind.startsWith(u"unmapped"))
        shell.map(2, mapped.toStdString());
    // Path rows give the port itself as a placeholder such as $DEV.
    port = expanded(port, values);

    const Run run = shell.run({"send", dataFile("start.qxc"), "--port", port});

    // Every kind ends with exit 3 and nothing reaches the device.
    QCOMPARE(run.exitCode, 3);
    QVERIFY(device.receivedLines().empty());
    QCOMPARE(run.err, "quorix-cli: " + expanded(line, values) + '\n');
    QVERIFY2(run.out.contains(QStringLiteral(": not opened: ")), qPrintable(run.out));
    QVERIFY(run.out.endsWith(QStringLiteral("port not opened\n")));
    // The report keeps the window's message, its specified words first.
    const Run json = shell.run({"send", dataFile("start.qxc"), "--port", port, "--json"});
    const QJsonArray messages = jsonOf(json).value("ports").toArray().first().toObject()
                                    .value("messages").toArray();
    QCOMPARE(messages.size(), 1);
    const QString box = messages.first().toObject().value("text").toString();
    QVERIFY2(box.startsWith("Couldn't open " + port + ".\r\n\r\n"), qPrintable(box));
    QCOMPARE(box.contains("Either the serial interface is not available or\r\nit is used by "
                          "another Windows application.\r\n"),
             port.startsWith("COM"));
}

void TestCli::permissionDenied_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("COM name") << "COM2";
    QTest::newRow("path") << "$DEV";
}

// As root the program runs as the user nobody on a device of the group dialout; an ordinary
// user takes the right away from themself.
void TestCli::permissionDenied()
{
    // Sets up denied access one way as root and another as an ordinary user, then checks the
    // message and the advice.
    QFETCH(QString, port);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    const std::string path = device.devicePath();
    QString fix;
    QTemporaryDir state;  // nobody's own state folder, as a user who logged in has one
    // As root, the device becomes root:dialout with mode 0660. The tool runs as nobody with
    // supplementary groups cleared, so nobody is outside dialout and is refused.
    if (geteuid() == 0) {
        const group* dialout = getgrnam("dialout");
        const passwd* nobody = getpwnam("nobody");
        if (!dialout || !nobody)
            QSKIP("needs the group dialout and the user nobody");
        QVERIFY(chown(path.c_str(), 0, dialout->gr_gid) == 0 && chmod(path.c_str(), 0660) == 0);
        // The state folder is handed to nobody so that only the device is refused.
        QVERIFY(chown(QFile::encodeName(state.path()), nobody->pw_uid, nobody->pw_gid) == 0);
        shell.set("XDG_STATE_HOME", state.path());
        shell.runThrough({"setpriv", "--reuid=nobody",
                          "--regid=" + QString::number(nobody->pw_gid), "--clear-groups"});
        fix = "add yourself to the group dialout: sudo adduser nobody dialout, then log out and "
              "in again";
    } else {
        // As an ordinary user, mode 0 takes away the owner's own access, and the advice names the
        // group that owns the device.
        QVERIFY(chmod(path.c_str(), 0) == 0);
        struct stat info {};
        QVERIFY(stat(path.c_str(), &info) == 0);
        const group* owner = getgrgid(info.st_gid);
        QVERIFY(owner);
        fix = QString("ask the administrator for read and write access; it belongs to the "
                      "group ") + owner->gr_name;
    }
    shell.map(2, path);
    const QString dev = QString::fromStdString(path);
    port.replace("$DEV", dev);

    const Run run = shell.run({"remove-errors", "--port", port});

    QCOMPARE(run.exitCode, 3);
    // A COM name is reported as "COM2: path", a path as the path alone.
    const QString named = port == dev ? dev : port + ": " + dev;
    QCOMPARE(run.err, "quorix-cli: " + named + ": permission denied (" + fix + ")\n");
}

// Device answers that hold terminal escape sequences; the report shows them quoted, with each such
// byte written as \x and two upper-case hex digits.
void TestCli::deviceBytesEscaped_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("shown");
    QTest::newRow("colour and title") << QByteArray("\x1b[31mRED\x1b]0;TITLE\x07")
                                      << R"("\x1B[31mRED\x1B]0;TITLE\x07")";
    QTest::newRow("delete and backspace") << QByteArray("\x7f\x08OK") << R"("\x7F\x08OK")";
}

void TestCli::deviceBytesEscaped()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, shown);
    SimOptions options;
    options.fixedAnswer = answer.toStdString();
    SimDevice device(options);
    QVERIFY(device.start());
    Shell shell;

    // An offset of 5 for the receiver is sent as "sc 1 5".
    const Run run = shell.run({"offset", "receiver", "5", "--port",
                               QString::fromStdString(device.devicePath())});

    QCOMPARE(device.receivedLines(), Lines{"sc 1 5\r\n"});
    QVERIFY2(run.out.contains("sc 1 5 -> " + shown + " ("), qPrintable(run.out));
    // Neither stream may carry a byte that a terminal would act on.
    QVERIFY2(safeForTerminal(run.out), qPrintable(run.out));
    QVERIFY2(safeForTerminal(run.err), qPrintable(run.err));
}

// Standard output goes to /dev/full, where every write fails with "No space left on device".
// Commands that report there exit with 6, and the send rows still deliver all seven lines. Even
// with a second port that could not be opened, the exit is 6, not 3. A usage error exits with 2,
// since it writes to standard error only.
void TestCli::lostReport_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("linesSent");
    const QString file = dataFile("start.qxc");
    QTest::newRow("check as JSON") << QStringList{"check", file, "--json"} << 6 << 0;
    QTest::newRow("check as text") << QStringList{"check", file} << 6 << 0;
    QTest::newRow("ports") << QStringList{"ports"} << 6 << 0;
    QTest::newRow("help") << QStringList{"--help"} << 6 << 0;
    QTest::newRow("send, the device configured")
        << QStringList{"send", file, "--port", "$DEV"} << 6 << 7;
    QTest::newRow("send, a port not opened as well")
        << QStringList{"send", file, "--port", "$DEV", "--port", "$MISSING", "--json"} << 6
        << 7;
    QTest::newRow("usage error: nothing to write") << QStringList{"-5"} << 2 << 0;
}

void TestCli::lostReport()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(int, linesSent);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    shell.sendOutputTo("/dev/full");
    const QMap<QString, QString> values{{"DEV", QString::fromStdString(device.devicePath())},
                                        {"MISSING", shell.missingPath()}};
    for (QString& argument : arguments)
        argument = expanded(argument, values);

    const Run run = shell.run(arguments);

    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(int(device.receivedLines().size()), linesSent);
    const QString lost = "quorix-cli: the report could not be written to standard output (No "
                         "space left on device)\n";
    // The lost-report line must end standard error exactly when the exit is 6, and must be absent
    // from the usage error.
    QVERIFY2(run.err.endsWith(lost) == (exitCode == 6), qPrintable(run.err));
}

// How the program's standard streams are when it starts: closed, as `<&-` or a service manager
// leave them, or a pipe whose reader is already gone (`| true`). Runs in the child, after the
// fork: only calls that are safe there.
enum class Streams { InputClosed, OutputClosed, ErrorClosed, ReaderGone };

// Runs in the child before the tool starts. A closed descriptor leaves its number free, which the
// tool must not let a file it opens take.
void setUpStreams(Streams streams)
{
    switch (streams) {
    case Streams::InputClosed: ::close(STDIN_FILENO); break;
    case Streams::OutputClosed: ::close(STDOUT_FILENO); break;
    case Streams::ErrorClosed: ::close(STDERR_FILENO); break;
    // Closing the read end before the write end is moved onto standard output leaves a pipe with
    // no reader; the first write then fails with a broken pipe. If pipe fails, standard output
    // stays as it was.
    case Streams::ReaderGone: {
        int ends[2];
        if (::pipe(ends) == 0) {
            ::close(ends[0]);
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[1]);
        }
        break;
    }
    }
}

void TestCli::standardStreams_data()
{
    QTest::addColumn<int>("streams");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("linesSent");
    QTest::addColumn<QString>("out");  // the end of standard output, when it can be read
    QTest::addColumn<QString>("err");  // the end of standard error, when it can be read
    const QString file = dataFile("start.qxc");
    // send and run use the same port, record file and log file.
    const QStringList send{"send", file, "--port", "$DEV", "--record", "$RECORD", "--log", "$LOG"};
    const QStringList run{"run", file, "--port", "$DEV", "--record", "$RECORD", "--log", "$LOG"};
    const QString closedOutput =
        "quorix-cli: the report could not be written: standard output is closed\n";
    const QString brokenPipe =
        "quorix-cli: the report could not be written to standard output (Broken pipe)\n";
    // With standard input closed, run reads no units: it ends at once with zero units and exit 0.
    QTest::newRow("run, standard input closed: the end of input")
        << int(Streams::InputClosed) << run << 0 << 0 << "0 units: 0 done, 0 refused, 0 failed\n"
        << "end of input ends the run\n";
    // send does not read standard input, so closing it changes nothing: seven lines and "done".
    QTest::newRow("send, standard input closed")
        << int(Streams::InputClosed) << send << 0 << 7 << "done\n" << QString();
    // With standard output closed, every command still does its work and then exits with 6, with
    // the "standard output is closed" message.
    QTest::newRow("send, standard output closed")
        << int(Streams::OutputClosed) << send << 6 << 7 << QString() << closedOutput;
    QTest::newRow("run, standard output closed")
        << int(Streams::OutputClosed) << run << 6 << 0 << QString() << closedOutput;
    QTest::newRow("check, standard output closed")
        << int(Streams::OutputClosed) << QStringList{"check", file} << 6 << 0 << QString()
        << closedOutput;
    // With standard error closed, send succeeds and nothing at all is read from standard error.
    QTest::newRow("send, standard error closed")
        << int(Streams::ErrorClosed) << send << 0 << 7 << "done\n" << QString();
    // With the reader gone, the tool is not killed by SIGPIPE: it finishes, reports the broken
    // pipe and exits with 6.
    QTest::newRow("send, the reader gone")
        << int(Streams::ReaderGone) << send << 6 << 7 << QString() << brokenPipe;
    QTest::newRow("send as JSON, the reader gone")
        << int(Streams::ReaderGone) << (QStringList(send) << "--json") << 6 << 7 << QString()
        << brokenPipe;
    QTest::newRow("check, the reader gone")
        << int(Streams::ReaderGone) << QStringList{"check", file} << 6 << 0 << QString()
        << brokenPipe;
}

// A closed stream is taken as the null device: no descriptor the program opens takes its number
// (the label reader once read the program's own event descriptor and waited for ever), input
// ends at once, and a report with nowhere to go is a lost report, as is one whose reader is gone
// (no death by SIGPIPE). Either way the device, the log and the record get everything.
void TestCli::standardStreams()
{
    // Runs each row with its streams set up in the child, then checks the exit code, the device,
    // both streams and, for send, the log and the record.
    QFETCH(int, streams);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(int, linesSent);
    QFETCH(QString, out);
    QFETCH(QString, err);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    const QString record = shell.home() + QStringLiteral("/units.csv");
    const QString log = shell.home() + QStringLiteral("/line.log");
    const QMap<QString, QString> values{{"DEV", QString::fromStdString(device.devicePath())},
                                        {"RECORD", record}, {"LOG", log}};
    for (QString& argument : arguments)
        argument = expanded(argument, values);
    // The stream choice is captured by value as an int, since the lambda runs in the child after
    // the fork.
    shell.setUpChild([streams] { setUpStreams(Streams(streams)); });

    const Run run = shell.run(arguments);

    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(int(device.receivedLines().size()), linesSent);
    // An empty column is the end of any text, so rows that cannot read a stream check nothing
    // there.
    QVERIFY2(run.out.endsWith(out), qPrintable(run.out));
    QVERIFY2(run.err.endsWith(err), qPrintable(run.err));
    if (Streams(streams) == Streams::ErrorClosed)
        QCOMPARE(run.err, QString());
    // Only send rows write exchanges to the log and a unit's row to the record.
    if (arguments.first() != u"send")
        return;
    QByteArrayList exchanges;
    // Each log line that holds "> "" is one exchange, so their number must equal the lines the
    // device received.
    for (const QByteArray& line : readBytes(log).split('\n')) {
        if (line.contains("> \""))
            exchanges << line;
    }
    QCOMPARE(exchanges.size(), linesSent);
    QCOMPARE(readBytes(record).count("\r\n"), 2);  // the header and the unit's row
}

void TestCli::sameDeviceTwice_data()
{
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QString>("err");
    // Ports are resolved before anything is sent: two names of one device are a usage error that
    // names both and the device.
    QTest::newRow("COM name and its device") << QStringList{"COM2", "$DEV"}
                                             << "COM2 and $DEV are the same device ($DEV)";
    QTest::newRow("link and its target") << QStringList{"$LINK", "$DEV"}
                                         << "$LINK and $DEV are the same device ($DEV)";
    // COM3 is another device, so the clash found is $DEV with COM1, which reaches the same device
    // through a link.
    QTest::newRow("two COM names of one device")
        << QStringList{"COM3", "$DEV", "COM1"} << "$DEV and COM1 are the same device ($DEV)";
}

// Maps COM1 to a link to the device, COM2 to the device and COM3 to a second device, then names
// the row's ports to remove-errors.
void TestCli::sameDeviceTwice()
{
    QFETCH(QStringList, ports);
    QFETCH(QString, err);
    SimDevice device;
    SimDevice other;
    QVERIFY(device.start() && other.start());
    Shell shell;
    const QString link = shell.home() + "/quorix-com2";
    // An empty result from linkTo is taken as success.
    QVERIFY(device.linkTo(link.toStdString()).empty());
    shell.map(1, link.toStdString());
    shell.map(2, device.devicePath());
    shell.map(3, other.devicePath());
    const QMap<QString, QString> values{{"DEV", QString::fromStdString(device.devicePath())},
                                        {"LINK", link}};
    QStringList arguments{"remove-errors"};
    for (const QString& port : ports)
        arguments << "--port" << expanded(port, values);

    const Run run = shell.run(arguments);

    // Exit 2, and neither device receives a byte.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(firstLine(run.err), "quorix-cli: " + expanded(err, values) + ": name it once");
    QVERIFY(device.receivedLines().empty());
    QVERIFY(other.receivedLines().empty());
}

// The tool takes every COM number a system gives, not only the window's eight.
void TestCli::portNamesBeyondTheWindowList_data()
{
    // Lower case is accepted, COM256 is the highest, and the \\.\COM3 device form is read as COM3;
    // the report always shows the upper-case short name.
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("comNumber");
    QTest::addColumn<QString>("shown");
    QTest::newRow("COM9") << "COM9" << 9 << "COM9";
    QTest::newRow("lower case") << "com12" << 12 << "COM12";
    QTest::newRow("highest") << "COM256" << 256 << "COM256";
    QTest::newRow("device form") << "\\\\.\\COM3" << 3 << "COM3";
}

void TestCli::portNamesBeyondTheWindowList()
{
    QFETCH(QString, port);
    QFETCH(int, comNumber);
    QFETCH(QString, shown);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    shell.map(comNumber, device.devicePath());

    const Run run = shell.run({QStringLiteral("remove-errors"), QStringLiteral("--port"), port});

    QCOMPARE(run.exitCode, 0);
    // remove-errors sends the single line "rf".
    QCOMPARE(device.receivedLines(), Lines{"rf\r\n"});
    // The report names the port as "COM12 (path): ".
    const QString result = QStringLiteral("%1 (%2): ").arg(shown, device.devicePath().c_str());
    QVERIFY2(run.out.contains(result), qPrintable(run.out));
}

// A path with a slash is taken in the working folder; a bare name is refused with the fix,
// even where a file of that name lies in the folder.
void TestCli::relativePortPaths_data()
{
    QTest::addColumn<QString>("folder");  // below the scratch folder W
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("device");  // as the report names it; "$W" the scratch folder
    // Relative paths are joined to the working folder as written, not tidied: ../sims/a run in sub
    // is reported as $W/sub/../sims/a.
    QTest::newRow("./sims/a") << "" << "./sims/a" << 0 << "$W/sims/a";
    QTest::newRow("sims/a") << "" << "sims/a" << 0 << "$W/sims/a";
    QTest::newRow("../sims/a") << "sub" << "../sims/a" << 0 << "$W/sub/../sims/a";
    QTest::newRow("./a in the device's folder") << "sims" << "./a" << 0 << "$W/sims/a";
    // A name without a slash is refused with usage exit 2, even though the working folder holds a
    // device named a.
    QTest::newRow("bare name") << "sims" << "a" << 2 << "";
    // A relative path to nothing is not present: exit 3.
    QTest::newRow("missing relative path") << "" << "sims/b" << 3 << "$W/sims/b";
}

void TestCli::relativePortPaths()
{
    QFETCH(QString, folder);
    QFETCH(QString, port);
    QFETCH(int, exitCode);
    QFETCH(QString, device);
    SimDevice sim;
    QVERIFY(sim.start());
    QTemporaryDir scratch;
    // The canonical path, so that the expected names carry no symbolic link that lies in the
    // temporary folder's own path.
    const QString top = QFileInfo(scratch.path()).canonicalFilePath();
    QVERIFY(QDir(top).mkpath("sims") && QDir(top).mkpath("sub"));
    // sims/a is a symbolic link to the simulated device.
    QVERIFY(QFile::link(QString::fromStdString(sim.devicePath()), top + "/sims/a"));
    Shell shell;
    shell.workIn(top + '/' + folder);
    device.replace("$W", top);

    const Run run = shell.run({QStringLiteral("remove-errors"), QStringLiteral("--port"), port});

    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(sim.receivedLines(), exitCode == 0 ? Lines{"rf\r\n"} : Lines{});
    if (exitCode == 0)
        QVERIFY2(run.out.contains(device + ": "), qPrintable(run.out));
    else if (exitCode == 3)
        QVERIFY2(run.err.startsWith("quorix-cli: " + device + ": not present"),
                 qPrintable(run.err));
    else
        QCOMPARE(firstLine(run.err),
                 "quorix-cli: --port takes COM1 to COM256 or a device path, not \"" + port
                     + "\" (a device path has a slash: ./" + port + " in this folder, or /dev/"
                     + port + ")");
}

// A send with --with-offsets as --json: the report must give the command, exit code, port, device
// and result, and exactly the lines the device received.
void TestCli::jsonHoldsTheSameFacts()
{
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    shell.map(2, device.devicePath());

    const Run run = shell.run({QStringLiteral("send"), dataFile("full_crlf.qxc"),
                               QStringLiteral("--port"), QStringLiteral("COM2"),
                               QStringLiteral("--json"), QStringLiteral("--with-offsets")});

    QCOMPARE(run.exitCode, 0);
    const QJsonObject json = jsonOf(run);
    QCOMPARE(json.value(QStringLiteral("command")).toString(), QStringLiteral("send"));
    QCOMPARE(json.value(QStringLiteral("exitCode")).toInt(-1), 0);
    const QJsonArray ports = json.value(QStringLiteral("ports")).toArray();
    QCOMPARE(ports.size(), 1);
    const QJsonObject port = ports.first().toObject();
    QCOMPARE(port.value(QStringLiteral("port")).toString(), QStringLiteral("COM2"));
    QCOMPARE(port.value(QStringLiteral("device")).toString(),
             QString::fromStdString(device.devicePath()));
    QCOMPARE(port.value(QStringLiteral("result")).toString(), QStringLiteral("done"));
    QCOMPARE(sentIn(port), device.receivedLines());
    // The last line sent is the transmitter offset from the file.
    QCOMPARE(device.receivedLines().back(), std::string("sc 2 7\r\n"));
    for (const QJsonValue exchange : port.value(QStringLiteral("exchanges")).toArray()) {
        QCOMPARE(exchange.toObject().value(QStringLiteral("answer")).toString(),
                 QStringLiteral("OK"));
        QVERIFY(exchange.toObject().value(QStringLiteral("ms")).toDouble(-1) >= 0);
    }
    // The receiver offset the file gives has reached the simulated device's state.
    QCOMPARE(device.state().receiverOffset, -12);
}

void TestCli::manyPortsAtOnce_data()
{
    QTest::addColumn<int>("portCount");
    QTest::addColumn<int>("silentPort");  // 0: none
    QTest::newRow("four, the third silent") << 4 << 3;
    QTest::newRow("eight") << 8 << 0;
}

// Each port on its own thread; in the ThreadSanitizer build every report handed back from
// those threads is checked as well (any finding makes quorix-cli say so and fail).
void TestCli::manyPortsAtOnce()
{
    // Starts one device per COM number, optionally with one of them silent, sends to all at once
    // and checks each port's report.
    QFETCH(int, portCount);
    QFETCH(int, silentPort);
    std::vector<std::unique_ptr<SimDevice>> devices;
    Shell shell;
    QStringList arguments{QStringLiteral("send"), dataFile("start.qxc"), QStringLiteral("--json")};
    for (int number = 1; number <= portCount; ++number) {
        SimOptions options;
        options.silent = number == silentPort;
        // Every device runs at the same rate of 19200 baud.
        options.baud = 19200;
        devices.push_back(std::make_unique<SimDevice>(options));
        QVERIFY(devices.back()->start());
        shell.map(number, devices.back()->devicePath());
        arguments << QStringLiteral("--port") << QStringLiteral("COM%1").arg(number);
    }

    const Run run = shell.run(arguments);

    // One silent port is enough for exit 4, although every other port is configured.
    QCOMPARE(run.exitCode, silentPort != 0 ? 4 : 0);
    const QJsonArray ports = jsonOf(run).value(QStringLiteral("ports")).toArray();
    QCOMPARE(ports.size(), portCount);
    // The report keeps the order in which the ports were named, COM1 first, however the threads
    // finished.
    for (int index = 0; index < portCount; ++index) {
        const QJsonObject port = ports[index].toObject();
        QCOMPARE(port.value(QStringLiteral("port")).toString(),
                 QStringLiteral("COM%1").arg(index + 1));
        const bool silent = index + 1 == silentPort;
        QCOMPARE(port.value(QStringLiteral("result")).toString(),
                 silent ? QStringLiteral("stopped: no answer") : QStringLiteral("done"));
        // A silent port received only its first line; every other port received all seven.
        QCOMPARE(devices[index]->receivedLines().size(), silent ? 1u : 7u);
        QCOMPARE(sentIn(port), devices[index]->receivedLines());
    }
    // Standard error holds one timeout line, for the silent port only; with silentPort 3 it names
    // COM3.
    const QString timeout = QStringLiteral("quorix-cli: COM%1: no answer to \"st 1 0.00\" within "
                                           "1000 ms").arg(silentPort) + CheckTheDevice + u'\n';
    QCOMPARE(run.err, silentPort != 0 ? timeout : QString());
}

// fixedAnswer makes the device answer every line with the same refusal.
void TestCli::deviceRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<SimOptions>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("statuses");  // of each line, in --json
    QTest::addColumn<QString>("err");           // the last line on standard error
    SimOptions err;
    err.fixedAnswer = "ERR bad argument";
    SimOptions errThenSilent = err;
    // Refuses lines one and two, then stays silent from the third.
    errThenSilent.silentFromLine = 3;
    const QStringList send{"send", dataFile("start.qxc")};
    // Counts use "lines" in the plural and "line" for one.
    const QString refused7 = "the device refused 7 of 7 lines (first answer \"ERR bad argument\")";
    const QString refused1 = "the device refused 1 of 1 line (first answer \"ERR bad argument\")";
    QTest::newRow("send, every line refused") << send << err << 5 << "refused 7 of 7 lines"
                                              << QStringList(7, "refused") << refused7;
    QTest::newRow("offset refused") << QStringList{"offset", "transmitter", "-127"} << err << 5
                                    << "refused 1 of 1 line" << QStringList{"refused"}
                                    << refused1;
    QTest::newRow("remove errors refused") << QStringList{"remove-errors"} << err << 5
                                           << "refused 1 of 1 line" << QStringList{"refused"}
                                           << refused1;
    // A stop for no answer gives exit 4 even after refusals; the summary keeps the count refused
    // before the stop, and standard error still reports the refusals.
    QTest::newRow("refused, then no answer")
        << send << errThenSilent << 4 << "stopped: no answer; refused 2 of 2 lines before"
        << QStringList{"refused", "refused", "no answer"}
        << "the device refused 2 of 2 lines (first answer \"ERR bad argument\")";
    // With every line done, standard error stays empty.
    QTest::newRow("every line done") << send << SimOptions{} << 0 << "done"
                                     << QStringList(7, "done") << "";
}

// A device that answers but refuses is no success: its own status, its count in the summary
// line and each line's status in --json.
void TestCli::deviceRefusals()
{
    // Runs the row's command on COM2 as text, then again as --json, and requires the same exit
    // code and the same standard error from both.
    QFETCH(QStringList, arguments);
    QFETCH(SimOptions, options);
    QFETCH(int, exitCode);
    QFETCH(QString, summary);
    QFETCH(QStringList, statuses);
    QFETCH(QString, err);
    SimDevice device(options);
    QVERIFY(device.start());
    Shell shell;
    shell.map(2, device.devicePath());
    arguments << QStringLiteral("--port") << QStringLiteral("COM2");

    const Run run = shell.run(arguments);
    QCOMPARE(run.exitCode, exitCode);
    const QString closing = QStringLiteral("COM2 (%1): %2\n")
                                .arg(QString::fromStdString(device.devicePath()), summary);
    QVERIFY2(run.out.endsWith(closing), qPrintable(run.out));
    // With no error expected, standard error must be empty, not only end with an empty string.
    const QString told = err.isEmpty() ? QString() : "quorix-cli: COM2: " + err + u'\n';
    QVERIFY2(run.err.endsWith(told) && run.err.isEmpty() == err.isEmpty(), qPrintable(run.err));

    // The device starts the second run with nothing recorded.
    device.clearReceived();
    const Run json = shell.run(arguments << QStringLiteral("--json"));
    QCOMPARE(json.exitCode, exitCode);
    QCOMPARE(json.err, run.err);
    const QJsonObject port = jsonOf(json).value(QStringLiteral("ports"))[0].toObject();
    QCOMPARE(port.value(QStringLiteral("result")).toString(), summary);
    QCOMPARE(port.value(QStringLiteral("exitCode")).toInt(-1), exitCode);
    // linesRefused counts only the refused statuses, while linesSent counts every status, the
    // no-answer line included: 3 sent and 2 refused in the mixed row.
    QCOMPARE(port.value(QStringLiteral("linesRefused")).toInt(-1),
             int(statuses.count(QStringLiteral("refused"))));
    QCOMPARE(port.value(QStringLiteral("linesSent")).toInt(-1), int(statuses.size()));
    QStringList seen;
    for (const QJsonValue exchange : port.value(QStringLiteral("exchanges")).toArray())
        seen << exchange.toObject().value(QStringLiteral("status")).toString();
    QCOMPARE(seen, statuses);
}

// Refused lines (5) outrank a device that stopped answering (4) and one that took everything.
void TestCli::highestStatusWins()
{
    // Three ports: COM1 answers normally, COM2 refuses every line and COM3 is silent. The exit
    // must be 5, and each port keeps its own closing line.
    std::vector<std::unique_ptr<SimDevice>> devices;
    Shell shell;
    QStringList arguments{QStringLiteral("send"), dataFile("start.qxc")};
    const char* const answers[] = {"", "ERR bad argument", ""};
    for (int number = 1; number <= 3; ++number) {
        SimOptions options;
        options.fixedAnswer = answers[number - 1];
        options.silent = number == 3;
        devices.push_back(std::make_unique<SimDevice>(options));
        QVERIFY(devices.back()->start());
        shell.map(number, devices.back()->devicePath());
        arguments << QStringLiteral("--port") << QStringLiteral("COM%1").arg(number);
    }

    const Run run = shell.run(arguments);

    QCOMPARE(run.exitCode, 5);
    // Keeps only the per-port closing lines; one digit after COM is enough for three ports.
    const QStringList closing = run.out.split(u'\n', Qt::SkipEmptyParts)
                                    .filter(QRegularExpression(QStringLiteral("^COM\\d \\(")));
    QCOMPARE(closing.size(), 3);
    QVERIFY2(closing[0].endsWith(QStringLiteral("): done")), qPrintable(closing[0]));
    QVERIFY2(closing[1].endsWith(QStringLiteral("): refused 7 of 7 lines")),
             qPrintable(closing[1]));
    QVERIFY2(closing[2].endsWith(QStringLiteral("): stopped: no answer")), qPrintable(closing[2]));
}

void TestCli::heldPortsRefusedEach_data()
{
    // Held numbers are listed in ascending order, so holders are created in port order.
    QTest::addColumn<int>("ports");
    QTest::addColumn<QList<int>>("held");  // COM numbers held by cat
    QTest::newRow("two of four held") << 4 << QList<int>{2, 4};
    QTest::newRow("all of eight held") << 8 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
}

// Every port of a send to several devices is refused on its own when another program holds it
// without a lock, with that program named; the others are configured.
void TestCli::heldPortsRefusedEach()
{
    // Starts one device per port and has cat hold the chosen ones without a lock, then sends to
    // all ports at once.
    QFETCH(int, ports);
    QFETCH(QList<int>, held);
    std::vector<std::unique_ptr<SimDevice>> devices;
    std::vector<std::unique_ptr<CatHolder>> holders;
    Shell shell;
    QStringList arguments{QStringLiteral("send"), dataFile("start.qxc")};
    for (int number = 1; number <= ports; ++number) {
        devices.push_back(std::make_unique<SimDevice>());
        QVERIFY(devices.back()->start());
        shell.map(number, devices.back()->devicePath());
        arguments << QStringLiteral("--port") << QStringLiteral("COM%1").arg(number);
        if (held.contains(number)) {
            holders.push_back(std::make_unique<CatHolder>(devices.back()->devicePath()));
            // holding() confirms that cat has the device open before the tool runs.
            QVERIFY(holders.back()->holding());
        }
    }

    const Run run = shell.run(arguments);

    // Exit 3 for the whole run, while every free port still receives all seven lines.
    QCOMPARE(run.exitCode, 3);
    auto holder = holders.begin();
    for (int number = 1; number <= ports; ++number) {
        const SimDevice& device = *devices[number - 1];
        if (!held.contains(number)) {
            QCOMPARE(device.receivedLines().size(), 7u);
            continue;
        }
        // A held port receives not one byte.
        QCOMPARE(device.receivedBytes(), std::string());
        const QString named = QStringLiteral("quorix-cli: COM%1: %2: in use by cat, process %3 "
                                             "(close it and try again)\n")
                                  .arg(number)
                                  .arg(QString::fromStdString(device.devicePath()))
                                  .arg((*holder++)->pid());
        QVERIFY2(run.err.contains(named), qPrintable(run.err));
    }
}

void TestCli::stopSignalEndsTheSendCleanly_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("json");
    QTest::newRow("SIGINT") << SIGINT << "SIGINT" << false;
    QTest::newRow("SIGTERM") << SIGTERM << "SIGTERM" << false;
    QTest::newRow("SIGHUP") << SIGHUP << "SIGHUP" << false;
    QTest::newRow("SIGINT, JSON") << SIGINT << "SIGINT" << true;
    QTest::newRow("SIGHUP, JSON") << SIGHUP << "SIGHUP" << true;
}

// The signal comes while the third line waits for its answer: that answer is still taken, the
// lines after it stay unsent, the port is left as it was found and the report says what was done.
void TestCli::stopSignalEndsTheSendCleanly()
{
    // Sends to a device that answers slowly and signals the tool from the device's observer once
    // the third line has arrived.
    QFETCH(int, signalNumber);
    QFETCH(QString, name);
    QFETCH(bool, json);
    SimOptions slow;
    // Answers come 200 ms after each line, so the signal arrives while the third line still waits
    // for its answer.
    slow.answerDelayMs = 200;
    SimDevice device(slow);
    QVERIFY(device.start());
    const std::string path = device.devicePath();
    // Puts the line into a known state and records it, so the test can tell whether the tool
    // restored it after the stop.
    QVERIFY(setCookedLine(path));
    const std::optional<termios> before = lineSettings(path);
    QVERIFY(before);
    Shell shell;
    shell.map(2, path);
    QStringList arguments{QStringLiteral("send"), dataFile("start.qxc"), QStringLiteral("--port"),
                          QStringLiteral("COM2")};
    if (json)
        arguments << QStringLiteral("--json");
    QProcess process;
    // start rather than run, so the test can reach the process while it is still running.
    shell.start(process, arguments);
    QVERIFY(process.waitForStarted());
    const auto pid = pid_t(process.processId());
    // The counter lives behind a shared pointer so that the copy of the lambda the device keeps
    // counts the same value.
    auto lines = std::make_shared<std::atomic<int>>(0);
    device.setObserver([pid, signalNumber, lines](const SimExchange&) {
        // The increment returns the new count, so the signal is sent once, on the third exchange.
        if (++*lines == 3)
            ::kill(pid, signalNumber);
    });

    const Run run = finishProgram(process);
    // The observer is removed, so no later exchange sends another signal.
    device.setObserver({});

    // The exit code is 128 plus the signal: 130 for SIGINT, whose number is 2.
    QCOMPARE(run.exitCode, 128 + signalNumber);
    QCOMPARE(run.err, QStringLiteral("quorix-cli: stopped by ") + name + u'\n');
    const Lines received = device.receivedLines();
    // At least three lines, because the third answer is still taken, and fewer than seven, because
    // the rest stay unsent; a line already under way when the stop is seen is allowed.
    QVERIFY2(received.size() >= 3 && received.size() < 7, qPrintable(run.out));
    const QString result = QStringLiteral("stopped by ") + name;
    if (json) {
        const QJsonObject document = jsonOf(run);
        QCOMPARE(document.value(QStringLiteral("exitCode")).toInt(), 128 + signalNumber);
        QCOMPARE(document.value(QStringLiteral("stoppedBy")).toString(), name);
        const QJsonObject port = document.value(QStringLiteral("ports")).toArray()[0].toObject();
        QCOMPARE(port.value(QStringLiteral("result")).toString(), result);
        QCOMPARE(port.value(QStringLiteral("status")).toString(), QStringLiteral("stopped"));
        QCOMPARE(port.value(QStringLiteral("linesSent")).toInt(), int(received.size()));
        QCOMPARE(sentIn(port), received);
    } else {
        QCOMPARE(run.out.count(QStringLiteral("-> \"OK\" (")), qsizetype(received.size()));
        QVERIFY2(run.out.endsWith(QStringLiteral("): ") + result + u'\n'), qPrintable(run.out));
    }
    const std::optional<termios> after = lineSettings(path);
    QVERIFY(after);
    QVERIFY(sameLineSettings(*before, *after));
    // The log's last word on the send names the stop, not a silent device.
    QFile log(shell.home() + QStringLiteral("/.local/state/quorix/communication.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logText = QString::fromUtf8(log.readAll());
    // For example "outcome: stopped by SIGTERM (3 of 7 lines sent)".
    const QString outcome = QStringLiteral("outcome: stopped by %1 (%2 of 7 lines sent)")
                                .arg(name)
                                .arg(received.size());
    QVERIFY2(logText.contains(outcome), qPrintable(logText));
}

void TestCli::singleCommands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<Lines>("lines");
    // offset sends "sc", then 1 for the receiver or 2 for the transmitter, then the value.
    QTest::newRow("receiver offset") << QStringList{"offset", "receiver", "5"} << 0
                                     << Lines{"sc 1 5\r\n"};
    QTest::newRow("transmitter offset at its limit")
        << QStringList{"offset", "transmitter", "-127"} << 0 << Lines{"sc 2 -127\r\n"};
    // A leading plus sign is accepted and dropped: +12 is sent as 12.
    QTest::newRow("offset with a plus") << QStringList{"offset", "receiver", "+12"} << 0
                                        << Lines{"sc 1 12\r\n"};
    // Offsets run from -127 to 127; 128 is refused with exit 1 before anything is sent.
    QTest::newRow("offset beyond the limit") << QStringList{"offset", "receiver", "128"} << 1
                                             << Lines{};
    QTest::newRow("offset not a number") << QStringList{"offset", "transmitter", "4x"} << 1
                                         << Lines{};
    QTest::newRow("remove errors") << QStringList{"remove-errors"} << 0 << Lines{"rf\r\n"};
    // With offsets, a send is the seven configuration lines followed by the two "sc" lines, nine
    // in all.
    QTest::newRow("send with offsets")
        << QStringList{"send", dataFile("full_lf.qxc"), "--with-offsets"} << 0
        << Lines{"st 1 10.00\r\n", "st 2 80.50\r\n", "st 3 -20.25\r\n", "st 4 60.00\r\n",
                 "ee 1\r\n",       "em 0\r\n",       "cf 30\r\n",        "sc 1 -12\r\n",
                 "sc 2 7\r\n"};
    QTest::newRow("unreadable file") << QStringList{"send", dataFile("no_such_file.qxc")} << 1
                                     << Lines{};
}

void TestCli::singleCommands()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(Lines, lines);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;

    const QString path = QString::fromStdString(device.devicePath());
    const Run run = shell.run(arguments << QStringLiteral("--port") << path);

    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(device.receivedLines(), lines);
    // Standard error is empty exactly on success.
    QCOMPARE(run.err.isEmpty(), exitCode == 0);
    // One "OK" answer per line sent, so refused rows show none.
    QCOMPARE(run.out.count(QStringLiteral("-> \"OK\"")), qsizetype(lines.size()));
}

void TestCli::check_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // A complete file: its values, then its lines.
    QTest::newRow("lines of a file")
        << QStringList{"check", dataFile("start.qxc")} << 0
        << "errorEnabled: 1\nerrorMemory: 1\ncycle: -\nreceiverOffset: 0\n"
           "transmitterOffset: 0\nlines:\nst 1 0.00\nst 2 100.00\nst 3 0.00\nst 4 100.00\n"
           "ee 1\nem 1\ncf 0\n"
        << "";
    // A file that lacks keys prints its values up to the first missing one, and each missing key
    // is reported with the value it reads as.
    QTest::newRow("a file that lacks keys")
        << QStringList{"check", dataFile("error_15.qxc")} << 1
        << "errorEnabled: 0\nerrorMemory: 1\ncycle: 15\n"
        << "quorix-cli: Quorix Error: The file gives no \"Percent\" in section \"Threshold 1 "
           "Upper\": it reads as 0.00.\n";
    QTest::newRow("offsets too") << QStringList{"check", dataFile("full_bom.qxc"),
                                                "--with-offsets"}
                                 << 0 << "cf 30\nsc 1 -12\nsc 2 7\n" << "";
    QTest::newRow("refused") << QStringList{"check", dataFile("threshold_250.qxc")} << 1
                             << "threshold1Upper: 250.00\n"
                             << "Quorix Error: The upper threshold of comparator 1.";
    // The tool adds .qxc to a name it cannot find, and names that path.
    QTest::newRow("no such file") << QStringList{"check", dataFile("no_such_file")} << 1 << ""
                                  << "Info: Can't open \"" QUORIX_TEST_DATA
                                     "/no_such_file.qxc\"! No such file or directory\n";
    QTest::newRow("a folder") << QStringList{"check", QStringLiteral(QUORIX_TEST_DATA)} << 1
                              << "" << "Can't open";
}

void TestCli::check()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    Shell shell;

    const Run run = shell.run(arguments);

    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.contains(out), qPrintable(run.out));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // The "lines:" block appears only when the check succeeds.
    QCOMPARE(run.out.contains(QStringLiteral("lines:")), exitCode == 0);

    const Run json = shell.run(arguments << QStringLiteral("--json"));
    QCOMPARE(json.exitCode, exitCode);
    QCOMPARE(jsonOf(json).value(QStringLiteral("exitCode")).toInt(-1), exitCode);
    // The JSON lines array is empty exactly when the check fails.
    QCOMPARE(jsonOf(json).value(QStringLiteral("lines")).toArray().isEmpty(), exitCode != 0);
}

void TestCli::checkReportsEveryFinding_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("findings");
    // For example range("upper", 1) gives "The upper threshold of comparator 1. has to be between
    // -100.0 and 100.0." followed by two CRLFs.
    const auto range = [](const char* which, int comparator) {
        return QStringLiteral("The %1 threshold of comparator %2. has to be between -100.0 and "
                              "100.0.\r\n\r\n").arg(QLatin1String(which)).arg(comparator);
    };
    const auto order = [](int comparator) {
        return QStringLiteral("The upper threshold must be greater than the lower threshold "
                              "(Comparator %1).\r\n\r\n").arg(comparator);
    };
    const auto cycle = [](int seconds, const char* list) {
        return QStringLiteral("The file's error removal cycle of %1 seconds is not in the list "
                              "(0 for none, 5 to 60 in steps of 5, 90): the list %2.")
            .arg(seconds).arg(QLatin1String(list));
    };
    QTest::newRow("every threshold out of range")
        << QByteArray("[Threshold 1 Upper]\nPercent=250\n[Threshold 1 Lower]\nPercent=-101\n"
                      "[Threshold 2 Upper]\nPercent=100.5\n[Threshold 2 Lower]\nPercent=-250\n")
        << QStringList{range("upper", 1), range("lower", 1), range("upper", 2),
                       range("lower", 2)};
    QTest::newRow("both comparators out of order")
        << QByteArray("[Threshold 1 Upper]\nPercent=10\n[Threshold 1 Lower]\nPercent=20\n"
                      "[Threshold 2 Upper]\nPercent=5\n[Threshold 2 Lower]\nPercent=7\n")
        << QStringList{order(1), order(2)};
    // A decimal comma stops the number at the comma, so "55,5" reads as 55.00; the finding quotes
    // the value with its leading space and offers the fixed form.
    QTest::newRow("decimal comma")
        << QByteArray("[Threshold 1 Upper]\nPercent=55,5\n[Threshold 2 Lower]\nPercent= -0,25\n")
        << QStringList{"The file gives the upper threshold of comparator 1 as \"55,5\", which "
                       "reads as 55.00.\r\n\r\nUse a decimal point: 55.5",
                       "The file gives the lower threshold of comparator 2 as \" -0,25\", which "
                       "reads as -0.00.\r\n\r\nUse a decimal point: -0.25"};
    // More than one comma, or a comma in the cycle, gives no finding.
    QTest::newRow("comma that is no decimal comma")
        << QByteArray("[Threshold 1 Upper]\nPercent=55,5,5\n[Error]\nCycle=5,0\n")
        << QStringList();
    // A cycle of 7 is not in the list, and the list keeps its "-"; a cycle of 1 selects "10".
    QTest::newRow("cycle not in the list")
        << QByteArray("[Error]\nCycle=7\n") << QStringList{cycle(7, "keeps \"-\"")};
    QTest::newRow("cycle 1 selects 10")
        << QByteArray("[Error]\nCycle=1\n") << QStringList{cycle(1, "selects \"10\"")};
    QTest::newRow("offsets out of range")
        << QByteArray("[Calibration]\nReceiver=128\nTransmitter=-128\n")
        << QStringList{"The file's receiver offset of 128 lies outside -127 to 127.",
                       "The file's transmitter offset of -128 lies outside -127 to 127."};
    // Every kind of finding from one file, in the order the file gives them; the transmitter
    // offset is the largest 32-bit int.
    QTest::newRow("every kind at once") << readBytes(dataFile("out_of_range.qxc"))
        << QStringList{range("lower", 2), cycle(7, "keeps \"-\""),
                       "The file's receiver offset of 500 lies outside -127 to 127.",
                       "The file's transmitter offset of 2147483647 lies outside -127 to 127."};
    // The limits themselves are accepted: 100, -100, 90, -127 and 127 give no finding.
    QTest::newRow("limits")
        << QByteArray("[Threshold 1 Upper]\nPercent=100\n[Threshold 1 Lower]\nPercent=-100\n"
                      "[Error]\nCycle=90\n[Calibration]\nReceiver=-127\nTransmitter=127\n")
        << QStringList();
    QTest::newRow("nothing wrong") << readBytes(dataFile("full_crlf.qxc")) << QStringList();
}

// Each row's sections over a whole file, so that the row's values alone make the findings.
void TestCli::checkReportsEveryFinding()
{
    // start.qxc gives every key a valid value, and the row's sections are appended after it; the
    // expected findings show that the appended values are the ones read.
    QFETCH(QByteArray, file);
    QFETCH(QStringList, findings);
    Shell shell;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plant.qxc"));
    QVERIFY(writeBytes(path, readBytes(dataFile("start.qxc")) + file));
    const int exitCode = findings.isEmpty() ? 0 : 1;

    const Run run = shell.run({QStringLiteral("check"), path});
    QCOMPARE(run.exitCode, exitCode);
    QString err;
    for (QString finding : findings)
        err += "quorix-cli: Quorix Error: "
               + finding.replace("\r\n\r\n", " ").trimmed() + u'\n';
    QCOMPARE(run.err, err);
    QVERIFY2(run.out.startsWith("file: " + path + u'\n'), qPrintable(run.out));
    QCOMPARE(run.out.contains(QStringLiteral("lines:")), exitCode == 0);

    const QJsonObject json = jsonOf(shell.run({QStringLiteral("check"), path, "--json"}));
    QStringList reported;
    for (const QJsonValue finding : json.value(QStringLiteral("findings")).toArray())
        reported << finding.toString();
    // JSON keeps each finding as the window shows it, CRLFs included.
    QCOMPARE(reported, findings);
    QCOMPARE(json.value(QStringLiteral("exitCode")).toInt(-1), exitCode);
}

void TestCli::noConfigurationRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("command");
    QTest::newRow("a note") << readBytes(dataFile("not_a_config.qxc")) << "check";
    // The project's README: text that is no configuration.
    QTest::newRow("the README") << readBytes(QStringLiteral(QUORIX_TEST_DATA "/../../README.md"))
                                << "check";
    QTest::newRow("random bytes") << noiseBytes(4096) << "check";
    QTest::newRow("empty") << QByteArray() << "check";
    QTest::newRow("other sections only") << QByteArray("[Other]\r\nPercent=5\r\n") << "check";
    // The lower-case key, the key without "=" and the empty section give no key a value, so the
    // file holds no configuration.
    QTest::newRow("sections without their keys")
        << QByteArray("[Threshold 1 Upper]\r\npercent=5\r\n[Error]\r\nCycle\r\n[Calibration]\r\n")
        << "check";
    QTest::newRow("send of a note") << readBytes(dataFile("not_a_config.qxc")) << "send";
}

void TestCli::noConfigurationRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, command);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes.qxc"));
    QVERIFY(writeBytes(path, file));
    QStringList arguments{command, path};
    if (command == u"send")
        arguments << QStringLiteral("--port") << QString::fromStdString(device.devicePath());

    const Run run = shell.run(arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "quorix-cli: Quorix Error: " + noConfigurationText(path) + u'\n');
    QCOMPARE(run.out, QString());
    // Not one byte reaches the device, even for send.
    QCOMPARE(device.receivedBytes(), std::string());

    const QJsonObject json = jsonOf(shell.run(arguments << QStringLiteral("--json")));
    QCOMPARE(json.value(QStringLiteral("exitCode")).toInt(), 1);
    QVERIFY(json.value(QStringLiteral("refusal")).toString().contains("no Quorix configuration"));
    // A refused file's report carries no values object.
    QVERIFY(!json.contains(QStringLiteral("values")));
}

namespace {

// full_lf.qxc with one entry's text replaced.
QByteArray wholeFileWith(const QByteArray& entry, const QByteArray& replacement)
{
    // Replaces only the first occurrence of entry. An empty array comes back when entry is not
    // found, which damagedFileRefused rejects.
    QByteArray file = readBytes(dataFile("full_lf.qxc"));
    const qsizetype at = file.indexOf(entry);
    return at < 0 ? QByteArray() : file.replace(at, entry.size(), replacement);
}

QString missing(const char* key, const char* section, const char* taken)
{
    // For example missing("Transmitter", "Calibration", "0") gives: The file gives no
    // "Transmitter" in section "Calibration": it reads as 0.
    return QStringLiteral("The file gives no \"%1\" in section \"%2\": it reads as %3.")
        .arg(QLatin1String(key), QLatin1String(section), QLatin1String(taken));
}

QString unreadable(const char* key, const char* section, const char* found, const char* kind,
                   const char* taken)
{
    return QStringLiteral("The file gives \"%1\" in section \"%2\" as \"%3\", which is %4: it "
                          "reads as %5.")
        .arg(QLatin1String(key), QLatin1String(section), QLatin1String(found),
             QLatin1String(kind), QLatin1String(taken));
}

}  // namespace

void TestCli::damagedFileRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("findings");
    const char* const number = "no decimal number";
    // Sixty bytes keep only the first section's value, so each later key is reported as missing,
    // with the value it reads as.
    QTest::newRow("cut after 60 bytes")
        << readBytes(dataFile("full_lf.qxc")).left(60)
        << QStringList{missing("Percent", "Threshold 1 Lower", "0.00"),
                       missing("Percent", "Threshold 2 Upper", "0.00"),
                       missing("Percent", "Threshold 2 Lower", "0.00"),
                       missing("Enabled", "Error", "0"),
                       missing("Memory", "Error", "0"),
                       missing("Cycle", "Error", "0"),
                       missing("Receiver", "Calibration", "0"),
                       missing("Transmitter", "Calibration", "0")};
    QTest::newRow("a section missing")
        << wholeFileWith("[Calibration]\nReceiver=-12\nTransmitter=7\n", "")
        << QStringList{missing("Receiver", "Calibration", "0"),
                       missing("Transmitter", "Calibration", "0")};
    // The first "Percent=10.00" in the file belongs to Threshold 1 Lower, and that section is the
    // one named.
    QTest::newRow("letters") << wholeFileWith("Percent=10.00", "Percent=abc")
        << QStringList{unreadable("Percent", "Threshold 1 Lower", "abc", number, "0.00")};
    QTest::newRow("nan") << wholeFileWith("Percent=10.00", "Percent=nan")
        << QStringList{unreadable("Percent", "Threshold 1 Lower", "nan", number, "0.00")};
    QTest::newRow("hexadecimal") << wholeFileWith("Percent=-20.25", "Percent=0x10")
        << QStringList{unreadable("Percent", "Threshold 2 Lower", "0x10", number, "0.00")};
    // The escape byte appears in the finding as \x1B, so the message stays safe for a terminal.
    QTest::newRow("junk with an escape byte") << wholeFileWith("Cycle=30", "Cycle=\x1b[2J")
        << QStringList{unreadable("Cycle", "Error", "\\x1B[2J", "no whole number", "0")};
    // An empty value counts as a missing key.
    QTest::newRow("an empty value") << wholeFileWith("Transmitter=7", "Transmitter=")
        << QStringList{missing("Transmitter", "Calibration", "0")};
    QTest::newRow("a flag of 2") << wholeFileWith("Enabled=1", "Enabled=2")
        << QStringList{unreadable("Enabled", "Error", "2", "no flag (0 or 1)", "1")};
}

// Checked, sent or run, a file cut short or damaged names each key and goes to no device.
void TestCli::damagedFileRefused()
{
    // Writes the damaged file, then checks it, checks it through standard input, sends it as text
    // and as --json, and runs it. Every way gives the same findings, exit 1 and nothing on the
    // device.
    QFETCH(QByteArray, file);
    QFETCH(QStringList, findings);
    // Guards against a wholeFileWith entry that the data file does not hold.
    QVERIFY(!file.isEmpty());
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plant.qxc"));
    QVERIFY(writeBytes(path, file));
    QString said;
    for (const QString& finding : findings)
        said += "quorix-cli: Quorix Error: " + finding + u'\n';
    const QString port = QString::fromStdString(device.devicePath());

    const Run check = shell.run({QStringLiteral("check"), path});
    QCOMPARE(check.exitCode, 1);
    QCOMPARE(check.err, said);
    QVERIFY2(check.out.startsWith("file: " + path + u'\n'), qPrintable(check.out));
    QVERIFY(!check.out.contains(QStringLiteral("lines:")));
    // "-" reads the same bytes from standard input, and the findings must be the same.
    const Run piped = shell.run({QStringLiteral("check"), QStringLiteral("-")}, file);
    QCOMPARE(piped.exitCode, 1);
    QCOMPARE(piped.err, said);

    const Run send = shell.run({QStringLiteral("send"), path, "--with-offsets", "--port", port});
    QCOMPARE(send.exitCode, 1);
    QCOMPARE(send.err, said);
    QCOMPARE(send.out, QString());
    const QJsonObject json =
        jsonOf(shell.run({QStringLiteral("send"), path, "--json", "--port", port}));
    QCOMPARE(json.value(QStringLiteral("exitCode")).toInt(), 1);
    // JSON gives the refusal as the findings joined by CRLF.
    QCOMPARE(json.value(QStringLiteral("refusal")).toString(), findings.join("\r\n"));

    // run would read the serial "SN1" from standard input; the file is refused before the record
    // file is made.
    const Run run = shell.run({QStringLiteral("run"), path, "--port", port, "--record",
                               folder.filePath(QStringLiteral("units.csv"))},
                              "SN1\n");
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, said);
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("units.csv"))));
    QCOMPARE(device.receivedBytes(), std::string());
}

// A name with an escape byte reaches the terminal escaped, in the report and in the messages.
void TestCli::fileNameEscapedForTheTerminal()
{
    // Checks a file whose name holds an escape sequence, then a missing one, and requires the name
    // to come out escaped both times.
    QTemporaryDir folder;
    const QByteArray start = readBytes(dataFile("start.qxc"));
    QVERIFY(writeBytes(folder.filePath(QStringLiteral("a\x1b[31mred.qxc")), start));
    Shell shell;

    const Run run = shell.run({QStringLiteral("check"), folder.filePath("a\x1b[31mred.qxc")});
    QCOMPARE(run.exitCode, 0);
    // File names are escaped with lower-case hex, \x1b, unlike the \x1B used for device bytes and
    // file values.
    QVERIFY2(run.out.startsWith("file: " + folder.filePath("a\\x1b[31mred.qxc\n")),
             qPrintable(run.out));
    QVERIFY2(safeForTerminal(run.out), qPrintable(run.out));

    const Run missing = shell.run({QStringLiteral("check"), folder.filePath("b\x1b]0;T\x07")});
    QCOMPARE(missing.exitCode, 1);
    // The missing name gets .qxc after its escaped form, as any missing name does.
    QCOMPARE(missing.err, "quorix-cli: Info: Can't open \""
                              + folder.filePath("b\\x1b]0;T\\x07.qxc") + "\"! No such file or "
                              "directory\n");
}

void TestCli::fileNamesAsGiven_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("exitCode");
    // A name that exists is read as given, whatever its extension or lack of one; .qxc is added
    // only when the name as given does not exist.
    QTest::newRow("a name without extension that exists") << "noext" << "noext" << 0;
    QTest::newRow("a missing name gets .qxc") << "only" << "only.qxc" << 0;
    QTest::newRow("the name as given wins over .qxc") << "both" << "both" << 0;
    QTest::newRow("another extension") << "plant.ini" << "plant.ini" << 0;
    // An existing file that holds no configuration is still read as given and then refused, with
    // its path in quotes.
    QTest::newRow("a system file without extension") << "passwd" << "passwd" << 1;
    QTest::newRow("neither exists") << "gone" << "gone.qxc" << 1;
}

void TestCli::fileNamesAsGiven()
{
    QFETCH(QString, given);
    QFETCH(QString, read);
    QFETCH(int, exitCode);
    QTemporaryDir folder;
    // Cycle=15 marks the files meant to be read: "cf 15" in the output shows that the right one
    // was read.
    const QByteArray config = readBytes(dataFile("start.qxc")).replace("Cycle=0", "Cycle=15");
    for (const char* name : {"noext", "only.qxc", "both", "plant.ini"})
        QVERIFY(writeBytes(folder.filePath(QLatin1String(name)), config));
    // both.qxc holds only the cycle 90, so reading it instead of both could not show "cf 15".
    QVERIFY(writeBytes(folder.filePath("both.qxc"), "[Error]\r\nCycle=90\r\n"));
    QVERIFY(writeBytes(folder.filePath("passwd"), "root:x:0:0:root:/root:/bin/bash\n"));
    Shell shell;

    const Run run = shell.run({QStringLiteral("check"), folder.filePath(given)});
    QCOMPARE(run.exitCode, exitCode);
    const QString path = folder.filePath(read);
    if (exitCode == 0) {
        QVERIFY2(run.out.startsWith("file: " + path + "\n"), qPrintable(run.out));
        QVERIFY2(run.out.contains("\ncf 15\n"), qPrintable(run.out));
    } else {
        QVERIFY2(run.err.contains(u'"' + path + u'"'), qPrintable(run.err));
    }
}

// A name in Latin-1 under a UTF-8 locale: no valid text, yet the system's name of a file.
void TestCli::latin1FileName()
{
    // Makes a file whose name ends in the byte 0xE9 after "lat", which is not valid UTF-8, and
    // checks that the tool opens it by its bytes.
    QTemporaryDir folder;
    const FileNamedInBytes file(QFile::encodeName(folder.path()).toStdString() + "/lat\xe9.qxc",
                                readBytes(dataFile("start.qxc")).replace("Cycle=0", "Cycle=15"));
    QVERIFY(file.made());
    Shell shell;

    const QString lat = folder.filePath(QStringLiteral("lat"));
    // The shell script runs the tool with check and the second argument followed by the byte that
    // printf gives for octal 351, which is 0xE9; the tool then gets the name as raw bytes.
    shell.runThrough({"/bin/sh", "-c", "exec \"$0\" check \"$1$(printf '\\351')\""});
    const Run run = shell.run({lat});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QVERIFY2(run.out.contains("\ncf 15\n"), qPrintable(run.out));
    // Octal 350 is 0xE8, a name that does not exist, so the tool must report it as not found and
    // not open some other file.
    shell.runThrough({"/bin/sh", "-c", "exec \"$0\" check \"$1$(printf '\\350')\""});
    const Run missing = shell.run({lat});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.err.contains("No such file or directory"), qPrintable(missing.err));
}

void TestCli::standardInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // Standard input is named "standard input" in the report.
    QTest::newRow("a configuration") << readBytes(dataFile("full_crlf.qxc")) << 0
                                     << "file: standard input\n" << "";
    QTest::newRow("line feeds only") << readBytes(dataFile("full_lf.qxc")) << 0 << "\ncf 30\n"
                                     << "";
    // Sixty bytes of the file leave only the first threshold read; the first missing key is the
    // lower one.
    QTest::newRow("cut short") << readBytes(dataFile("full_lf.qxc")).left(60) << 1
                               << "threshold1Upper: 80.50\n"
                               << "quorix-cli: Quorix Error: The file gives no \"Percent\" in "
                                  "section \"Threshold 1 Lower\": it reads as 0.00.\n";
    QTest::newRow("no configuration") << QByteArray("just text\n") << 1 << ""
        << "quorix-cli: Quorix Error: \"standard input\" holds no Quorix configuration";
    // Empty input is refused as no configuration, not read as an empty file.
    QTest::newRow("nothing") << QByteArray() << 1 << "" << "holds no Quorix configuration";
}

void TestCli::standardInput()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    Shell shell;

    const Run run = shell.run({QStringLiteral("check"), QStringLiteral("-")}, input);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.contains(out), qPrintable(run.out));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    QCOMPARE(run.out.contains(QStringLiteral("lines:")), exitCode == 0);
}

void TestCli::cannotOpenSaysWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // Each kind of path that cannot be opened has its own reason after "Can't open".
    QTest::newRow("missing") << "missing.qxc" << "No such file or directory";
    QTest::newRow("a folder") << "folder.qxc" << "A folder has this name.";
    QTest::newRow("a pipe") << "pipe.qxc" << "It is a pipe, not a regular file.";
    QTest::newRow("a device") << "/dev/zero" << "It is a device, not a regular file.";
    // A path through a regular file gets the system's "Not a directory" text.
    QTest::newRow("a file taken for a folder") << "plain.qxc/inner.qxc" << "Not a directory";
}

void TestCli::cannotOpenSaysWhy()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.qxc")));
    // A named pipe with mode 0600; the tool must refuse it and not block waiting for a writer.
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath("pipe.qxc")).constData(), 0600), 0);
    QVERIFY(writeBytes(folder.filePath("plain.qxc"), "[Error]\r\nCycle=15\r\n"));
    Shell shell;
    // An absolute name such as /dev/zero is used as it is; every other name lies in the scratch
    // folder.
    const QString path = name.startsWith(u'/') ? name : folder.filePath(name);

    const Run run = shell.run({QStringLiteral("check"), path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "quorix-cli: Info: Can't open \"" + path + "\"! " + reason + u'\n');
    QCOMPARE(run.out, QString());
}

void TestCli::argumentLists_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("first");  // the first line of standard error, or output at 0
    // Usage errors exit with 2, and their first line says what was wrong.
    QTest::newRow("nothing") << QStringList() << 2 << "quorix-cli: no command given";
    QTest::newRow("unknown command") << QStringList{"configure"} << 2
                                     << "quorix-cli: unknown command \"configure\"";
    QTest::newRow("send without port") << QStringList{"send", "a.qxc"} << 2
                                       << "quorix-cli: this command needs --port";
    QTest::newRow("send without file") << QStringList{"send", "--port", "COM1"} << 2
                                       << "quorix-cli: wrong number of arguments for this command";
    QTest::newRow("check with port") << QStringList{"check", "a.qxc", "--port", "COM1"} << 2
                                     << "quorix-cli: this command takes no --port";
    QTest::newRow("COM257") << QStringList{"remove-errors", "--port", "COM257"} << 2
                            << "quorix-cli: --port takes COM1 to COM256 or a device path, not "
                               "\"COM257\"";
    QTest::newRow("COM0") << QStringList{"remove-errors", "--port", "COM0"} << 2
                          << "quorix-cli: --port takes COM1 to COM256 or a device path, not "
                             "\"COM0\"";
    // COM9 is a valid name with no device, so it is a port not opened (exit 3), not a usage error.
    QTest::newRow("COM9 taken, assigned to nothing")
        << QStringList{"remove-errors", "--port", "COM9"} << 3
        << "quorix-cli: COM9: no device assigned (add COM9=/dev/ttyUSB0 under [Ports] in "
           "~/Hallestad/Morvalo.ini, or use --port /dev/ttyUSB0)";
    // COM1 and com1 are one port, named twice.
    QTest::newRow("same port twice") << QStringList{"remove-errors", "--port", "COM1",
                                                    "--port", "com1"}
                                     << 2 << "quorix-cli: a port is named twice";
    QTest::newRow("offset of what") << QStringList{"offset", "sender", "1", "--port", "COM1"}
                                    << 2
                                    << "quorix-cli: offset takes receiver or transmitter, not "
                                       "\"sender\"";
    QTest::newRow("unknown option") << QStringList{"ports", "--baud", "9600"} << 2
                                    << "quorix-cli: Unknown option 'baud'.";
    // A lone negative number is taken as an option and refused as one, even after --json.
    QTest::newRow("negative number alone") << QStringList{"-5"} << 2
                                           << "quorix-cli: Unknown option '5'.";
    QTest::newRow("negative number after an option") << QStringList{"--json", "-7"} << 2
                                                     << "quorix-cli: Unknown option '7'.";
    // Where the channel goes, a negative number is taken as the channel and refused as that.
    QTest::newRow("negative number where the channel goes")
        << QStringList{"offset", "-5", "receiver", "--port", "COM1"} << 2
        << "quorix-cli: offset takes receiver or transmitter, not \"-5\"";
    // After --, -5 is no longer an option and is read as the command.
    QTest::newRow("negative number after --") << QStringList{"--", "-5"} << 2
                                              << "quorix-cli: unknown command \"-5\"";
    QTest::newRow("bare device name as the port")
        << QStringList{"remove-errors", "--port", "ttyUSB0"} << 2
        << "quorix-cli: --port takes COM1 to COM256 or a device path, not \"ttyUSB0\" (a device "
           "path has a slash: ./ttyUSB0 in this folder, or /dev/ttyUSB0)";
    QTest::newRow("negative number as the port") << QStringList{"remove-errors", "--port", "-5"}
                                                 << 2
                                                 << "quorix-cli: --port takes COM1 to COM256 or "
                                                    "a device path, not \"-5\"";
    // After the channel, -5 is taken as the offset, so the run gets as far as the missing port and
    // exits with 3.
    QTest::newRow("negative offset, port missing")
        << QStringList{"offset", "transmitter", "-5", "--port", "$MISSING"} << 3
        << "quorix-cli: $MISSING: not present (plug the adapter in, or use --port with another "
           "device)";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: quorix-cli COMMAND [options]";
    QTest::newRow("check") << QStringList{"check", dataFile("start.qxc")} << 0
                           << "file: " + dataFile("start.qxc");
}

void TestCli::argumentLists()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, first);
    Shell shell;
    for (QString& argument : arguments)
        argument.replace("$MISSING", shell.missingPath());

    const Run run = shell.run(arguments);

    QCOMPARE(run.exitCode, exitCode);
    // The first line of standard output when the exit is 0, and of standard error otherwise.
    QCOMPARE(firstLine(exitCode == 0 ? run.out : run.err),
             QString(first).replace("$MISSING", shell.missingPath()));
    // Every usage error ends with the hint to try --help and writes nothing to standard output.
    if (exitCode == 2) {
        QVERIFY(run.err.endsWith(QStringLiteral("Try 'quorix-cli --help'.\n")));
        QCOMPARE(run.out, QString());
    }
}

// A scratch machine with one USB adapter, COM2 mapped to the simulated device and COM5 to a
// missing path. The listing gives COM1 to COM8 first, then the devices present.
void TestCli::portsListed()
{
    SimDevice device;
    QVERIFY(device.start());
    ScratchMachine machine;
    QVERIFY(machine.addNode(QStringLiteral("ttyUSB0")));
    QVERIFY(machine.addUsbAdapter(QStringLiteral("ttyUSB0"), QStringLiteral("0403"),
                                  QStringLiteral("6001"), QStringLiteral("FTDI"),
                                  QStringLiteral("FT232R USB UART"), QStringLiteral("A1B2C3")));
    Shell shell;
    shell.set("QUORIX_DEV_DIR", machine.dev());
    shell.set("QUORIX_SYS_DIR", machine.sys());
    shell.map(2, device.devicePath());
    shell.map(5, shell.missingPath().toStdString());

    const Run run = shell.run({QStringLiteral("ports")});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // COM1 to COM8 take the first eight lines, so the heading comes ninth.
    QVERIFY(lines.size() > 8);  // the COM names first, then every device present
    QCOMPARE(lines[8], QStringLiteral("Serial devices present:"));
    // COM1 is given to the adapter automatically, shown with its maker, product and serial number.
    QCOMPARE(lines[0], QStringLiteral("COM1  ") + machine.dev(QStringLiteral("ttyUSB0"))
                           + QStringLiteral("  FTDI FT232R USB UART, serial A1B2C3"));
    QCOMPARE(lines[1], QStringLiteral("COM2  ") + QString::fromStdString(device.devicePath()));
    QCOMPARE(lines[2], QStringLiteral("COM3  (no device)"));
    // A mapped path that does not exist is listed as missing.
    QCOMPARE(lines[4], QStringLiteral("COM5  ") + shell.missingPath() + "  (missing)");

    const QJsonArray ports = jsonOf(shell.run({"ports", "--json"}))
                                 .value(QStringLiteral("ports")).toArray();
    // JSON lists the eight COM names, with COM5 not present.
    QCOMPARE(ports.size(), 8);
    QCOMPARE(ports[0].toObject().value(QStringLiteral("description")).toString(),
             QStringLiteral("FTDI FT232R USB UART, serial A1B2C3"));
    QVERIFY(ports[1].toObject().value(QStringLiteral("present")).toBool());
    QVERIFY(!ports[4].toObject().value(QStringLiteral("present")).toBool());
}

namespace {

// The shell sees the scratch machine's devices, processes and udev rules only.
void useMachine(Shell& shell, const ScratchMachine& machine)
{
    // Points every root the tool reads at the scratch machine: devices, sysfs, processes, etc and
    // usr/lib.
    shell.set("QUORIX_DEV_DIR", machine.dev());
    shell.set("QUORIX_SYS_DIR", machine.sys());
    shell.set("QUORIX_PROC_DIR", machine.proc());
    shell.set("QUORIX_ETC_DIR", machine.etc());
    shell.set("QUORIX_USR_LIB_DIR", machine.usrLib());
}

QJsonObject deviceAt(const QJsonArray& devices, const QString& path)
{
    // The first device with that path; an empty object when none has it.
    for (const QJsonValue& device : devices) {
        if (device.toObject().value(QStringLiteral("path")).toString() == path)
            return device.toObject();
    }
    return {};
}

}  // namespace

// The console, a USB adapter with its by-id name, and a simulated device mapped to COM2 that
// cat holds: every one listed with what is known of it, then the COM names with no device.
void TestCli::portsListEveryDevice()
{
    // The console, a USB adapter with a by-id link, and the simulated device held by cat and
    // mapped to COM2; the listing must match as a whole, then the JSON facts of each device.
    SimDevice device;
    QVERIFY(device.start());
    ScratchMachine machine;
    QVERIFY(machine.addNode("ttyS0") && machine.setUartType("ttyS0", 4)
            && machine.setActiveConsoles("ttyS0 tty0"));
    QVERIFY(machine.addNode("ttyUSB0"));
    QVERIFY(machine.addUsbAdapter("ttyUSB0", "0403", "6001", "FTDI", "FT232R USB UART", "A1B2C3"));
    const QString byId = "serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0";
    QVERIFY(machine.addLink(byId, "../../ttyUSB0"));
    const QString sim = QString::fromStdString(device.devicePath());
    CatHolder cat(device.devicePath());
    QVERIFY(cat.holding());
    Shell shell;
    useMachine(shell, machine);
    shell.map(2, device.devicePath());

    const Run run = shell.run({QStringLiteral("ports")});
    QCOMPARE(run.exitCode, 0);
    const QString usb = machine.dev("ttyUSB0");
    // Everything after the heading, to the end of the output.
    const QString devices = run.out.section("\nSerial devices present:\n", 1);
    QCOMPARE(devices,
             machine.dev("ttyS0") + "  console  free  Built-in serial port\n"
                 "    the kernel's console: never numbered as a COM name\n"
                 + usb + "  COM1  free  FTDI FT232R USB UART, serial A1B2C3\n"
                 "    by-id: " + machine.dev(byId) + "\n"
                 "    USB: 0403:6001, serial number A1B2C3\n"
                 + sim + QStringLiteral("  COM2  in use by cat (process %1)\n").arg(cat.pid())
                 + "\nCOM names with no device: COM3 COM4 COM5 COM6 COM7 COM8\n");

    const QJsonObject json = jsonOf(shell.run({"ports", "--json"}));
    const QJsonArray listed = json.value("devices").toArray();
    // Three devices: the console, the adapter and the simulated device.
    QCOMPARE(listed.size(), 3);
    const QJsonObject adapter = deviceAt(listed, usb);
    QCOMPARE(adapter.value("byId").toString(), machine.dev(byId));
    QCOMPARE(adapter.value("usbId").toString(), QStringLiteral("0403:6001"));
    QCOMPARE(adapter.value("serialNumber").toString(), QStringLiteral("A1B2C3"));
    QCOMPARE(adapter.value("comNames").toArray(), QJsonArray{"COM1"});
    QVERIFY(!adapter.value("busy").toBool() && !adapter.value("console").toBool());
    QVERIFY(deviceAt(listed, machine.dev("ttyS0")).value("console").toBool());
    const QJsonObject held = deviceAt(listed, sim);
    QVERIFY(held.value("busy").toBool());
    QCOMPARE(held.value("users")[0].toObject().value("program").toString(), QStringLiteral("cat"));
    QCOMPARE(held.value("users")[0].toObject().value("pid").toInt(), cat.pid());
    // COM3 to COM8 have no device: six names.
    QCOMPARE(json.value("comNamesWithoutDevice").toArray().size(), 6);
    // With no taker found, likelyTaker is null.
    QVERIFY(json.value("likelyTaker").isNull());
    QCOMPARE(json.value("ports").toArray().size(), 8);  // the COM names as before
}

// COM9 and above are listed where the environment or [Ports] gives them a device, in order,
// each with where its mapping comes from; COM1 to COM8 read as before.
void TestCli::portsListMappedNamesBeyondTheWindowList()
{
    // Maps COM9 through the environment and COM12, COM256 and COM257 through [Ports], with COM2
    // set to a missing path, and checks the listing and the JSON.
    SimDevice device;
    QVERIFY(device.start());
    const QString sim = QString::fromStdString(device.devicePath());
    Shell shell;
    // com12 in lower case is accepted; COM257 lies beyond the range and is not listed.
    QVERIFY(shell.writeSettings(shell.home(), "[Ports]\nCOM256=" + shell.missingPath().toUtf8()
                                                  + "\ncom12=" + sim.toUtf8()
                                                  + "\nCOM257=/dev/ttyUSB9\n"));
    shell.map(9, device.devicePath());
    shell.map(2, shell.missingPath().toStdString());

    const Run run = shell.run({QStringLiteral("ports")});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines =
        run.out.section("\nSerial devices present", 0, 0).split(u'\n', Qt::SkipEmptyParts);
    // COM1 to COM8, then COM9, COM12 and COM256, in number order: eleven lines.
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines[1], "COM2  " + shell.missingPath() + "  (missing)");
    QCOMPARE(lines[7], QStringLiteral("COM8  (no device)"));
    QCOMPARE(lines[8], "COM9  " + sim + "  (set by QUORIX_COM9)");
    QCOMPARE(lines[9], "COM12  " + sim + "  (assigned in the settings file)");
    QCOMPARE(lines[10],
             "COM256  " + shell.missingPath() + "  (missing)  (assigned in the settings file)");
    // The device line joins both COM names that reach it with a comma.
    QVERIFY2(run.out.contains("\n" + sim + "  COM9,COM12  free\n"), qPrintable(run.out));
    // COM names mapped to missing paths count as having no device, so COM2 and COM256 appear in
    // this list; COM1 has no adapter here.
    QVERIFY2(run.out.endsWith("\nCOM names with no device: COM1 COM2 COM3 COM4 COM5 COM6 COM7 "
                              "COM8 COM256\n"),
             qPrintable(run.out));

    const QJsonObject json = jsonOf(shell.run({"ports", "--json"}));
    const QJsonArray ports = json.value("ports").toArray();
    QCOMPARE(ports.size(), 11);
    QStringList names;
    QStringList mappings;
    for (const QJsonValue& port : ports) {
        names << port.toObject().value("port").toString();
        mappings << port.toObject().value("mapping").toString();
    }
    QCOMPARE(names, QStringList({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8",
                                 "COM9", "COM12", "COM256"}));
    // COM1 is automatic and COM2 comes from the environment.
    QCOMPARE(mappings.mid(0, 2), QStringList({"automatic", "environment"}));
    QCOMPARE(mappings.mid(8), QStringList({"environment", "settingsFile", "settingsFile"}));
    QCOMPARE(ports[9].toObject().value("device").toString(), sim);
    QVERIFY(ports[9].toObject().value("present").toBool());
    QVERIFY(!ports[10].toObject().value("present").toBool());
    QCOMPARE(deviceAt(json.value("devices").toArray(), sim).value("comNames").toArray(),
             QJsonArray({"COM9", "COM12"}));
    QCOMPARE(json.value("comNamesWithoutDevice").toArray().last().toString(), "COM256");

    // What the listing shows, send takes.
    const Run send = shell.run({QStringLiteral("remove-errors"), QStringLiteral("--port"),
                                QStringLiteral("COM12")});
    QCOMPARE(send.exitCode, 0);
    QCOMPARE(device.receivedLines(), Lines{"rf\r\n"});
}

// A CH340 without its tty while brltty runs: the listing ends with the taker and its fix.
void TestCli::portsNameTheLikelyTaker()
{
    // An adapter bound to usbfs with no tty and brltty running: the listing ends with the
    // explanation and its mask command, and JSON names the service and the adapter.
    ScratchMachine machine;
    QVERIFY(machine.addUsbSerial("1-3", "1a86:7523", "usbfs", {}));
    QVERIFY(machine.addProcess(733, "brltty"));
    Shell shell;
    useMachine(shell, machine);

    const Run run = shell.run({QStringLiteral("ports")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.endsWith("\nThe USB serial adapter 1a86:7523 is plugged in but has no serial "
                              "device: the braille display service brltty has most likely taken "
                              "it.\nTo free it, run\n"
                              "    sudo systemctl mask brltty-udev.service brltty.service\n"
                              "then unplug the adapter and plug it in again (or remove the "
                              "package brltty).\n"),
             qPrintable(run.out));
    const QJsonObject taker =
        jsonOf(shell.run({"ports", "--json"})).value("likelyTaker").toObject();
    QCOMPARE(taker.value("service").toString(), QStringLiteral("brltty"));
    QCOMPARE(taker.value("adapters")[0].toObject().value("usbId").toString(),
             QStringLiteral("1a86:7523"));
}

// The cause stays one line as before; the taker of a plugged-in adapter follows on its own.
void TestCli::openFailureNamesTheTaker()
{
    // A missing port with an adapter that has a driver but no tty while ModemManager runs: the
    // cause line comes first, then a second line names the taker and the wait.
    ScratchMachine machine;
    QVERIFY(machine.addUsbSerial("1-3", "10c4:ea60", "cp210x", {}));
    QVERIFY(machine.addProcess(88, "ModemManager"));
    Shell shell;
    useMachine(shell, machine);
    const QString port = shell.missingPath();

    const Run run = shell.run({"remove-errors", "--port", port});

    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.err, "quorix-cli: " + port + ": not present (plug the adapter in, or use --port "
                      "with another device)\nquorix-cli: " + port + ": USB serial adapter "
                      "10c4:ea60 has no serial device yet: ModemManager probes new ports for "
                      "about 10 s (wait and try again)\n");
}

// The version line is exact, and the help lists what exit code 4 means.
void TestCli::version()
{
    Shell shell;
    const Run run = shell.run({QStringLiteral("--version")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("quorix-cli 2.0 a\n"));
    const Run help = shell.run({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains(QStringLiteral("  4  a device did not answer")));
}

// Qt Test's entry point without a GUI application, since the tests only start processes and read
// files.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
