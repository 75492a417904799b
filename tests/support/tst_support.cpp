// The scoped helpers of the test support library.
#include "csv_rows.h"
#include "run_program.h"
#include "test_support.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <optional>
#include <vector>

using CsvTable = std::vector<QStringList>;
// Registers the table type so QTest can use it as a data column.
Q_DECLARE_METATYPE(CsvTable)

class TestSupport : public QObject {
    Q_OBJECT

private slots:
    void recordsMessages();
    void mapsComPortForScope();
    void sandboxesSettings();
    void programEndings_data();
    void programEndings();
    void programEndedBeforeTheWait();
    void launcherSetsTheProgramUp();
    void fencedEnvironment();
    void outputReadLineByLine();
    void csvRows_data();
    void csvRows();
};

void TestSupport::recordsMessages()
{
    // The answer given here is returned until setAnswer changes it.
    RecordingMessages messages(MessageAnswer::No);
    QCOMPARE(messages.count(), 0);
    // last() on an empty record gives an empty message rather than failing.
    QVERIFY(messages.last().title.empty());
    int seenWhileShown = 0;
    // The callback reads the count while a message is shown; seeing 2 after two shows means each
    // message is recorded before the callback runs.
    messages.setWhileShown([&](const UserMessage&) { seenWhileShown = messages.count(); });
    // Calls go through the MessageSink base, the same way the tool's code calls it.
    MessageSink& sink = messages;
    QCOMPARE(sink.show({MessageIcon::Information, MessageButtons::YesNo, "Info", "a"}),
             MessageAnswer::No);
    messages.setAnswer(MessageAnswer::Ok);
    QCOMPARE(sink.show({MessageIcon::Error, MessageButtons::Ok, "Quorix Error", "b"}),
             MessageAnswer::Ok);
    QCOMPARE(messages.count(), 2);
    QCOMPARE(seenWhileShown, 2);
    QCOMPARE(messages.last().text, std::string("b"));
    QCOMPARE(messages.titles(), (std::vector<std::string>{"Info", "Quorix Error"}));
    messages.clear();
    QCOMPARE(messages.count(), 0);
}

void TestSupport::mapsComPortForScope()
{
    // COM3 starts with a value and COM4 starts unset, so both ways of putting the old state back
    // are checked.
    qputenv("QUORIX_COM3", "/dev/before");
    qunsetenv("QUORIX_COM4");
    {
        ScopedComMapping three(3, "/dev/pts/9");
        ScopedComMapping four(4, "/tmp/link");
        QCOMPARE(qgetenv("QUORIX_COM3"), QByteArray("/dev/pts/9"));
        QCOMPARE(qgetenv("QUORIX_COM4"), QByteArray("/tmp/link"));
    }
    QCOMPARE(qgetenv("QUORIX_COM3"), QByteArray("/dev/before"));
    QVERIFY(!qEnvironmentVariableIsSet("QUORIX_COM4"));
    // Removed so later tests do not see the mapping.
    qunsetenv("QUORIX_COM3");
}

void TestSupport::sandboxesSettings()
{
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    QString firstFile;
    // Two rounds show that each sandbox gets its own folder and that QSettings follows the second
    // sandbox after the first is gone.
    for (int round = 0; round < 2; ++round) {
        SettingsSandbox sandbox;
        QVERIFY(sandbox.isValid());
        QCOMPARE(qgetenv("XDG_CONFIG_HOME"), QFile::encodeName(sandbox.configHome()));
        QVERIFY(sandbox.settingsFile().endsWith("/Hallestad/Morvalo.ini"));
        QVERIFY(sandbox.settingsFile() != firstFile);  // a fresh folder every time
        firstFile = sandbox.settingsFile();
        {
            // Kept in its own block so QSettings writes the file when it is destroyed, before the
            // file is read.
            QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Hallestad", "Morvalo");
            QCOMPARE(settings.fileName(), sandbox.settingsFile());
            QVERIFY(!settings.contains("COM"));
            settings.setValue("COM", 2);
        }
        QVERIFY(sandbox.readSettingsFile().contains("COM=2"));
    }
    // After both sandboxes are gone, the variable must be back to what it was.
    QCOMPARE(qgetenv("XDG_CONFIG_HOME"), before);
}

