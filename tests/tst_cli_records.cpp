// quorix-cli's records of units (send --record, run) against simulated devices on
// pseudo-terminals, written to real files and read back as a spreadsheet program or a JSON
// reader would.
#include "csv_rows.h"
#include "file_bytes.h"
#include "file_size_limit.h"
#include "run_program.h"
#include "scoped_env.h"
#include "scratch_machine.h"
#include "sim_device.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <vector>

using Record = QMap<QString, QString>;  // field name -> value; "lines" as the CSV cell has it

// Tests of the record files quorix-cli writes. Each private slot runs as one QTest test, and a
// slot with a _data twin runs once per row of that twin's table, taking its columns by QFETCH.
class TestCliRecords : public QObject {
    Q_OBJECT
private slots:
    void recordPerDevice_data();
    void recordPerDevice();
    void severalPortsSeveralRecords_data();
    void severalPortsSeveralRecords();
    void adapterIdentity();
    void csvHeaderOnlyInANewFile();
    void handWrittenContentKept_data();
    void handWrittenContentKept();
    void usageErrors_data();
    void usageErrors();
    void unwritableRecordFile_data();
    void unwritableRecordFile();
    void recordLostAfterTheSend_data();
    void recordLostAfterTheSend();
    void twoWritersAtOnce_data();
    void twoWritersAtOnce();
    void runGoesOnWhenTheDeviceGoes();
    void runFromAPipe();
    void runStoppedBySignal_data();
    void runStoppedBySignal();
    void labelsAsWritten_data();
    void labelsAsWritten();
    void foreignRecordFileRefused_data();
    void foreignRecordFileRefused();
    void labelBytesKept_data();
    void labelBytesKept();
};

namespace {

// QUORIX_TEST_DATA is a string-literal macro, joined to the file name at compile time. Every test
// sends this file.
const QString StartFile = QStringLiteral(QUORIX_TEST_DATA "/start.qxc");
// The number of lines the start file makes a device receive. The "answers OK" row lists seven, and
// device line counts are checked against multiples of it, such as 4 units giving 28 lines.
const int StartLines = 7;
// The exact first row of a new CSV record file, ending in CRLF. Tests build files that already
// hold records by putting it in front of their own rows.
const QByteArray CsvHeader = "time,unit,operator,host,port,device,adapter,adapterSerial,file,"
                             "fileSha256,lines,outcome\r\n";
// A record as quorix-cli writes it to JSON lines.
const QByteArray JsonRecordLine =
    R"({"adapter":"","adapterSerial":"","device":"/dev/ttyUSB0","file":"a.qxc","fileSha256":"00",)"
    R"("host":"bench","lines":[],"operator":"ann","outcome":"not opened","port":"COM1",)"
    R"("time":"2026-01-01T00:00:00.000Z","unit":"A1"})";

using Run = ProgramRun;

// quorix-cli in a shell without a display, its settings and serial devices fenced off.
class Shell : public ProgramLauncher {
public:
    // HOME, XDG_CONFIG_HOME, QUORIX_DEV_DIR and XDG_STATE_HOME all point at one scratch folder, so
    // what the program writes there is removed along with the Shell. Unsetting
    // QUORIX_RECORDS_SERVER and DISPLAY keeps values from the test's own environment from reaching
    // the program.
    Shell() : ProgramLauncher(QStringLiteral(QUORIX_CLI_PATH))
    {
        set(QStringLiteral("HOME"), scratch.path());
        set(QStringLiteral("XDG_CONFIG_HOME"), scratch.path());
        set(QStringLiteral("QUORIX_DEV_DIR"), scratch.path());
        set(QStringLiteral("XDG_STATE_HOME"), scratch.path());  // the log and the record store
        unset(QStringLiteral("QUORIX_RECORDS_SERVER"));
        unset(QStringLiteral("DISPLAY"));
    }
    // Record files are put here, so each test starts with no file unless it writes one itself.
    QString path(const QString& name) const { return scratch.filePath(name); }

private:
    QTemporaryDir scratch;
};

// For ports {P1, P2} this gives "send START --port P1 --port P2 --record R". The list is returned
// by value, so callers can append more words such as --unit.
QStringList sendArguments(const QString& record, const QStringList& ports)
{
    QStringList arguments{QStringLiteral("send"), StartFile};
    for (const QString& port : ports)
        arguments << QStringLiteral("--port") << port;
    return arguments << QStringLiteral("--record") << record;
}

// The records of a file in either format; CSV rows keyed by the header row. A line that is not
// a whole record fails the test that reads it.
std::vector<Record> readRecords(const QString& path)
{
    std::vector<Record> records;
    const QByteArray bytes = readBytes(path);
    // The format is chosen by extension alone: any path not ending in .csv is read as JSON lines.
    if (path.endsWith(QLatin1String(".csv"))) {
        const std::vector<QStringList> rows = CsvRows(bytes);
        // Row 0 is the header and records start at row 1. A file with no rows gives no records,
        // because the loop never runs and rows[0] is never touched.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            Record record;
            for (qsizetype column = 0; column < rows[0].size(); ++column)
                record[rows[0][column]] = rows[i].value(column, QStringLiteral("<missing>"));
            // Any width mismatch adds "<broken>" holding the whole row joined by commas. Tests
            // check for this key.
            if (rows[i].size() != rows[0].size())
                record[QStringLiteral("<broken>")] = rows[i].join(u',');
            records.push_back(record);
        }
        return records;
    }
    // Splitting on '\n' leaves an empty last piece after a final line end, and that piece is
    // skipped. A CR before the '\n' would stay part of the text.
    for (const QByteArray& text : bytes.split('\n')) {
        if (text.isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonObject object = QJsonDocument::fromJson(text, &error).object();
        Record record;
        // An unparsable line is kept raw under "<broken>". Its object is empty, so only "<broken>"
        // and an empty "lines" get set.
        if (error.error != QJsonParseError::NoError)
            record[QStringLiteral("<broken>")] = QString::fromUtf8(text);
        // Every value goes through toString. Non-string values, such as the lines array, become
        // empty here; "lines" is overwritten just below.
        for (auto it = object.begin(); it != object.end(); ++it)
            record[it.key()] = it.value().toString();
        QStringList lines;
        // This rebuilds the CSV cell's form. Each element becomes "sent=answer", or
        // "sent=(reason)" when it has noAnswer instead. For example, {"sent":"st 1
        // 0.00","noAnswer":"no answer"} gives "st 1 0.00=(no answer)". The parts are joined with
        // "; ", so both formats compare against one expected string.
        for (const QJsonValue value : object.value(QStringLiteral("lines")).toArray()) {
            const QJsonObject line = value.toObject();
            const QString answer = line.contains(QStringLiteral("answer"))
                                       ? line.value(QStringLiteral("answer")).toString()
                                       : u'(' + line.value(QStringLiteral("noAnswer")).toString()
                                             + u')';
            lines << line.value(QStringLiteral("sent")).toString() + u'=' + answer;
        }
        // This is always set, so a record without lines reads as an empty string.
        record[QStringLiteral("lines")] = lines.join(QStringLiteral("; "));
        records.push_back(record);
    }
    return records;
}

// "st 1 0.00=OK (12.3 ms); ..." without the times, as the JSON lines read back above.
QString linesWithoutTimes(const QString& cell)
{
    // This matches a space and a parenthesised time with exactly one decimal. "st 1 0.00=OK (12.3
    // ms); ee 1=OK (4.0 ms)" becomes "st 1 0.00=OK; ee 1=OK". A time written with another number
    // of decimals would stay in.
    static const QRegularExpression time(QStringLiteral(" \\(\\d+\\.\\d ms\\)"));
    return QString(cell).remove(time);
}

// The lower-case hex SHA-256 of the start file's bytes. This is the form the fileSha256 field must
// have.
QString startFileSha256()
{
    return QString::fromLatin1(
        QCryptographicHash::hash(readBytes(StartFile), QCryptographicHash::Sha256).toHex());
}

QStringList formats()
{
    return {QStringLiteral("csv"), QStringLiteral("jsonl")};
}

}  // namespace

