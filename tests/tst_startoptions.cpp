/*
 * Tests how the program treats its start options, both inside the test process and as a separate
 * process. ApplyStartOptions is applied to a shown Quorix window to set a port index and load a
 * settings file, and the page contents and any messages are then checked. programAnswers runs the
 * built program through runQuorix, with an environment that has no display unless the offscreen
 * platform is added, and matches the exit code and parts of the output. displayAvailable sets the
 * display variables through ScopedEnv, builds an argv and checks what DisplayAvailable decides.
 */
#include "config_record.h"
#include "display_available.h"
#include "quorix.h"
#include "start_options.h"
#include "tabform1.h"
#include "tabform2.h"
#include "tabform3.h"
#include "tabform4.h"
#include "test_support.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <vector>

class TestStartOptions : public QObject {
    Q_OBJECT
private slots:
    void fileAndPortAtStart();
    void missingFileAtStartAsksAsOpenDoes();
    void programAnswers_data();
    void programAnswers();
    void displayAvailable_data();
    void displayAvailable();
};

namespace {

// Result of one child run. The defaults -1 and CrashExit stay in place when the run times out, so
// a hung program fails the NormalExit comparison rather than passing by accident.
struct Run {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

// The program run as a technician would, with the environment given and no other.
Run runQuorix(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUORIX_PATH), arguments);
    Run run;
    // Waits up to 20 seconds. On a timeout the process is killed and waited for, so the QProcess
    // is not destroyed while its child still runs, and the default Run is returned.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.status = process.exitStatus();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Starts from an empty environment, so DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM from the
// test's own environment never reach the child. Only PATH is copied. HOME and XDG_CONFIG_HOME
// point into the sandbox, and LC_ALL is fixed so the output text does not vary with the machine.
QProcessEnvironment shellWithoutDisplay(const SettingsSandbox& sandbox)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), sandbox.configHome());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox.configHome());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

// The pointers point into the buffers of storage, so storage must outlive the result and must not
// change while it is in use. The trailing nullptr ends the list as C's argv does, and it is not
// counted in argc.
std::vector<char*> argvOf(std::vector<QByteArray>& storage)
{
    std::vector<char*> argv;
    for (QByteArray& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

void TestStartOptions::fileAndPortAtStart()
{
    SettingsSandbox sandbox;
    RecordingMessages messages;
    // Clears the global config record before the window exists, so values left by another test
    // cannot show up on the pages.
    TheConfigRecord() = {};
    Quorix window(messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Port index 4 is the fifth list entry (COM5), and the file path is given with its extension.
    ApplyStartOptions(window, {4, QStringLiteral(QUORIX_TEST_DATA "/full_crlf.qxc")});

    QCOMPARE(window.serialPage().GetComIndex(), 4);
    // QTRY_COMPARE keeps the event loop running until the file's values appear, so loading may
    // finish after ApplyStartOptions returns.
    QTRY_COMPARE(window.comparatorsPage().GetThresholdText(Comparator1Upper),
                 QStringLiteral("80.50"));
    QCOMPARE(window.comparatorsPage().GetThresholdText(Comparator2Lower),
             QStringLiteral("-20.25"));
    QCOMPARE(window.offsetPage().GetOffset(1), -12);
    QCOMPARE(window.offsetPage().GetOffset(2), 7);
    QVERIFY(window.errorPage().GetErrorEnabled());
    QVERIFY(!window.errorPage().GetErrorMemory());
    QCOMPARE(window.errorPage().GetCycleText(), QStringLiteral("30"));
    // A successful load must stay silent.
    QCOMPARE(messages.count(), 0);
}

void TestStartOptions::missingFileAtStartAsksAsOpenDoes()
{
    SettingsSandbox sandbox;
    // Every prompt is answered No.
    RecordingMessages messages(MessageAnswer::No);
    Quorix window(messages);
    window.show();
    const int stored = window.serialPage().GetComIndex();
    const QString missing = sandbox.configHome() + QStringLiteral("/nowhere");

    // With -1 as the port, the stored selection is expected to remain.
    ApplyStartOptions(window, {-1, missing});

    QTRY_COMPARE(messages.count(), 1);
    QCOMPARE(messages.last().title, std::string("Info"));
    // The message adds ".qxc" to the name it was given and puts the reason after a blank line,
    // with CRLF line breaks.
    QCOMPARE(messages.last().text, "Can't open \"" + missing.toStdString()
                                       + ".qxc\"!\r\n\r\nNo such file or directory");
    QCOMPARE(window.serialPage().GetComIndex(), stored);
}

void TestStartOptions::programAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // a part of standard output
    QTest::addColumn<QString>("err");  // a part of standard error
    const QStringList version{QStringLiteral("--version")};
    const QStringList help{QStringLiteral("--help")};
    // Version and help work with or without a display. Without a display, help points to
    // quorix-cli, no arguments exits with 1, an unknown option exits with 2, and COM9 is rejected
    // because only COM1 to COM8 are accepted.
    QTest::newRow("version") << version << true << 0 << "quorix 2.0 a\n" << "";
    QTest::newRow("version without display") << version << false << 0 << "quorix 2.0 a\n" << "";
    QTest::newRow("help") << help << true << 0 << "--port <COMn>" << "";
    QTest::newRow("help without display") << help << false << 0 << "quorix-cli" << "";
    QTest::newRow("no display") << QStringList() << false << 1 << ""
                                << "use quorix-cli (quorix-cli --help)\n";
    QTest::newRow("unknown option without display")
        << QStringList{QStringLiteral("--frobnicate")} << false << 2 << "" << "frobnicate";
    QTest::newRow("file without display") << QStringList{QStringLiteral("a.qxc")} << false << 1
                                          << "" << "quorix-cli";
    QTest::newRow("port not a COM name") << QStringList{QStringLiteral("--port"),
                                                        QStringLiteral("COM9")}
                                         << true << 2 << "" << "COM1 to COM8, not \"COM9\"";
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << true << 2
                                    << "" << "frobnicate";
}

void TestStartOptions::programAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    SettingsSandbox sandbox;
    QProcessEnvironment environment = shellWithoutDisplay(sandbox);
    // The offscreen platform gives the child a display without a screen.
    if (display)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const Run run = runQuorix(arguments, environment);

    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, exitCode);
    // contains with an empty string is always true, so an empty expected text places no check on
    // that stream.
    QVERIFY2(run.out.contains(out), qPrintable(run.out));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // Exit code 1 without a display must give exactly one line on standard error.
    if (!display && exitCode == 1)
        QCOMPARE(run.err.count(u'\n'), 1);  // one line
}