namespace {

const QString Shell = QStringLiteral("/bin/sh");

}  // namespace

void TestSupport::programEndings_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // printf adds no line end, so the captured streams are exactly "out" and "err".
    QTest::newRow("exit status and both streams")
        << Shell << "printf out; printf err >&2; exit 3" << QByteArray() << true << 3 << "out"
        << "err";
    // cat copies "a\nb" and ends only because the input is closed afterwards, so the output is
    // "a\nbend\n"; with the input left open, cat would block until the timeout.
    QTest::newRow("input given, then closed")
        << Shell << "cat; echo end" << QByteArray("a\nb") << true << 0 << "a\nbend\n" << "";
    QTest::newRow("no input: closed at once")
        << Shell << "cat; echo end" << QByteArray() << true << 0 << "end\n" << "";
    // The shell kills itself with SIGTERM, a crash exit: started false and exitCode -2, yet the
    // "x" printed before is kept.
    QTest::newRow("ended by a signal")
        << Shell << "printf x; kill -TERM $$" << QByteArray() << false << -2 << "x" << "";
    // The err column is only a prefix, because the rest is Qt's error text.
    QTest::newRow("no such program")
        << "/nonexistent/program" << "" << QByteArray() << false << -1 << ""
        << "/nonexistent/program: ";
}

void TestSupport::programEndings()
{
    QFETCH(QString, program);
    QFETCH(QString, script);
    QFETCH(QByteArray, input);
    const ProgramLauncher launcher(program);
    // Each script runs as /bin/sh -c script.
    const ProgramRun run = launcher.run({QStringLiteral("-c"), script}, input);
    QTEST(run.started, "started");
    QTEST(run.exitCode, "exitCode");
    QTEST(run.out, "out");
    QFETCH(QString, err);
    QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.startsWith(err), qPrintable(run.err));

    // runProgram has no input and its output is not compared; only how the program ended must
    // match.
    const ProgramRun plain = runProgram(program, {QStringLiteral("-c"), script});
    QTEST(plain.started, "started");
    QTEST(plain.exitCode, "exitCode");
}

// A program that ended while the test did other things still gives its own ending.
void TestSupport::programEndedBeforeTheWait()
{
    QProcess process;
    // Waiting until the program has ended first checks that finishProgram reads the ending of a
    // process that is no longer running instead of treating it as hung.
    ProgramLauncher(Shell).start(process, {QStringLiteral("-c"), QStringLiteral("exit 4")});
    QVERIFY(process.waitForFinished());
    const ProgramRun run = finishProgram(process);
    QVERIFY(run.started);
    QCOMPARE(run.exitCode, 4);
}

void TestSupport::launcherSetsTheProgramUp()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ProgramLauncher launcher(Shell);
    launcher.set(QStringLiteral("GIVEN"), QStringLiteral("given"));
    launcher.workIn(folder.path());
    launcher.runThrough({QStringLiteral("/usr/bin/env"), QStringLiteral("THROUGH=yes")});
    // The child closes its standard input before exec, so the script finds no /proc/$$/fd/0.
    launcher.setUpChild([] { ::close(STDIN_FILENO); });
    const QString script = QStringLiteral(
        "if [ -e /proc/$$/fd/0 ]; then in=open; else in=closed; fi; "
        "echo \"$GIVEN $THROUGH $in $(pwd)\"");
    const QString expected = "given yes closed " + folder.path() + '\n';
    QCOMPARE(launcher.run({QStringLiteral("-c"), script}).out, expected);

    QProcess other;
    launcher.startOther(other, Shell, {QStringLiteral("-c"), script});
    // startOther does not use the wrapper, so THROUGH is empty and two spaces follow "given"; the
    // environment, folder and child set-up still apply.
    QCOMPARE(finishProgram(other).out, "given  closed " + folder.path() + '\n');

    const QString outputFile = folder.filePath(QStringLiteral("out"));
    // From now on standard output goes to the file, so the run's out is empty and the file holds
    // the line.
    launcher.sendOutputTo(outputFile);
    const ProgramRun run = launcher.run({QStringLiteral("-c"), script});
    QCOMPARE(run.out, QString());
    QFile written(outputFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), expected);
}