// Each outcome is tried in both formats. The columns are: the simulator's behaviour, whether the
// port exists, the outcome and exit code expected, and the lines cell with times removed.
void TestCliRecords::recordPerDevice_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<SimOptions>("options");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("lines");
    // Every line gets ERR as its answer.
    SimOptions refusing;
    refusing.fixedAnswer = "ERR";
    SimOptions silent;
    silent.silent = true;
    SimOptions hangUp;
    hangUp.hangUpAfterLines = 2;
    for (const QString& format : formats()) {
        const QByteArray tag = format.toLatin1() + ": ";
        // Row names take the format as a prefix, for example "csv: answers OK".
        QTest::newRow(tag + "answers OK")
            << format << SimOptions() << true << "done" << 0
            << "st 1 0.00=OK; st 2 100.00=OK; st 3 0.00=OK; st 4 100.00=OK; ee 1=OK; "
               "em 1=OK; cf 0=OK";
        // A refusal does not stop the send: all seven lines are still sent and recorded, and the
        // exit code is 5.
        QTest::newRow(tag + "refuses") << format << refusing << true << "refused" << 5
                                       << "st 1 0.00=ERR; st 2 100.00=ERR; st 3 0.00=ERR; "
                                          "st 4 100.00=ERR; ee 1=ERR; em 1=ERR; cf 0=ERR";
        // The send stops at the first unanswered line, so one line is recorded and the exit code
        // is 4.
        QTest::newRow(tag + "silent")
            << format << silent << true << "no answer" << 4 << "st 1 0.00=(no answer)";
        // The simulator answers the first line and then goes away on the second, which is recorded
        // as "(device gone)".
        QTest::newRow(tag + "hangs up")
            << format << hangUp << true << "device gone" << 4
            << "st 1 0.00=OK; st 2 100.00=(device gone)";
        // The port path does not exist, so no line is sent, the lines cell is empty and the exit
        // code is 3. The simulator is started all the same and left unused.
        QTest::newRow(tag + "not opened") << format << SimOptions() << false << "not opened" << 3
                                          << "";
    }
}

