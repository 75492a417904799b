#include "file_lines.h"
#include "rs232.h"
#include "scratch_machine.h"
#include "test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using Lines = std::vector<std::string>;

class TestCli : public QObject {
    Q_OBJECT
private slots:
    void sendGivesTheWindowsLines_data();
    void sendGivesTheWindowsLines();
    void sendStopsAtFirstLineWithoutAnswer_data();
    void sendStopsAtFirstLineWithoutAnswer();
    void portNotOpened_data();
    void portNotOpened();
    void jsonHoldsTheSameFacts();
    void fourPortsOneSilent();
    void singleCommands_data();
    void singleCommands();
    void check_data();
    void check();
    void usageErrors_data();
    void usageErrors();
    void portsListed();
    void version();
};

namespace {

const char* const TimeoutText = "Quorix Timeout: Timeout! Quorix doesn't respond upon "
                                "configuration data.";

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// The command line tool in a shell without a display, its settings and serial devices fenced
// off, COM numbers mapped only as the test says.
class Shell {
public:
    Shell()
    {
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        environment.insert(QStringLiteral("HOME"), scratch.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.path());
        environment.insert(QStringLiteral("QUORIX_DEV_DIR"), scratch.path());
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    }
    void map(int comNumber, const std::string& path)
    {
        environment.insert(QStringLiteral("QUORIX_COM%1").arg(comNumber),
                           QString::fromStdString(path));
    }
    void set(const char* name, const QString& value)
    {
        environment.insert(QLatin1String(name), value);
    }
    QString missingPath() const { return scratch.filePath(QStringLiteral("missing")); }

    Run run(const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUORIX_CLI_PATH), arguments);
        Run result;
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

private:
    QTemporaryDir scratch;
    QProcessEnvironment environment;
};

QString dataFile(const char* name)
{
    return QStringLiteral(QUORIX_TEST_DATA "/") + QLatin1String(name);
}

QJsonObject jsonOf(const Run& run)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON (%s): %s", qPrintable(error.errorString()), qPrintable(run.out));
    return document.object();
}

Lines sentIn(const QJsonObject& port)
{
    Lines lines;
    for (const QJsonValue exchange : port.value(QStringLiteral("exchanges")).toArray())
        lines.push_back(exchange.toObject().value(QStringLiteral("sent")).toString().toStdString()
                        + "\r\n");
    return lines;
}

}  // namespace

void TestCli::sendGivesTheWindowsLines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QString>("refusal");
    for (const FileLines& row : fileLinesTable())
        QTest::newRow(row.row) << dataFile(row.file) << row.lines
                               << QString::fromStdString(row.refusal).trimmed();
}

void TestCli::sendGivesTheWindowsLines()
{
    QFETCH(QString, file);
    QFETCH(Lines, lines);
    QFETCH(QString, refusal);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    shell.map(2, device.devicePath());

    const Run run = shell.run({QStringLiteral("send"), file, QStringLiteral("--port"),
                               QStringLiteral("COM2")});

    QCOMPARE(device.receivedLines(), lines);
    QCOMPARE(run.exitCode, refusal.isEmpty() ? 0 : 1);
    if (refusal.isEmpty()) {
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out.count(QStringLiteral("-> \"OK\" (")), qsizetype(lines.size()));
        QVERIFY2(run.out.endsWith(QStringLiteral("): done\n")), qPrintable(run.out));
    } else {
        QCOMPARE(run.err, QStringLiteral("quorix-cli: Quorix Error: ") + refusal + u'\n');
        QCOMPARE(run.out, QString());
    }
}

void TestCli::sendStopsAtFirstLineWithoutAnswer_data()
{
    QTest::addColumn<SimOptions>("options");
    QTest::addColumn<int>("received");
    QTest::addColumn<QString>("outcome");
    SimOptions silent;
    silent.silent = true;
    QTest::newRow("silent") << silent << 1 << "no answer";
    SimOptions fromThird;
    fromThird.silentFromLine = 3;
    QTest::newRow("silent from the third line") << fromThird << 3 << "no answer";
    SimOptions hangUp;
    hangUp.hangUpAfterLines = 2;
    QTest::newRow("hangs up on the second line") << hangUp << 2 << "device gone";
}