// Only what the fence lets through reaches the program, whatever the test's own environment.
void TestSupport::fencedEnvironment()
{
    // Set in the test's own environment to show that they do not reach the child.
    qputenv("QUORIX_COM5", "/dev/ttyS9");
    qputenv("DISPLAY", ":7");
    const ProgramLauncher launcher(Shell, FencedEnvironment(QStringLiteral("/fenced")));
    const ProgramRun run = launcher.run(
        {QStringLiteral("-c"), QStringLiteral("echo \"$HOME|$XDG_CONFIG_HOME|$QUORIX_DEV_DIR|"
                                              "$LC_ALL|$QUORIX_COM5|$DISPLAY|$PATH\"")});
    // Unset before the comparison, because a failed QCOMPARE returns from the test at once.
    qunsetenv("QUORIX_COM5");
    qunsetenv("DISPLAY");
    // The two empty fields are QUORIX_COM5 and DISPLAY; PATH must be the test's own.
    QCOMPARE(run.out, "/fenced|/fenced|/fenced|C.UTF-8|||" + qEnvironmentVariable("PATH") + '\n');
}

// Lines as a program answers what it is given, each whole; nothing once it has ended, even a
// last one without a line end.
void TestSupport::outputReadLineByLine()
{
    QProcess process;
    ProgramLauncher(Shell).start(
        process, {QStringLiteral("-c"), QStringLiteral("read a; echo \"got $a\"; printf 'x\ny'")});
    QVERIFY(process.waitForStarted());
    // The write is buffered and goes out while readOutputLine waits.
    process.write("one\n");
    QCOMPARE(readOutputLine(process).value_or("<none>"), QStringLiteral("got one\n"));
    QCOMPARE(readOutputLine(process).value_or("<none>"), QStringLiteral("x\n"));
    // The trailing "y" is never returned: once the program ends, the wait fails and readOutputLine
    // gives nothing.
    QVERIFY(!readOutputLine(process));
    QCOMPARE(finishProgram(process).exitCode, 0);
}

void TestSupport::csvRows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CsvTable>("rows");
    QTest::newRow("nothing") << QByteArray() << CsvTable{};
    // CR LF and LF alone both end a row, and a last row without a line end still counts.
    QTest::newRow("plain fields, CR LF") << QByteArray("a,b\r\nc,d\r\n")
                                         << CsvTable{{"a", "b"}, {"c", "d"}};
    QTest::newRow("LF alone") << QByteArray("a,b\nc\n") << CsvTable{{"a", "b"}, {"c"}};
    QTest::newRow("last row without a line end") << QByteArray("a\r\nb,c")
                                                 << CsvTable{{"a"}, {"b", "c"}};
    QTest::newRow("empty fields") << QByteArray(",,\r\n") << CsvTable{{"", "", ""}};
    QTest::newRow("quoted comma") << QByteArray("\"a,b\",c\r\n") << CsvTable{{"a,b", "c"}};
    // Inside quotes a doubled quote gives one quote, so a field of four quotes is a single quote.
    QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\",\"\"\"\"\r\n")
                                    << CsvTable{{"say \"hi\"", "\""}};
    // Line ends inside quotes stay part of the field instead of ending the row.
    QTest::newRow("line ends in quotes")
        << QByteArray("\"st 1\r\nst 2\",\"x\ny\"\r\nnext\r\n")
        << CsvTable{{"st 1\r\nst 2", "x\ny"}, {"next"}};
    QTest::newRow("all at once") << QByteArray("\"a,\"\"b\"\"\r\n\",z")
                                 << CsvTable{{"a,\"b\"\r\n", "z"}};
    // Multi-byte UTF-8, quoted or not, comes out as the same text decoded.
    QTest::newRow("UTF-8") << QByteArray("\"Gr\xc3\xbc\xc3\x9f\xc3\xa9\",\xc3\xa4\r\n")
                           << CsvTable{{QString::fromUtf8("Gr\xc3\xbc\xc3\x9f\xc3\xa9"),
                                        QString::fromUtf8("\xc3\xa4")}};
}

void TestSupport::csvRows()
{
    QFETCH(QByteArray, bytes);
    QTEST(CsvRows(bytes), "rows");
}

// GUILESS main gives a QCoreApplication, which QProcess and QSettings need and which needs no
// display.
QTEST_GUILESS_MAIN(TestSupport)
#include "tst_support.moc"