void TestStartOptions::displayAvailable_data()
{
    QTest::addColumn<QByteArray>("platformVariable");
    QTest::addColumn<QByteArray>("platformArgument");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<bool>("available");
    // Expectations: with nothing set, or with xcb or wayland asked for without the matching
    // variable, there is no display. An unreachable local X display (":97") also counts as none,
    // while a remote one ("bench-pc:0") or a WAYLAND_DISPLAY name is left to Qt and counts as
    // available.
    QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray() << QByteArray()
                             << false;
    QTest::newRow("offscreen") << QByteArray("offscreen") << QByteArray() << QByteArray()
                               << QByteArray() << true;
    QTest::newRow("offscreen argument") << QByteArray() << QByteArray("offscreen")
                                        << QByteArray() << QByteArray() << true;
    QTest::newRow("X display gone") << QByteArray() << QByteArray() << QByteArray(":97")
                                    << QByteArray() << false;
    QTest::newRow("X asked, none") << QByteArray("xcb") << QByteArray() << QByteArray()
                                   << QByteArray() << false;
    QTest::newRow("remote X left to Qt") << QByteArray() << QByteArray()
                                         << QByteArray("bench-pc:0") << QByteArray() << true;
    QTest::newRow("Wayland") << QByteArray() << QByteArray() << QByteArray()
                             << QByteArray("wayland-0") << true;
    QTest::newRow("Wayland asked, none") << QByteArray("wayland") << QByteArray()
                                         << QByteArray() << QByteArray() << false;
}

void TestStartOptions::displayAvailable()
{
    QFETCH(QByteArray, platformVariable);
    QFETCH(QByteArray, platformArgument);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(bool, available);
    ScopedEnv platformScope("QT_QPA_PLATFORM", platformVariable);
    ScopedEnv displayScope("DISPLAY", display);
    ScopedEnv waylandScope("WAYLAND_DISPLAY", wayland);
    // The first entry is the program name. "-platform" and its value are added only when a row
    // gives one.
    std::vector<QByteArray> storage{"quorix"};
    if (!platformArgument.isEmpty())
        storage.insert(storage.end(), {"-platform", platformArgument});
    std::vector<char*> argv = argvOf(storage);

    // argc is the size of storage, which leaves out the terminating nullptr.
    QCOMPARE(DisplayAvailable(int(storage.size()), argv.data()), available);
}

QTEST_MAIN(TestStartOptions)
#include "tst_startoptions.moc"