void TestCli::sendStopsAtFirstLineWithoutAnswer()
{
    QFETCH(SimOptions, options);
    QFETCH(int, received);
    QFETCH(QString, outcome);
    SimDevice device(options);
    QVERIFY(device.start());
    Shell shell;
    shell.map(2, device.devicePath());

    const Run run = shell.run({QStringLiteral("send"), dataFile("start.qxc"),
                               QStringLiteral("--port"), QStringLiteral("COM2")});

    QCOMPARE(run.exitCode, 4);
    QCOMPARE(int(device.receivedLines().size()), received);
    QCOMPARE(run.err, QStringLiteral("quorix-cli: COM2: ") + TimeoutText + u'\n');
    QVERIFY2(run.out.contains(QStringLiteral("-> ") + outcome + QStringLiteral(" (")),
             qPrintable(run.out));
    QVERIFY(run.out.endsWith(QStringLiteral("): stopped: no answer\n")));
}

void TestCli::portNotOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");  // a part of the cause
    QTest::newRow("busy") << "busy" << "is in use by another program";
    QTest::newRow("missing") << "missing" << "missing: No such file or directory";
    QTest::newRow("mapped to nothing") << "unmapped" << "no serial device is assigned to COM2";
    QTest::newRow("missing path") << "path" << "missing: No such file or directory";
}

void TestCli::portNotOpened()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    QString port = QStringLiteral("COM2");
    Rs232Class holder;
    if (kind == u"busy") {
        shell.map(2, device.devicePath());
        holder.SetDevicePath(device.devicePath());
        QVERIFY(holder.Open());
    } else if (kind == u"missing") {
        shell.map(2, shell.missingPath().toStdString());
    } else if (kind == u"path") {
        port = shell.missingPath();
    }

    const Run run = shell.run({QStringLiteral("send"), dataFile("start.qxc"),
                               QStringLiteral("--port"), port});

    QCOMPARE(run.exitCode, 3);
    QVERIFY(device.receivedLines().empty());
    QVERIFY2(run.err.contains(QStringLiteral("Quorix Error: Couldn't open ") + port),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(cause), qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral(": not opened: ")), qPrintable(run.out));
    QVERIFY(run.out.endsWith(QStringLiteral("port not opened\n")));
}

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
    QCOMPARE(device.receivedLines().back(), std::string("sc 2 7\r\n"));
    for (const QJsonValue exchange : port.value(QStringLiteral("exchanges")).toArray()) {
        QCOMPARE(exchange.toObject().value(QStringLiteral("answer")).toString(),
                 QStringLiteral("OK"));
        QVERIFY(exchange.toObject().value(QStringLiteral("ms")).toDouble(-1) >= 0);
    }
    QCOMPARE(device.state().receiverOffset, -12);
}

void TestCli::fourPortsOneSilent()
{
    std::vector<std::unique_ptr<SimDevice>> devices;
    Shell shell;
    QStringList arguments{QStringLiteral("send"), dataFile("start.qxc"), QStringLiteral("--json")};
    for (int number = 1; number <= 4; ++number) {
        SimOptions options;
        options.silent = number == 3;
        options.baud = 19200;
        devices.push_back(std::make_unique<SimDevice>(options));
        QVERIFY(devices.back()->start());
        shell.map(number, devices.back()->devicePath());
        arguments << QStringLiteral("--port") << QStringLiteral("COM%1").arg(number);
    }

    const Run run = shell.run(arguments);

    QCOMPARE(run.exitCode, 4);
    const QJsonArray ports = jsonOf(run).value(QStringLiteral("ports")).toArray();
    QCOMPARE(ports.size(), 4);
    for (int index = 0; index < 4; ++index) {
        const QJsonObject port = ports[index].toObject();
        QCOMPARE(port.value(QStringLiteral("port")).toString(),
                 QStringLiteral("COM%1").arg(index + 1));
        const bool silent = index == 2;
        QCOMPARE(port.value(QStringLiteral("result")).toString(),
                 silent ? QStringLiteral("stopped: no answer") : QStringLiteral("done"));
        QCOMPARE(devices[index]->receivedLines().size(), silent ? 1u : 7u);
        QCOMPARE(sentIn(port), devices[index]->receivedLines());
    }
    QCOMPARE(run.err, QStringLiteral("quorix-cli: COM3: ") + TimeoutText + u'\n');
}