void TestCliRecords::recordPerDevice()
{
    QFETCH(QString, format);
    QFETCH(SimOptions, options);
    QFETCH(bool, opened);
    QFETCH(QString, outcome);
    QFETCH(int, exitCode);
    QFETCH(QString, lines);
    SimDevice device(options);
    QVERIFY(device.start());
    Shell shell;
    // A port that cannot be opened is given as a name in the scratch folder that was never
    // created.
    const QString port = opened ? QString::fromStdString(device.devicePath())
                                : shell.path(QStringLiteral("missing"));
    const QString recordPath = shell.path(QStringLiteral("units.") + format);

    // The unit label holds a comma and a space, so a CSV cell has to carry it quoted and the
    // reader must get it back whole.
    const Run run = shell.run(sendArguments(recordPath, {port}) << QStringLiteral("--unit")
                                                                << QStringLiteral("SN 0042, A"));

    QCOMPARE(run.exitCode, exitCode);
    const std::vector<Record> records = readRecords(recordPath);
    // Exactly one record is written, even when the port never opened.
    QCOMPARE(records.size(), std::size_t(1));
    const Record& record = records[0];
    // On failure the raw file is printed, so a broken line can be seen.
    QVERIFY2(!record.contains(QStringLiteral("<broken>")), qPrintable(readBytes(recordPath)));
    // The time must parse as ISO 8601 with milliseconds and carry UTC, so local-time stamps fail
    // here.
    const QDateTime time =
        QDateTime::fromString(record[QStringLiteral("time")], Qt::ISODateWithMs);
    QVERIFY(time.isValid());
    QCOMPARE(time.timeSpec(), Qt::UTC);
    QCOMPARE(record[QStringLiteral("unit")], QStringLiteral("SN 0042, A"));
    // The operator is only checked for being non-empty, since its value depends on the account
    // running the test.
    QVERIFY(!record[QStringLiteral("operator")].isEmpty());
    QCOMPARE(record[QStringLiteral("host")], QSysInfo::machineHostName());
    // For a pseudo-terminal, both the port and device fields equal the path given on the command
    // line.
    QCOMPARE(record[QStringLiteral("port")], port);
    QCOMPARE(record[QStringLiteral("device")], port);
    QCOMPARE(record[QStringLiteral("file")], StartFile);
    QCOMPARE(record[QStringLiteral("fileSha256")], startFileSha256());
    QCOMPARE(linesWithoutTimes(record[QStringLiteral("lines")]), lines);
    QCOMPARE(record[QStringLiteral("outcome")], outcome);
}

void TestCliRecords::severalPortsSeveralRecords_data()
{
    QTest::addColumn<QString>("format");
    for (const QString& format : formats())
        QTest::newRow(qPrintable(format)) << format;
}

// One send to two ports: the first simulator answers OK and the second answers ERR.
void TestCliRecords::severalPortsSeveralRecords()
{
    QFETCH(QString, format);
    SimDevice first;
    SimOptions refusing;
    refusing.fixedAnswer = "ERR";
    SimDevice second(refusing);
    QVERIFY(first.start());
    QVERIFY(second.start());
    Shell shell;
    const QString recordPath = shell.path(QStringLiteral("units.") + format);
    const QStringList ports{QString::fromStdString(first.devicePath()),
                            QString::fromStdString(second.devicePath())};

    const Run run = shell.run(sendArguments(recordPath, ports));

    // With one unit done and one refused, the expected exit code is 5.
    QCOMPARE(run.exitCode, 5);
    const std::vector<Record> records = readRecords(recordPath);
    QCOMPARE(records.size(), std::size_t(2));
    // Records come in the order the ports were given. Without --unit, the unit field is empty.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(records[i][QStringLiteral("port")], ports[i]);
        QCOMPARE(records[i][QStringLiteral("unit")], QString());
        QCOMPARE(records[i][QStringLiteral("outcome")],
                 i == 0 ? QStringLiteral("done") : QStringLiteral("refused"));
    }
    // Both records of one send carry the same time stamp.
    QCOMPARE(records[0][QStringLiteral("time")], records[1][QStringLiteral("time")]);
}

// An adapter the system describes: its by-id name and USB serial number, whichever name the
// port was given by.
void TestCliRecords::adapterIdentity()
{
    SimDevice device;
    QVERIFY(device.start());
    ScratchMachine machine;  // the program started below inherits its roots
    QVERIFY(machine.isValid());
    const QString byId = QStringLiteral("serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
    const QString pts = QString::fromStdString(device.devicePath());
    // ttyUSB0 points at the simulator's pseudo-terminal. The by-id link is relative, so it
    // resolves from the by-id folder back to ttyUSB0.
    QVERIFY(machine.addLink(QStringLiteral("ttyUSB0"), pts));
    QVERIFY(machine.addLink(byId, QStringLiteral("../../ttyUSB0")));
    // This gives ttyUSB0 an adapter whose serial number, A1B2C3, both records must show.
    QVERIFY(machine.addUsbAdapter(QStringLiteral("ttyUSB0"), "0403", "6001", "FTDI",
                                  "FT232R USB UART", "A1B2C3"));
    QTemporaryDir scratch;
    // No Shell is used here, so the state folder is set in the test's own environment and the
    // program started by runProgram inherits it.
    const ScopedEnv state("XDG_STATE_HOME", QFile::encodeName(scratch.path()));  // the log too
    const QString recordPath = scratch.filePath(QStringLiteral("units.jsonl"));
    // The same device is sent to twice: once by its short name, once by its by-id name.
    for (const QString& port : {machine.dev(QStringLiteral("ttyUSB0")), machine.dev(byId)}) {
        const Run run =
            runProgram(QStringLiteral(QUORIX_CLI_PATH), sendArguments(recordPath, {port}));
        QCOMPARE(run.exitCode, 0);
    }
    const std::vector<Record> records = readRecords(recordPath);
    QCOMPARE(records.size(), std::size_t(2));
    // Both times the adapter field is the by-id path, whichever name was given.
    for (const Record& record : records) {
        QCOMPARE(record[QStringLiteral("adapter")], machine.dev(byId));
        QCOMPARE(record[QStringLiteral("adapterSerial")], QStringLiteral("A1B2C3"));
    }
}

void TestCliRecords::csvHeaderOnlyInANewFile()
{
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    const QString recordPath = shell.path(QStringLiteral("units.csv"));
    // An existing but empty file still gets the header.
    QVERIFY(writeBytes(recordPath, {}));  // empty counts as new
    const QStringList arguments =
        sendArguments(recordPath, {QString::fromStdString(device.devicePath())});

    // Two sends append to the same file.
    QCOMPARE(shell.run(arguments).exitCode, 0);
    QCOMPARE(shell.run(arguments).exitCode, 0);

    const QByteArray bytes = readBytes(recordPath);
    QVERIFY(bytes.startsWith("time,unit,operator,host,port,device,adapter,adapterSerial,file,"
                             "fileSha256,lines,outcome\r\n"));
    // The header appears once. Three CRLFs are the header plus two records, and three parsed rows
    // show there is no stray line.
    QCOMPARE(bytes.count("time,unit"), 1);
    QCOMPARE(bytes.count("\r\n"), 3);
    QCOMPARE(CsvRows(bytes).size(), std::size_t(3));
}

void TestCliRecords::handWrittenContentKept_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("csv") << "csv" << CsvHeader + "written,by hand\r\n";
    // The last hand-written line has no line end, so the program has to end that line before
    // appending.
    QTest::newRow("csv without a last line end") << "csv" << CsvHeader + "by hand";
    QTest::newRow("jsonl") << "jsonl" << JsonRecordLine + "\n";
    QTest::newRow("jsonl without a last line end") << "jsonl" << JsonRecordLine;
}

