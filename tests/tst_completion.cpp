// The bash completion of quorix-cli, run by bash itself over a scratch folder of files, devices
// and a settings file, as a shell does when Tab is pressed.
#include "run_program.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each data row gives the words typed after quorix-cli. offered() runs the completion function in
// a child bash, and the sorted replies must match the row's sorted list exactly.
class TestCompletion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void completes_data();
    void completes();
    void registersForTheProgram();

private:
    // What bash offers for the command line, the last word being the one completed.
    QStringList offered(const QStringList& words) const;
    // Creates any missing parent folders under scratch first, so nested names need no separate
    // mkdir. Returns false when the file cannot be opened or not every byte is written. An empty
    // text makes an empty file.
    bool makeFile(const QString& path, const QByteArray& text = {}) const;
    // Lives for the whole run: initTestCase fills it once, and every row reads the same tree.
    QTemporaryDir scratch;
};

bool TestCompletion::makeFile(const QString& path, const QByteArray& text) const
{
    const QString full = scratch.filePath(path);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

void TestCompletion::initTestCase()
{
    QVERIFY(scratch.isValid());
    // The names include a space, an upper-case extension and nested folders for the quoting and
    // descent rows. notes.txt, units.csv and units.jsonl are files the configuration completion
    // must leave out.
    for (const char* name : {"work/a.qxc", "work/Line 2.QXC", "work/notes.txt", "work/units.csv",
                             "work/units.jsonl", "work/sub/b.qxc", "work/log dir/old.log",
                             "work/sims dir/a", "dev/ttyUSB0", "dev/ttyACM3", "dev/ttyS0",
                             "dev/ttyS1", "dev/ttyS2", "dev/serial/by-id/usb-Maker_Cable-if00"})
        QVERIFY(makeFile(QString::fromLatin1(name)));
    // UARTs are behind ttyS0 and ttyS2; ttyS0 is the kernel's console.
    QVERIFY(makeFile("sys/class/tty/ttyS0/type", "4\n"));
    // With type 0, ttyS1 is absent from every expected device list.
    QVERIFY(makeFile("sys/class/tty/ttyS1/type", "0\n"));
    QVERIFY(makeFile("sys/class/tty/ttyS2/type", "4\n"));
    // ttyS0 is the first name on the active line, and the console row expects it to be dropped
    // from the devices.
    QVERIFY(makeFile("sys/class/tty/console/active", "ttyS0 tty0\n"));
    // Of these keys only com12 appears in the expected names, though it is written in lower case.
    // The commented COM13, the empty COM15, COM257, COM012 and COM14 under [Other] are all left
    // out. COM3 appears anyway, as one of COM1 to COM8.
    QVERIFY(makeFile("config/Hallestad/Morvalo.ini",
                     "[Ports]\ncom12=/dev/ttyUSB0\n; COM13=/dev/ttyUSB1\nCOM3=\nCOM15=\n"
                     "COM257=/dev/ttyUSB2\nCOM012=/x\n[Other]\nCOM14=x\n"));
}

QStringList TestCompletion::offered(const QStringList& words) const
{
    // Each word is wrapped in single quotes, and any quote inside it is written as '\'' so bash
    // keeps it as one literal word. For example, it's becomes 'it'\''s'.
    QStringList quoted;
    for (const QString& word : words)
        quoted << QStringLiteral("'") + QString(word).replace("'", "'\\''") + "'";
    // COMP_CWORD points at the last array element, so the last word given is the one completed. An
    // empty last word becomes '' and still counts as an element.
    const QString script =
        QStringLiteral("source '%1' && COMP_WORDS=(quorix-cli %2) && "
                       "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _quorix_cli && "
                       "printf '%s\\n' \"${COMPREPLY[@]}\"")
            .arg(QStringLiteral(QUORIX_COMPLETION), quoted.join(' '));
    // The device, sys and config folders all point into scratch, so completion sees only the files
    // made in initTestCase.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUORIX_DEV_DIR", scratch.filePath("dev"));
    environment.insert("QUORIX_SYS_DIR", scratch.filePath("sys"));
    environment.insert("XDG_CONFIG_HOME", scratch.filePath("config"));
    // QUORIX_COM9 adds COM9 to the expected names. QUORIX_COM300 is above COM256 and QUORIX_COM16
    // is empty, and neither name appears in any expected list.
    environment.insert("QUORIX_COM9", "/dev/ttyACM3");
    environment.insert("QUORIX_COM300", "/dev/ttyACM3");
    environment.insert("QUORIX_COM16", "");
    const QString folder = QDir::currentPath();
    // bash inherits the working folder, so bare file names complete against work/. The old folder
    // is put back before any check, so later code is not affected.
    QDir::setCurrent(scratch.filePath("work"));
    const ProgramRun run = runProgram("bash", {"--norc", "-c", script}, environment);
    QDir::setCurrent(folder);
    // A failure becomes a one-element list holding bash's error text. It fails the comparison and
    // shows the cause in the QCOMPARE output.
    if (!run.started || run.exitCode != 0 || !run.err.isEmpty())
        return {QStringLiteral("bash failed: ") + run.err};
    // With an empty COMPREPLY, printf still prints one newline, which SkipEmptyParts drops, so no
    // replies give an empty list. Sorting makes the order bash builds irrelevant.
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

void TestCompletion::completes_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("expected");
    // Device rows expect absolute paths under the scratch dev folder, since QUORIX_DEV_DIR points
    // there.
    const QString dev = scratch.filePath("dev");
    // COM1 to COM8, plus COM9 from the environment and COM12 from the settings file. As strings,
    // COM12 sorts between COM1 and COM2.
    const QStringList coms{"COM1", "COM12", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
                           "COM8", "COM9"};
    // ttyS0, the console, and ttyS1, which has no UART, are missing on purpose.
    const QStringList devices{dev + "/serial/by-id/usb-Maker_Cable-if00", dev + "/ttyACM3",
                              dev + "/ttyS2", dev + "/ttyUSB0"};
    QTest::newRow("commands") << QStringList{""}
                              << QStringList{"check", "history", "offset", "ports", "records",
                                             "remove-errors", "run", "send"};
    QTest::newRow("a command begun") << QStringList{"re"}
                                     << QStringList{"records", "remove-errors"};
    QTest::newRow("options before a command")
        << QStringList{"--"} << QStringList{"--help", "--json", "--log", "--version"};
    QTest::newRow("configuration files, folders and standard input")
        << QStringList{"send", ""}
        << QStringList{"-", "Line 2.QXC", "a.qxc", "log dir", "sims dir", "sub"};
    QTest::newRow("into a folder") << QStringList{"check", "sub/"} << QStringList{"sub/b.qxc"};
    QTest::newRow("after an option before the command")
        << QStringList{"--json", "check", "a"} << QStringList{"a.qxc"};
    QTest::newRow("send's options")
        << QStringList{"send", "a.qxc", "--"}
        << QStringList{"--help", "--json", "--log", "--port", "--record", "--records-server",
                       "--unit", "--with-offsets"};
    QTest::newRow("ports: COM names, mapped ones, devices")
        << QStringList{"send", "a.qxc", "--port", ""} << coms + devices;
    QTest::newRow("COM names begun") << QStringList{"remove-errors", "--port", "COM1"}
                                     << QStringList{"COM1", "COM12"};
    QTest::newRow("a device path begun") << QStringList{"send", "a.qxc", "--port", dev + "/tty"}
                                         << QStringList{dev + "/ttyACM3", dev + "/ttyS2",
                                                        dev + "/ttyUSB0"};
    QTest::newRow("not the kernel's console")
        << QStringList{"send", "a.qxc", "--port", dev + "/ttyS"} << QStringList{dev + "/ttyS2"};
    // No offered name begins with COM25, so the reply is empty.
    QTest::newRow("COM names end at COM256")
        << QStringList{"send", "a.qxc", "--port", "COM25"} << QStringList{};
    QTest::newRow("COM names mapped in the environment")
        << QStringList{"send", "a.qxc", "--port", "COM9"} << QStringList{"COM9"};
    QTest::newRow("a port folder with a space")
        << QStringList{"send", "a.qxc", "--port", "sims"} << QStringList{"sims dir"};
    QTest::newRow("into a port folder with a space")
        << QStringList{"send", "a.qxc", "--port", "sims dir/"} << QStringList{"sims dir/a"};
    QTest::newRow("from here into a port folder with a space")
        << QStringList{"send", "a.qxc", "--port", "./sims"} << QStringList{"./sims dir"};
    QTest::newRow("a log folder with a space")
        << QStringList{"send", "a.qxc", "--log", "log"} << QStringList{"log dir"};
    QTest::newRow("into a log folder with a space")
        << QStringList{"remove-errors", "--log", "log dir/"} << QStringList{"log dir/old.log"};
    QTest::newRow("run's options, no --json")
        << QStringList{"run", "a.qxc", "--"}
        << QStringList{"--help", "--log", "--port", "--record", "--records-server",
                       "--with-offsets"};
    // The earlier --port value does not narrow the second one: COM1 still gives both COM1 and
    // COM12.
    QTest::newRow("a second port") << QStringList{"send", "a.qxc", "--port", "COM2", "--port",
                                                  "COM1"}
                                   << QStringList{"COM1", "COM12"};
    QTest::newRow("offsets") << QStringList{"offset", ""}
                             << QStringList{"receiver", "transmitter"};
    QTest::newRow("records: csv and jsonl")
        << QStringList{"run", "a.qxc", "--record", "u"} << QStringList{"units.csv", "units.jsonl"};
    QTest::newRow("a unit label is free text")
        << QStringList{"send", "a.qxc", "--unit", ""} << QStringList{};
    QTest::newRow("no second file") << QStringList{"check", "a.qxc", ""}
                                    << QStringList{"--json", "--with-offsets"};
    QTest::newRow("history's options")
        << QStringList{"history", "SN-1", "--"}
        << QStringList{"--help", "--json", "--records-server"};
    QTest::newRow("a unit's label to look up is free text")
        << QStringList{"history", ""} << QStringList{};
    QTest::newRow("what records does") << QStringList{"records", ""}
                                       << QStringList{"init-server", "status", "sync", "yield"};
    QTest::newRow("records' options")
        << QStringList{"records", "--"}
        << QStringList{"--bench", "--csv", "--help", "--outcome", "--records-server", "--since"};
    QTest::newRow("records yield's options")
        << QStringList{"records", "--json", "yield", "--"}
        << QStringList{"--bench", "--help", "--json", "--records-server", "--since"};
    QTest::newRow("records status's options")
        << QStringList{"records", "status", "--"}
        << QStringList{"--help", "--json", "--records-server"};
    QTest::newRow("records sync's options") << QStringList{"records", "sync", "--"}
                                            << QStringList{"--help", "--records-server"};
    QTest::newRow("the server's URL is free text")
        << QStringList{"records", "init-server", ""} << QStringList{};
    // b2 is taken as --bench's value, so y completes as something records does and not as an
    // option value.
    QTest::newRow("after a filter's value, what records does")
        << QStringList{"records", "--bench", "b2", "y"} << QStringList{"yield"};
    // Each reply carries a backslash before its spaces, so bash inserts it as one word.
    QTest::newRow("outcomes, quoted for the shell")
        << QStringList{"records", "--outcome", ""}
        << QStringList{"device\\ gone", "done", "no\\ answer", "not\\ opened", "refused",
                       "stopped\\ by\\ SIGHUP", "stopped\\ by\\ SIGINT",
                       "stopped\\ by\\ SIGTERM"};
    QTest::newRow("an outcome begun") << QStringList{"records", "--outcome", "no"}
                                      << QStringList{"no\\ answer", "not\\ opened"};
}

void TestCompletion::completes()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, expected);
    // Rows may list names in any order, because both sides are sorted before comparing.
    expected.sort();
    QCOMPARE(offered(words), expected);
}

// Sourcing the script must bind _quorix_cli to quorix-cli. complete -p prints that binding in the
// form bash would read back.
void TestCompletion::registersForTheProgram()
{
    const ProgramRun run = runProgram(
        "bash", {"--norc", "-c",
                 QStringLiteral("source '%1' && complete -p quorix-cli").arg(QUORIX_COMPLETION)});
    QCOMPARE(run.out.trimmed(), QStringLiteral("complete -F _quorix_cli quorix-cli"));
}

QTEST_MAIN(TestCompletion)
#include "tst_completion.moc"