void TestCli::singleCommands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("receiver offset") << QStringList{"offset", "receiver", "5"} << 0
                                     << Lines{"sc 1 5\r\n"};
    QTest::newRow("transmitter offset at its limit")
        << QStringList{"offset", "transmitter", "-127"} << 0 << Lines{"sc 2 -127\r\n"};
    QTest::newRow("offset with a plus") << QStringList{"offset", "receiver", "+12"} << 0
                                        << Lines{"sc 1 12\r\n"};
    QTest::newRow("offset beyond the limit") << QStringList{"offset", "receiver", "128"} << 1
                                             << Lines{};
    QTest::newRow("offset not a number") << QStringList{"offset", "transmitter", "4x"} << 1
                                         << Lines{};
    QTest::newRow("remove errors") << QStringList{"remove-errors"} << 0 << Lines{"rf\r\n"};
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
    QCOMPARE(run.err.isEmpty(), exitCode == 0);
    QCOMPARE(run.out.count(QStringLiteral("-> \"OK\"")), qsizetype(lines.size()));
}

void TestCli::check_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("lines of a file")
        << QStringList{"check", dataFile("error_15.qxc")} << 0
        << "errorEnabled: 0\nerrorMemory: 1\ncycle: 15\nreceiverOffset: 0\n"
           "transmitterOffset: 0\nlines:\nst 1 0.00\nst 2 0.00\nst 3 0.00\nst 4 0.00\n"
           "ee 0\nem 1\ncf 15\n"
        << "";
    QTest::newRow("offsets too") << QStringList{"check", dataFile("full_bom.qxc"),
                                                "--with-offsets"}
                                 << 0 << "cf 30\nsc 1 -12\nsc 2 7\n" << "";
    QTest::newRow("refused") << QStringList{"check", dataFile("threshold_250.qxc")} << 1
                             << "threshold1Upper: 250.00\n"
                             << "Quorix Error: The upper threshold of comparator 1.";
    QTest::newRow("no such file") << QStringList{"check", dataFile("no_such_file")} << 1 << ""
                                  << "Info: Can't open \"" QUORIX_TEST_DATA
                                     "/no_such_file.qxc\"!\n";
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
    QCOMPARE(run.out.contains(QStringLiteral("lines:")), exitCode == 0);

    const Run json = shell.run(arguments << QStringLiteral("--json"));
    QCOMPARE(json.exitCode, exitCode);
    QCOMPARE(jsonOf(json).value(QStringLiteral("exitCode")).toInt(-1), exitCode);
    QCOMPARE(jsonOf(json).value(QStringLiteral("lines")).toArray().isEmpty(), exitCode != 0);
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("err");
    QTest::newRow("nothing") << QStringList() << "no command given";
    QTest::newRow("unknown command") << QStringList{"configure"} << "unknown command";
    QTest::newRow("send without port") << QStringList{"send", "a.qxc"} << "needs --port";
    QTest::newRow("send without file") << QStringList{"send", "--port", "COM1"}
                                       << "wrong number of arguments";
    QTest::newRow("check with port") << QStringList{"check", "a.qxc", "--port", "COM1"}
                                     << "takes no --port";
    QTest::newRow("COM9") << QStringList{"remove-errors", "--port", "COM9"}
                          << "COM1 to COM8 or a device path";
    QTest::newRow("same port twice") << QStringList{"remove-errors", "--port", "COM1",
                                                    "--port", "com1"}
                                     << "named twice";
    QTest::newRow("offset of what") << QStringList{"offset", "sender", "1", "--port", "COM1"}
                                    << "receiver or transmitter";
    QTest::newRow("unknown option") << QStringList{"ports", "--baud", "9600"} << "baud";
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    Shell shell;

    const Run run = shell.run(arguments);

    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    QVERIFY(run.err.endsWith(QStringLiteral("Try 'quorix-cli --help'.\n")));
    QCOMPARE(run.out, QString());
}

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
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[0], QStringLiteral("COM1  ") + machine.dev(QStringLiteral("ttyUSB0"))
                           + QStringLiteral("  FTDI FT232R USB UART, serial A1B2C3"));
    QCOMPARE(lines[1], QStringLiteral("COM2  ") + QString::fromStdString(device.devicePath()));
    QCOMPARE(lines[2], QStringLiteral("COM3  (no device)"));
    QCOMPARE(lines[4], QStringLiteral("COM5  ") + shell.missingPath() + "  (missing)");

    const QJsonArray ports = jsonOf(shell.run({"ports", "--json"}))
                                 .value(QStringLiteral("ports")).toArray();
    QCOMPARE(ports.size(), 8);
    QCOMPARE(ports[0].toObject().value(QStringLiteral("description")).toString(),
             QStringLiteral("FTDI FT232R USB UART, serial A1B2C3"));
    QVERIFY(ports[1].toObject().value(QStringLiteral("present")).toBool());
    QVERIFY(!ports[4].toObject().value(QStringLiteral("present")).toBool());
}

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

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