void TestCliRecords::handWrittenContentKept()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, before);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    const QString recordPath = shell.path(QStringLiteral("units.") + format);
    QVERIFY(writeBytes(recordPath, before));

    const QString port = QString::fromStdString(device.devicePath());
    const Run run = shell.run(sendArguments(recordPath, {port}));

    QCOMPARE(run.exitCode, 0);
    const QByteArray after = readBytes(recordPath);
    // What was there stays as the prefix, byte for byte.
    QVERIFY(after.startsWith(before));
    const QByteArray added = after.mid(before.size());
    const QByteArray lineEnd = format == u"csv" ? "\r\n" : "\n";
    // A line end comes first only when the file did not end in '\n'. For "by hand", the appended
    // bytes begin with "\r\n".
    QCOMPARE(added.startsWith(lineEnd), !before.endsWith('\n'));
    QVERIFY(!added.contains("time,unit,operator"));  // the file was not new
    QVERIFY(added.endsWith(lineEnd));
    // One '\n' when the old text was ended, two when the program also had to end the old last
    // line.
    QCOMPARE(added.count('\n'), before.endsWith('\n') ? 1 : 2);
}

void TestCliRecords::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString send = QStringLiteral("send");
    const QString run = QStringLiteral("run");
    const QString port = QStringLiteral("--port");
    const QString record = QStringLiteral("--record");
    // Only the .csv and .jsonl extensions are taken; with no extension the message quotes the bare
    // name.
    QTest::newRow("another extension")
        << QStringList{send, StartFile, port, "COM2", record, "units.txt"}
        << "--record takes a file ending in .csv or .jsonl, not \"units.txt\"";
    QTest::newRow("no extension")
        << QStringList{send, StartFile, port, "COM2", record, "units"}
        << "--record takes a file ending in .csv or .jsonl, not \"units\"";
    QTest::newRow("unit without record")
        << QStringList{send, StartFile, port, "COM2", "--unit", "A1"}
        << "--unit names the unit in a record: it needs --record";
    QTest::newRow("run without record") << QStringList{run, StartFile, port, "COM2"}
                                        << "run needs --record";
    QTest::newRow("run with unit")
        << QStringList{run, StartFile, port, "COM2", record, "r.csv", "--unit", "A"}
        << "run reads the units' labels on standard input; it takes no --unit";
    // run reads labels on standard input, so "-" cannot also name the file to send.
    QTest::newRow("run from standard input")
        << QStringList{run, "-", port, "COM2", record, "r.csv"}
        << "run reads the units' labels on standard input; FILE cannot be -";
    QTest::newRow("run on two ports")
        << QStringList{run, StartFile, port, "COM2", port, "COM3", record, "r.csv"}
        << "run configures one unit at a time: give one --port";
    QTest::newRow("record with check") << QStringList{"check", StartFile, record, "r.csv"}
                                       << "only send and run take --record and --unit";
}

void TestCliRecords::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    Shell shell;
    const Run run = shell.run(arguments);
    // Usage errors exit with 2 and print exactly the message plus the help hint on standard error.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, "quorix-cli: " + message + "\nTry 'quorix-cli --help'.\n");
    // The relative r.csv is looked for in the current directory: a refused command creates no
    // file.
    QVERIFY(!QFileInfo::exists(QStringLiteral("r.csv")));
}

// Both commands meet both kinds of unwritable path.
void TestCliRecords::unwritableRecordFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("folder");
    for (const char* command : {"send", "run"}) {
        QTest::addRow("%s: a folder", command) << command << true;
        QTest::addRow("%s: a read-only file", command) << command << false;
    }
}

// A record file that cannot be written is found before any device is touched.
void TestCliRecords::unwritableRecordFile()
{
    QFETCH(QString, command);
    QFETCH(bool, folder);
    // root can write to a file regardless of its permission bits, so the read-only case cannot
    // fail for root.
    if (!folder && geteuid() == 0)
        QSKIP("root writes to a read-only file");
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    const QString recordPath = shell.path(QStringLiteral("units.csv"));
    if (folder) {
        // A folder sits where the record file should be.
        QVERIFY(QDir().mkpath(recordPath));
    } else {
        QVERIFY(writeBytes(recordPath, "kept\r\n"));
        // Only the owner's read bit is left.
        QVERIFY(QFile::setPermissions(recordPath, QFile::ReadOwner));
    }

    // run reads "A1\n" as the label of a first unit.
    const Run run = shell.run({command, StartFile, QStringLiteral("--port"),
                               QString::fromStdString(device.devicePath()),
                               QStringLiteral("--record"), recordPath},
                              "A1\n");

    // Exit code 7. After the path, only the prefix of the message is checked, since the system's
    // reason text follows it.
    QCOMPARE(run.exitCode, 7);
    QVERIFY2(run.err.startsWith("quorix-cli: records cannot be written: " + recordPath + ": "),
             qPrintable(run.err));
    // No line reached the simulator, so the check came before the port was used, and standard
    // output stayed empty.
    QVERIFY(device.receivedLines().empty());
    QCOMPARE(run.out, QString());
    if (!folder)
        QCOMPARE(readBytes(recordPath), QByteArray("kept\r\n"));
}

void TestCliRecords::recordLostAfterTheSend_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("out");
    // The pseudo-terminal number varies between runs, so it is replaced by N before comparing.
    QTest::newRow("send") << "send" << "(/dev/pts/N): done\n";
    QTest::newRow("run") << "run" << "1 unit: 1 done, 0 refused, 0 failed\n";
}

// The file takes no more bytes (a full disk): the devices were configured, so the report says
// so, the status says the record is missing, and what the file held stays whole.
void TestCliRecords::recordLostAfterTheSend()
{
    QFETCH(QString, command);
    QFETCH(QString, out);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    const QString recordPath = shell.path(QStringLiteral("units.csv"));
    // The file already holds the header and one row, so it passes the checks made before sending.
    const QByteArray before = CsvHeader + "kept,by hand\r\n";
    QVERIFY(writeBytes(recordPath, before));

    QProcess process;
    {
        // The file size limit equals the file's current size, so the file cannot grow by one byte
        // and appending the record fails with "File too large". The guard lives only through the
        // program's start.
        const FileSizeLimit full(rlim_t(before.size()));  // inherited by the program
        QVERIFY(full.isActive());
        shell.start(process, {command, StartFile, QStringLiteral("--port"),
                              QString::fromStdString(device.devicePath()),
                              QStringLiteral("--record"), recordPath});
        QVERIFY(process.waitForStarted());
    }
    // run gets two labels. The counts below show that the failed record ends the run after the
    // first unit.
    if (command == u"run")
        process.write("A1\nA2\n");
    // Closing standard input lets run see the end of its labels.
    process.closeWriteChannel();
    const Run run = finishProgram(process);

    QCOMPARE(run.exitCode, 7);
    // Seven lines, not fourteen: the unit was configured before the record failed, and A2 was
    // never started.
    QCOMPARE(device.receivedLines().size(), std::size_t(StartLines));
    static const QRegularExpression pts(QStringLiteral("/dev/pts/\\d+"));
    QVERIFY2(QString(run.out).replace(pts, QStringLiteral("/dev/pts/N")).endsWith(out),
             qPrintable(run.out));
    QVERIFY2(run.err.contains("quorix-cli: the record could not be written: " + recordPath
                              + ": File too large\n"),
             qPrintable(run.err));
    // No partial record is left behind: the file is exactly as it was before.
    QCOMPARE(readBytes(recordPath), before);
}

void TestCliRecords::twoWritersAtOnce_data()
{
    QTest::addColumn<QString>("format");
    for (const QString& format : formats())
        QTest::newRow(qPrintable(format)) << format;
}

// Two programs on two devices append to one file 20 times each, at the same time: every record
// whole, none mixed into another.
void TestCliRecords::twoWritersAtOnce()
{
    QFETCH(QString, format);
    SimDevice first;
    SimDevice second;
    QVERIFY(first.start());
    QVERIFY(second.start());
    Shell shell;
    const QString recordPath = shell.path(QStringLiteral("units.") + format);
    // Each round adds two records, so 20 rounds must give 40.
    const int rounds = 20;
    const QString firstPort = QString::fromStdString(first.devicePath());
    const QString secondPort = QString::fromStdString(second.devicePath());
    // Both processes start before either is waited for, so their appends can overlap.
    for (int round = 0; round < rounds; ++round) {
        QProcess one;
        QProcess two;
        const QString unit = QStringLiteral("--unit");
        shell.start(one, sendArguments(recordPath, {firstPort})
                             << unit << QStringLiteral("first %1").arg(round));
        shell.start(two, sendArguments(recordPath, {secondPort})
                             << unit << QStringLiteral("second %1").arg(round));
        QCOMPARE(finishProgram(one).exitCode, 0);
        QCOMPARE(finishProgram(two).exitCode, 0);
    }
    const std::vector<Record> records = readRecords(recordPath);
    // If both programs wrote a CSV header into the new file, the second header would read as an
    // extra record and the count would be 41.
    QCOMPARE(records.size(), std::size_t(2 * rounds));
    QStringList units;
    for (const Record& record : records) {
        QVERIFY2(!record.contains(QStringLiteral("<broken>")), qPrintable(record.first()));
        QCOMPARE(record[QStringLiteral("outcome")], QStringLiteral("done"));
        // Each line of the cell has one '=', so a record cut short or mixed with another would not
        // show exactly seven.
        QCOMPARE(record[QStringLiteral("lines")].count(u'='), StartLines);
        units << record[QStringLiteral("unit")];
    }
    // removeDuplicates returns how many it removed. Zero means every label appears once, and
    // twenty of them belong to the first program.
    units.sort();
    QCOMPARE(units.removeDuplicates(), 0);
    QCOMPARE(units.filter(QStringLiteral("first")).size(), rounds);
}

// Five labels, typed one after the other; the device refuses the second unit and is unplugged
// after it: every unit has its record, the failed ones say how, the run goes on to the end.
void TestCliRecords::runGoesOnWhenTheDeviceGoes()
{
    auto device = std::make_unique<SimDevice>();
    QVERIFY(device->start());
    Shell shell;
    const QString recordPath = shell.path(QStringLiteral("line.csv"));
    // An empty file, which counts as new.
    QVERIFY(writeBytes(recordPath, {}));
    QProcess process;
    shell.start(process, {QStringLiteral("run"), StartFile, QStringLiteral("--port"),
                          QString::fromStdString(device->devicePath()),
                          QStringLiteral("--record"), recordPath});
    QVERIFY(process.waitForStarted());
    // The labels include an empty one and a repeated SN-2, and each still counts as its own unit.
    const QStringList labels{"SN-1", "SN-2", "", "SN-2", "SN-5"};
    QStringList printed;
    for (int unit = 0; unit < labels.size(); ++unit) {
        // The simulator starts refusing before the second label is written, so unit 2 meets ERR
        // answers.
        if (unit == 1) {
            SimOptions refusing;
            refusing.fixedAnswer = "ERR";
            device->setOptions(refusing);
        }
        // The simulator hangs up before the third label, so units 3 to 5 cannot open the port.
        if (unit == 2)
            device->hangUp();
        process.write((labels[unit] + u'\n').toUtf8());
        // Each unit's printed line is awaited before the next change and label, which ties each
        // change to one unit. An empty optional means no line came.
        const std::optional<QString> line = readOutputLine(process);
        QVERIFY(line);
        printed << *line;
    }
    process.closeWriteChannel();
    const Run run = finishProgram(process);

    // The trailing " (1.23 s)" is removed from each printed line, keeping the newline.
    static const QRegularExpression time(QStringLiteral(" \\(\\d+\\.\\d\\d s\\)\\n$"));
    QCOMPARE(printed.replaceInStrings(time, QStringLiteral("\n")),
             QStringList({"unit 1 \"SN-1\": done\n", "unit 2 \"SN-2\": refused\n",
                          "unit 3 (no label): not opened\n", "unit 4 \"SN-2\": not opened\n",
                          "unit 5 \"SN-5\": not opened\n"}));
    // One done, one refused, three not opened: five units, and the expected exit code is 5.
    QCOMPARE(run.out, QStringLiteral("5 units: 1 done, 1 refused, 3 failed\n"));
    QCOMPARE(run.exitCode, 5);
    const std::vector<Record> records = readRecords(recordPath);
    QCOMPARE(records.size(), std::size_t(5));
    const QStringList outcomes{"done", "refused", "not opened", "not opened", "not opened"};
    for (int unit = 0; unit < 5; ++unit) {
        // An empty label is recorded as an empty unit field, and the repeated label is recorded
        // again.
        QCOMPARE(records[unit][QStringLiteral("unit")], labels[unit]);
        QCOMPARE(records[unit][QStringLiteral("outcome")], outcomes[unit]);
    }
}

// Labels from a file, as a pipe gives them: line ends of either kind, blanks around a label,
// an empty line, and a last label without a line end.
void TestCliRecords::runFromAPipe()
{
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    const QString recordPath = shell.path(QStringLiteral("line.jsonl"));
    // The lines here are "  A1 \r", "A2", "\r" and "A3". They must give A1, A2, an empty label and
    // A3: blanks and CR trimmed, and the last label taken without a line end.
    const Run run = shell.run({QStringLiteral("run"), StartFile, QStringLiteral("--port"),
                               QString::fromStdString(device.devicePath()),
                               QStringLiteral("--record"), recordPath},
                              "  A1 \r\nA2\n\r\nA3");

    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.endsWith("4 units: 4 done, 0 refused, 0 failed\n"), qPrintable(run.out));
    // Four units of seven lines each give 28 lines.
    QCOMPARE(device.receivedLines().size(), std::size_t(4 * StartLines));
    const std::vector<Record> records = readRecords(recordPath);
    QCOMPARE(records.size(), std::size_t(4));
    const QStringList labels{"A1", "A2", "", "A3"};
    for (int unit = 0; unit < 4; ++unit)
        QCOMPARE(records[unit][QStringLiteral("unit")], labels[unit]);
}

void TestCliRecords::runStoppedBySignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("duringUnit");
    QTest::newRow("SIGINT waiting for a label") << int(SIGINT) << false;
    QTest::newRow("SIGTERM waiting for a label") << int(SIGTERM) << false;
    QTest::newRow("SIGINT during a unit") << int(SIGINT) << true;
    QTest::newRow("SIGTERM during a unit") << int(SIGTERM) << true;
}

// A stop signal ends the run after the unit in hand, with that unit's record and the summary.
void TestCliRecords::runStoppedBySignal()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, duringUnit);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    const QString recordPath = shell.path(QStringLiteral("line.csv"));
    QProcess process;
    shell.start(process, {QStringLiteral("run"), StartFile, QStringLiteral("--port"),
                          QString::fromStdString(device.devicePath()),
                          QStringLiteral("--record"), recordPath});
    QVERIFY(process.waitForStarted());
    // The first unit finishes before any signal is sent.
    process.write("A1\n");
    const QString first = readOutputLine(process).value_or(QStringLiteral("<no line>"));
    QVERIFY2(first.startsWith("unit 1 \"A1\": done"), qPrintable(first));
    if (duringUnit) {
        SimOptions slow;
        // Each answer takes 100 ms, so the second unit is still in progress when the signal comes.
        slow.answerDelayMs = 100;
        device.setOptions(slow);
        // Received lines are cleared, so the counts that follow cover unit 2 only.
        device.clearReceived();
        process.write("A2\n");
        QVERIFY(process.waitForBytesWritten(30000));
        // After two lines of unit 2 have arrived, the program is known to be in the middle of that
        // unit.
        QVERIFY(device.waitForLines(2, 30000));
    }
    ::kill(pid_t(process.processId()), signalNumber);
    const Run run = finishProgram(process);

    const QString name =
        signalNumber == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM");
    // The exit code is 128 plus the signal number: on Linux, 130 for SIGINT and 143 for SIGTERM.
    QCOMPARE(run.exitCode, 128 + signalNumber);
    QVERIFY2(run.err.endsWith("quorix-cli: stopped by " + name + u'\n'), qPrintable(run.err));
    const std::vector<Record> records = readRecords(recordPath);
    // A unit cut off mid-way still gets a record, while waiting for a label adds none.
    QCOMPARE(records.size(), std::size_t(duringUnit ? 2 : 1));
    if (duringUnit) {
        QCOMPARE(records[1][QStringLiteral("outcome")], "stopped by " + name);
        QVERIFY(run.out.startsWith("unit 2 \"A2\": stopped by " + name));
        // Fewer than seven lines shows that the unit was cut short, not finished.
        QVERIFY(device.receivedLines().size() < std::size_t(StartLines));
    }
    // Waiting for a label: "1 unit: 1 done, 0 refused, 0 failed". During a unit: "2 units: 1 done,
    // 0 refused, 1 failed".
    QVERIFY2(run.out.endsWith(QStringLiteral("%1 %2: 1 done, 0 refused, %3 failed\n")
                                  .arg(records.size())
                                  .arg(duringUnit ? "units" : "unit")
                                  .arg(duringUnit ? 1 : 0)),
             qPrintable(run.out));
}

// Defines main with a QCoreApplication, no GUI, and runs every private slot of the class.
QTEST_GUILESS_MAIN(TestCliRecords)
void TestCliRecords::labelsAsWritten_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("recorded");
    QTest::newRow("csv plain") << "csv" << "SN-0042" << "SN-0042";
    // In CSV, a label starting with =, +, - or @ is recorded with an apostrophe in front.
    QTest::newRow("csv formula") << "csv" << "=HYPERLINK(\"x\")" << "'=HYPERLINK(\"x\")";
    QTest::newRow("csv plus") << "csv" << "+1-555" << "'+1-555";
    QTest::newRow("csv minus") << "csv" << "-2" << "'-2";
    QTest::newRow("csv at") << "csv" << "@SUM(A1)" << "'@SUM(A1)";
    // JSON lines keep the label exactly as typed.
    QTest::newRow("jsonl formula") << "jsonl" << "=HYPERLINK(\"x\")" << "=HYPERLINK(\"x\")";
}

// A label is data: in CSV a spreadsheet must show it, never run it as a formula.
void TestCliRecords::labelsAsWritten()
{
    QFETCH(QString, format);
    QFETCH(QString, label);
    QFETCH(QString, recorded);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    const QString recordPath = shell.path(QStringLiteral("units.") + format);

    const Run run = shell.run(
        sendArguments(recordPath, {QString::fromStdString(device.devicePath())})
        << QStringLiteral("--unit") << label);

    QCOMPARE(run.exitCode, 0);
    const std::vector<Record> records = readRecords(recordPath);
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(records[0][QStringLiteral("unit")], recorded);
}

void TestCliRecords::foreignRecordFileRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("holds");  // what the message says the file holds
    // This older header lacks the adapter, adapterSerial and fileSha256 columns.
    const QByteArray olderHeader = "time,unit,operator,host,port,device,file,lines,outcome\r\n";
    // The length is given explicitly because the bytes hold NULs, which would end a plain C string
    // early.
    const QByteArray binary("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20);
    // A byte order mark followed by a header line in two-byte units. The sizes are explicit for
    // the same reason.
    const QByteArray utf16 = QByteArray("\xff\xfe", 2)
                             + QByteArray("t\0i\0m\0e\0,\0u\0n\0i\0t\0\r\0\n\0", 22);
    for (const char* command : {"send", "run"}) {
        // Adds a row named "command: what" and fills the command column. It returns the row, so
        // the remaining columns chain on.
        const auto row = [command](const char* what) -> QTestData& {
            return QTest::addRow("%s: %s", command, what) << QString::fromLatin1(command);
        };
        // The message quotes the file's first line in full.
        row("CSV of another program")
            << "units.csv" << QByteArray("Serial;Date;Result\r\nA1;2026-01-01;OK\r\n")
            << "other text than quorix-cli's records (its first line is "
               "\"Serial;Date;Result\"); give --record a new file";
        row("CSV of an older layout")
            << "units.csv" << olderHeader + "2026-01-01T00:00:00.000Z,A1,ann,bench\r\n"
            << "records of an older quorix-cli, in other columns (\"time,unit,operator,host,"
               "port,device,file,lines,outcome\"); give --record a new file";
        row("binary") << "units.csv" << binary
                      << "binary data, not quorix-cli's records; give --record a new file";
        row("UTF-16 with a byte order mark")
            << "units.csv" << utf16
            << "UTF-16 text, not quorix-cli's records (UTF-8 text); give --record a new file";
        // A long first line is quoted cut to its first 60 characters plus "...": this header stops
        // at "adapterSerial,fi".
        row("CSV text in a .jsonl")
            << "units.jsonl" << CsvHeader + "2026-01-01T00:00:00.000Z,A1\r\n"
            << "other text than quorix-cli's records (its first line is \"time,unit,operator,"
               "host,port,device,adapter,adapterSerial,fi...\", not a JSON record); give "
               "--record a new file";
        row("JSON of another program")
            << "units.jsonl" << QByteArray("{\"serial\":\"A1\",\"result\":\"OK\"}\n")
            << "other text than quorix-cli's records (its first line is "
               "\"{\"serial\":\"A1\",\"result\":\"OK\"}\", not a JSON record); give --record "
               "a new file";
        // Valid records followed by a foreign line are refused too, and the message then quotes
        // the last line.
        row("a foreign last line after records")
            << "units.jsonl" << JsonRecordLine + "\nA2;2026-01-01;OK\n"
            << "other text than quorix-cli's records (its last line is "
               "\"A2;2026-01-01;OK\", not a JSON record); give --record a new file";
    }
}

// A file that holds anything but this program's records is refused before any device is
// touched, and left as it was: a row under another program's header would spoil both.
void TestCliRecords::foreignRecordFileRefused()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QByteArray, before);
    QFETCH(QString, holds);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    const QString recordPath = shell.path(name);
    QVERIFY(writeBytes(recordPath, before));

    const Run run = shell.run({command, StartFile, QStringLiteral("--port"),
                               QString::fromStdString(device.devicePath()),
                               QStringLiteral("--record"), recordPath},
                              "A1\n");

    // A foreign file gives the same exit code, 7, as an unwritable one, with the reason after "it
    // holds".
    QCOMPARE(run.exitCode, 7);
    QCOMPARE(run.err, "quorix-cli: records cannot be written: " + recordPath + ": it holds "
                          + holds + u'\n');
    // The simulator got no line, nothing was printed and the file is unchanged.
    QVERIFY(device.receivedLines().empty());
    QCOMPARE(run.out, QString());
    QCOMPARE(readBytes(recordPath), before);
}

void TestCliRecords::labelBytesKept_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("label");  // its bytes
    QTest::addColumn<QString>("unit");      // the unit field as read back
    // The raw bytes of the label in hex, present only in JSON lines.
    QTest::addColumn<QString>("unitHex");   // JSON lines only; empty when not there
    for (const char* command : {"send", "run"}) {
        const auto row = [command](const char* format, const char* what) -> QTestData& {
            return QTest::addRow("%s, %s: %s", command, format, what)
                   << QString::fromLatin1(command) << QString::fromLatin1(format);
        };
        // A byte that is not UTF-8 reads back as U+FFFD, while unitHex keeps the label's exact
        // bytes.
        row("jsonl", "not UTF-8") << QByteArray("SN\xff") << QStringLiteral("SN\uFFFD")
                                  << "534eff";
        // A lone 0xf6 is not UTF-8 either, so it is replaced in the text and kept in the hex.
        row("jsonl", "Latin-1") << QByteArray("K\xf6ln 7") << QStringLiteral("K\uFFFDln 7")
                                << "4bf66c6e2037";
        // A valid UTF-8 label is kept as it is, with no unitHex field.
        row("jsonl", "UTF-8") << QByteArray("K\xc3\xb6ln 7") << QStringLiteral("K\u00F6ln 7")
                              << QString();
        // In JSON lines, the escape byte survives as a character of the text.
        row("jsonl", "an escape byte") << QByteArray("SN\x1b[2J") << QStringLiteral("SN\x1b[2J")
                                       << QString();
        // In CSV, a byte that is not UTF-8, or a control byte, is written as the text \x followed
        // by two hex digits.
        row("csv", "not UTF-8") << QByteArray("SN\xff") << "SN\\xff" << QString();
        row("csv", "an escape byte") << QByteArray("SN\x1b[2J") << "SN\\x1b[2J" << QString();
        row("csv", "UTF-8") << QByteArray("K\xc3\xb6ln 7") << QStringLiteral("K\u00F6ln 7")
                            << QString();
    }
    // NUL is tested only through run, because a command-line word ends at a NUL and so cannot
    // carry one to send. CSV shows it as \x00, while JSON keeps it as a character.
    QTest::newRow("run, csv: a NUL") << "run" << "csv" << QByteArray("SN\0" "7", 4) << "SN\\x007"
                                     << QString();
    QTest::newRow("run, jsonl: a NUL")
        << "run" << "jsonl" << QByteArray("SN\0" "7", 4) << QStringLiteral("SN") + QChar(0) + "7"
        << QString();
}

// A label that is not UTF-8 (a scanner set to Latin-1) keeps the files UTF-8 and its bytes
// known: the JSON line gives them in hex beside the text; no control byte goes raw into a CSV
// cell.
void TestCliRecords::labelBytesKept()
{
    QFETCH(QString, command);
    QFETCH(QString, format);
    QFETCH(QByteArray, label);
    QFETCH(QString, unit);
    QFETCH(QString, unitHex);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    const QString recordPath = shell.path(QStringLiteral("units.") + format);
    QProcess process;
    QStringList arguments{command, StartFile, QStringLiteral("--port"),
                          QString::fromStdString(device.devicePath()),
                          QStringLiteral("--record"), recordPath};
    // "sh" becomes $0, so "$@" is the program path and its arguments. $(cat) reads standard input
    // and drops trailing newlines, so the label's bytes arrive as a single word.
    if (command == u"send")  // the label's bytes as the word of a command line
        arguments = QStringList{QStringLiteral("-c"),
                                QStringLiteral("exec \"$@\" --unit \"$(cat)\""),
                                QStringLiteral("sh"), QStringLiteral(QUORIX_CLI_PATH)}
                    + arguments;
    if (command == u"send")
        shell.startOther(process, QStringLiteral("/bin/sh"), arguments);
    else
        shell.start(process, arguments);
    // For run, the newline ends the label's line. For send, $(cat) strips it.
    process.write(label + '\n');
    process.closeWriteChannel();
    const Run run = finishProgram(process);

    QCOMPARE(run.exitCode, 0);
    const QByteArray bytes = readBytes(recordPath);
    // The whole file must decode as UTF-8, whatever bytes the label had.
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(bytes);
    QVERIFY2(!utf8.hasError(), bytes.constData());
    const std::vector<Record> records = readRecords(recordPath);
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(records[0][QStringLiteral("unit")], unit);
    // value() gives an empty string when the record has no unitHex, matching the empty column.
    QCOMPARE(records[0].value(QStringLiteral("unitHex")), unitHex);
    // When present, the hex must decode back to the very bytes that were typed.
    if (!unitHex.isEmpty())
        QCOMPARE(QByteArray::fromHex(unitHex.toLatin1()), label);
}

#include "tst_cli_records.moc"
