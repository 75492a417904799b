// quorix-cli's units in the bench's record store (send --record, run) and the commands that read
// it (history, records), against simulated devices on pseudo-terminals and real SQLite files in
// temporary folders. The line's PostgreSQL server has suites of its own.
#include "csv_rows.h"
#include "file_bytes.h"
#include "file_size_limit.h"
#include "run_program.h"
#include "sim_device.h"
#include "sqlite_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>


#include <optional>
#include <vector>

class TestCliStore : public QObject {
    Q_OBJECT
private slots:
    void historyNewestFirstWithLines();
    void historyOfAnUnknownUnit();
    void recordsExportedAsCsv_data();
    void recordsExportedAsCsv();
    void recordsAsATable();
    void yieldPerDayAndBench();
    void statusWithNothingWaiting();
    void serverDownHoldsNoUnitBack();
    void twoRunsAtOnceLoseNothing();
    void storeThatFails_data();
    void storeThatFails();
    void labelFoundAsWritten_data();
    void labelFoundAsWritten();
    void passwordInTheServerUrl_data();
    void passwordInTheServerUrl();
    void usageErrors_data();
    void usageErrors();
};

namespace {

const QString StartFile = QStringLiteral(QUORIX_TEST_DATA "/start.qxc");
const int StartLines = 7;
const QString Bench = QStringLiteral("bench-7");
// Nothing listens on port 1 of the loopback: a server that is down, at once.
const QString DownServer = QStringLiteral("postgresql://bench@127.0.0.1:1/quorix");

using Run = ProgramRun;

// quorix-cli in a shell without a display, its settings, state and serial devices fenced off,
// on bench "bench-7".
class Shell : public ProgramLauncher {
public:
    Shell() : ProgramLauncher(QStringLiteral(QUORIX_CLI_PATH))
    {
        setEnvironment(FencedEnvironment(scratch.path()));
        set(QStringLiteral("XDG_STATE_HOME"), stateHome());
        set(QStringLiteral("QUORIX_BENCH"), Bench);
    }
    QString path(const QString& name) const { return scratch.filePath(name); }
    QString stateHome() const { return scratch.filePath(QStringLiteral("state")); }
    QString storePath() const { return stateHome() + QStringLiteral("/quorix/records.sqlite"); }

private:
    QTemporaryDir scratch;
};

QStringList runArguments(const Shell& shell, const SimDevice& device)
{
    return {QStringLiteral("run"), StartFile, QStringLiteral("--port"),
            QString::fromStdString(device.devicePath()), QStringLiteral("--record"),
            shell.path(QStringLiteral("units.csv"))};
}

QStringList sendArguments(const Shell& shell, const SimDevice& device, const QString& label)
{
    return {QStringLiteral("send"), StartFile, QStringLiteral("--port"),
            QString::fromStdString(device.devicePath()), QStringLiteral("--record"),
            shell.path(QStringLiteral("units.csv")), QStringLiteral("--unit"), label};
}

// A run of three units as a scanner gives them, one after the other: A1 and B2 done, then A1
// again on a device that refuses every line.
bool runThreeUnits(const Shell& shell, SimDevice& device)
{
    QProcess process;
    shell.start(process, runArguments(shell, device));
    if (!process.waitForStarted())
        return false;
    for (const char* label : {"A1", "B2", "A1"}) {
        if (qstrcmp(label, "A1") == 0 && device.receivedLines().size() > 0) {
            SimOptions refusing;
            refusing.fixedAnswer = "ERR";
            device.setOptions(refusing);
        }
        process.write(QByteArray(label) + '\n');
        if (!readOutputLine(process))
            return false;
    }
    process.closeWriteChannel();
    const Run run = finishProgram(process);
    return run.exitCode == 5;
}

QJsonObject jsonOf(const Run& run)
{
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

int csvRows(const QString& path)
{
    return int(CsvRows(readBytes(path)).size()) - 1;  // the header row
}

// The store's folder read-only: the mode stops root too, as the store heeds it.
bool makeReadOnly(const Shell& shell)
{
    return QFile::setPermissions(QFileInfo(shell.storePath()).path(),
                                 QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                     | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

// A store the program made, then marked as one of a schema far ahead of it.
bool makeNewerStore(const Shell& shell, SimDevice& device)
{
    if (shell.run(sendArguments(shell, device, QStringLiteral("older"))).exitCode != 0)
        return false;
    device.clearReceived();
    QFile::remove(shell.path(QStringLiteral("units.csv")));
    return RunOnSqliteFile(shell.storePath(),
                           {QStringLiteral("UPDATE schema_version SET version = 99")})
           == 1;
}

QString today()
{
    return QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
}

}  // namespace

// Every unit of a run goes into the store; history gives a unit's records newest first, each
// with the lines sent and the device's answers.
void TestCliStore::historyNewestFirstWithLines()
{
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    QVERIFY(runThreeUnits(shell, device));

    const Run text = shell.run({QStringLiteral("history"), QStringLiteral("A1")});
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(text.err, QString());
    static const QRegularExpression time(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT[\\d:.]{12}Z"));
    static const QRegularExpression ms(QStringLiteral("\\(\\d+ ms\\)"));
    static const QRegularExpression id(QStringLiteral("record [0-9a-f-]{36},"));
    const QStringList blocks = QString(text.out)
                                   .replace(time, QStringLiteral("TIME"))
                                   .replace(ms, QStringLiteral("(N ms)"))
                                   .replace(id, QStringLiteral("record ID,"))
                                   .split(QStringLiteral("\n\n"));
    QCOMPARE(blocks.size(), 3);
    QCOMPARE(blocks[0], "2 records of \"A1\" in " + shell.storePath() + ", newest first");
    const QString port = QString::fromStdString(device.devicePath());
    const QString head = "  bench " + Bench + " (" + QSysInfo::machineHostName() + "), operator ";
    for (int i = 1; i <= 2; ++i) {
        const QString answer = i == 1 ? QStringLiteral("ERR") : QStringLiteral("OK");
        const QStringList lines = blocks[i].split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4 + StartLines);
        QVERIFY2(lines[0].startsWith("TIME  " + QString(i == 1 ? "refused" : "done") + head),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1], "  port " + port);
        QCOMPARE(lines[2].section(u',', 0, 0), "  file " + StartFile);
        QVERIFY(lines[3].startsWith(QStringLiteral("  record ID, version ")));
        QCOMPARE(lines[4], "  > \"st 1 0.00\"  < \"" + answer + "\"  (N ms)");
        QCOMPARE(lines.last(), "  > \"cf 0\"  < \"" + answer + "\"  (N ms)");
    }

    const QJsonObject json =
        jsonOf(shell.run({QStringLiteral("history"), QStringLiteral("A1"), "--json"}));
    QCOMPARE(json.value("unit").toString(), QStringLiteral("A1"));
    const QJsonArray records = json.value("records").toArray();
    QCOMPARE(records.size(), 2);
    const QDateTime newer =
        QDateTime::fromString(records[0].toObject().value("time").toString(), Qt::ISODateWithMs);
    const QDateTime older =
        QDateTime::fromString(records[1].toObject().value("time").toString(), Qt::ISODateWithMs);
    QVERIFY(newer.isValid() && older.isValid());
    QVERIFY(newer >= older);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject record = records[i].toObject();
        QCOMPARE(record.value("unit").toString(), QStringLiteral("A1"));
        QCOMPARE(record.value("bench").toString(), Bench);
        QCOMPARE(record.value("port").toString(), port);
        QCOMPARE(record.value("outcome").toString(), i == 0 ? "refused" : "done");
        const QJsonArray lines = record.value("lines").toArray();
        QCOMPARE(lines.size(), StartLines);
        QCOMPARE(lines[0].toObject().value("sent").toString(), QStringLiteral("st 1 0.00"));
        QCOMPARE(lines[0].toObject().value("answer").toString(), i == 0 ? "ERR" : "OK");
        QCOMPARE(record.value("values").toArray().size(), StartLines);
        QCOMPARE(record.value("values").toArray()[6].toString(), QStringLiteral("cf 0"));
    }
}

void TestCliStore::historyOfAnUnknownUnit()
{
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    QCOMPARE(shell.run(sendArguments(shell, device, QStringLiteral("A1"))).exitCode, 0);

    const Run run = shell.run({QStringLiteral("history"), QStringLiteral("A")});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "no records of \"A\" in " + shell.storePath() + "\n");
}

void TestCliStore::recordsExportedAsCsv_data()
{
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<QStringList>("units");  // newest first
    const QString tomorrow =
        QDateTime::currentDateTimeUtc().date().addDays(1).toString(Qt::ISODate);
    QTest::newRow("all") << QStringList{} << QStringList{"A1", "B2", "A1"};
    QTest::newRow("refused ones") << QStringList{"--outcome", "refused"} << QStringList{"A1"};
    QTest::newRow("done ones of the bench")
        << QStringList{"--bench", Bench, "--outcome", "done"} << QStringList{"B2", "A1"};
    QTest::newRow("another bench") << QStringList{"--bench", "bench-8"} << QStringList{};
    QTest::newRow("since today") << QStringList{"--since", today()}
                                 << QStringList{"A1", "B2", "A1"};
    QTest::newRow("since tomorrow") << QStringList{"--since", tomorrow} << QStringList{};
    QTest::newRow("no answer") << QStringList{"--outcome", "no answer"} << QStringList{};
}

void TestCliStore::recordsExportedAsCsv()
{
    QFETCH(QStringList, filter);
    QFETCH(QStringList, units);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    QVERIFY(runThreeUnits(shell, device));

    const Run run = shell.run(QStringList{QStringLiteral("records"), "--csv"} + filter);

    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.endsWith("\r\n"));
    const std::vector<QStringList> rows = CsvRows(run.out.toUtf8());
    QCOMPARE(rows[0].join(u','),
             QStringLiteral("time,unit,operator,host,bench,port,device,adapter,adapterSerial,"
                            "file,fileSha256,lines,outcome,values,version,id"));
    QStringList found;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        QCOMPARE(rows[i].size(), rows[0].size());
        QCOMPARE(rows[i][4], Bench);
        QVERIFY2(rows[i][11].startsWith(QStringLiteral("st 1 0.00=")), qPrintable(rows[i][11]));
        QCOMPARE(rows[i][13].count(QStringLiteral("; ")), StartLines - 1);
        found << rows[i][1];
    }
    QCOMPARE(found, units);
}

void TestCliStore::recordsAsATable()
{
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    QVERIFY(runThreeUnits(shell, device));

    const Run run = shell.run({QStringLiteral("records")});

    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    static const QRegularExpression header(QStringLiteral("^time {22}unit  outcome  bench    "
                                                          "operator +port$"));
    QVERIFY2(header.match(lines[0]).hasMatch(), qPrintable(lines[0]));
    const QString port = QString::fromStdString(device.devicePath());
    const QStringList outcomes{"refused", "done", "done"};
    const QStringList units{"A1", "B2", "A1"};
    static const QRegularExpression gap(QStringLiteral(" {2,}"));
    for (int i = 1; i <= 3; ++i) {
        const QStringList cells = lines[i].split(gap);
        QCOMPARE(cells.size(), 6);
        QCOMPARE(cells[1], units[i - 1]);
        QCOMPARE(cells[2], outcomes[i - 1]);
        QCOMPARE(cells[3], Bench);
        QVERIFY(lines[i].endsWith(port));
    }
}

// Units done, refused and failed per day and bench: here a unit of each on one day.
void TestCliStore::yieldPerDayAndBench()
{
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    QCOMPARE(shell.run(sendArguments(shell, device, QStringLiteral("A1"))).exitCode, 0);
    SimOptions refusing;
    refusing.fixedAnswer = "ERR";
    device.setOptions(refusing);
    QCOMPARE(shell.run(sendArguments(shell, device, QStringLiteral("A2"))).exitCode, 5);
    QStringList missing = sendArguments(shell, device, QStringLiteral("A3"));
    missing[3] = shell.path(QStringLiteral("no-such-port"));
    QCOMPARE(shell.run(missing).exitCode, 3);

    const Run text = shell.run({QStringLiteral("records"), QStringLiteral("yield")});
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(text.out, "day         bench    done  refused  failed\n" + today() + "  " + Bench
                           + "     1        1       1\n");

    const QJsonObject json = jsonOf(shell.run(
        {QStringLiteral("records"), QStringLiteral("yield"), "--json", "--since", today()}));
    QCOMPARE(json.value("source").toString(), shell.storePath());
    const QJsonArray days = json.value("days").toArray();
    QCOMPARE(days.size(), 1);
    const QJsonObject day = days[0].toObject();
    QCOMPARE(day.value("day").toString(), today());
    QCOMPARE(day.value("bench").toString(), Bench);
    QCOMPARE(day.value("done").toInt(), 1);
    QCOMPARE(day.value("refused").toInt(), 1);
    QCOMPARE(day.value("failed").toInt(), 1);

    const Run none = shell.run({QStringLiteral("records"), QStringLiteral("yield"), "--bench",
                                QStringLiteral("bench-8")});
    QCOMPARE(none.out, "no records found in " + shell.storePath() + "\n");
}

void TestCliStore::statusWithNothingWaiting()
{
    Shell shell;

    const Run text = shell.run({QStringLiteral("records"), QStringLiteral("status")});

    QCOMPARE(text.exitCode, 0);
    QCOMPARE(text.err, QString());
    QCOMPARE(text.out, "record store: " + shell.storePath()
                           + "\nrecord server: none named (the records stay on this bench)\n"
                             "waiting: none\n");
    const QJsonObject json = jsonOf(shell.run(
        {QStringLiteral("records"), QStringLiteral("status"), "--json", "--records-server",
         DownServer}));
    QCOMPARE(json.value("store").toString(), shell.storePath());
    QCOMPARE(json.value("server").toString(), DownServer);
    QCOMPARE(json.value("waiting").toInt(), 0);
    QVERIFY(json.value("oldest").isNull());
    QVERIFY(json.value("lastError").isNull());
}

// A server that is down: the unit is sent and recorded as ever, its record waits on the bench,
// status says so, and a sync that cannot forward it says so in its status.
void TestCliStore::serverDownHoldsNoUnitBack()
{
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    shell.set(QStringLiteral("QUORIX_RECORDS_SERVER"), DownServer);

    const Run send = shell.run(sendArguments(shell, device, QStringLiteral("A1")));

    QCOMPARE(send.exitCode, 0);
    QCOMPARE(int(device.receivedLines().size()), StartLines);
    QCOMPARE(csvRows(shell.path(QStringLiteral("units.csv"))), 1);
    QVERIFY2(send.err.startsWith("quorix-cli: warning: 1 record waits on this bench: record "
                                 "server " + DownServer + ": "),
             qPrintable(send.err));
    QCOMPARE(send.err.count(u'\n'), 1);

    const QJsonObject status =
        jsonOf(shell.run({QStringLiteral("records"), QStringLiteral("status"), "--json"}));
    QCOMPARE(status.value("server").toString(), DownServer);
    QCOMPARE(status.value("waiting").toInt(), 1);
    QVERIFY(!status.value("lastError").toString().isEmpty());

    const Run sync = shell.run({QStringLiteral("records"), QStringLiteral("sync")});
    QCOMPARE(sync.exitCode, 8);
    QVERIFY2(sync.err.startsWith("quorix-cli: 1 record still waits: record server "
                                 + DownServer + ": "),
             qPrintable(sync.err));

    // The history still answers, from the bench's own store.
    const Run history = shell.run({QStringLiteral("history"), QStringLiteral("A1")});
    QCOMPARE(history.exitCode, 0);
    QVERIFY2(history.err.startsWith(
                 QStringLiteral("quorix-cli: warning: the record server could not be read: ")),
             qPrintable(history.err));
    QVERIFY(history.out.startsWith("1 record of \"A1\" in " + shell.storePath()));
}

// Two runs on two devices share the bench's store at the same time: every unit of both in it,
// and neither warns.
void TestCliStore::twoRunsAtOnceLoseNothing()
{
    SimDevice first;
    SimDevice second;
    QVERIFY(first.start());
    QVERIFY(second.start());
    Shell shell;
    const int units = 25;
    QByteArray labels[2];
    for (int unit = 0; unit < units; ++unit) {
        labels[0] += "first-" + QByteArray::number(unit) + '\n';
        labels[1] += "second-" + QByteArray::number(unit) + '\n';
    }
    QProcess runs[2];
    shell.start(runs[0], runArguments(shell, first));
    QStringList arguments = runArguments(shell, second);
    arguments[5] = shell.path(QStringLiteral("second.csv"));
    shell.start(runs[1], arguments);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(runs[i].waitForStarted());
        runs[i].write(labels[i]);
        runs[i].closeWriteChannel();
    }
    for (QProcess& process : runs) {
        const Run run = finishProgram(process);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(!run.err.contains(QStringLiteral("warning")), qPrintable(run.err));
    }

    const std::vector<QStringList> rows =
        CsvRows(shell.run({QStringLiteral("records"), "--csv"}).out.toUtf8());
    QStringList stored;
    for (std::size_t i = 1; i < rows.size(); ++i)
        stored << rows[i][1];
    QCOMPARE(stored.size(), 2 * units);
    stored.sort();
    QCOMPARE(stored.removeDuplicates(), 0);
    QCOMPARE(stored.filter(QStringLiteral("first-")).size(), units);
}

enum class StoreFault { ReadOnlyFolder, Damaged, NewerSchema, Full };

void TestCliStore::storeThatFails_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("fault");
    for (const char* command : {"send", "run"}) {
        QTest::addRow("%s: a read-only folder", command) << command
                                                         << int(StoreFault::ReadOnlyFolder);
        QTest::addRow("%s: a damaged file", command) << command << int(StoreFault::Damaged);
        QTest::addRow("%s: a newer schema", command) << command << int(StoreFault::NewerSchema);
        QTest::addRow("%s: a full disk", command) << command << int(StoreFault::Full);
    }
}

// The store cannot take the units: one warning that names it, and the devices, the record file,
// the report and the status are as they would have been without a store.
void TestCliStore::storeThatFails()
{
    QFETCH(QString, command);
    QFETCH(int, fault);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    const QString storeFolder = QFileInfo(shell.storePath()).path();
    QVERIFY(QDir().mkpath(storeFolder));
    QVERIFY(QDir().mkpath(shell.path(QStringLiteral("own"))));
    QByteArray before;
    switch (StoreFault(fault)) {
    case StoreFault::ReadOnlyFolder: QVERIFY(makeReadOnly(shell)); break;
    case StoreFault::Damaged: before = QByteArray(8192, 'x'); break;
    case StoreFault::NewerSchema: QVERIFY(makeNewerStore(shell, device)); break;
    case StoreFault::Full: break;
    }
    if (!before.isEmpty())
        QVERIFY(writeBytes(shell.storePath(), before));
    const QByteArray storeBefore = readBytes(shell.storePath());
    const QString log = shell.path(QStringLiteral("own/line.log"));  // where the log can go
    QStringList arguments = command == u"run" ? runArguments(shell, device)
                                              : sendArguments(shell, device, "A1");
    arguments << QStringLiteral("--log") << log;
    const int units = command == u"run" ? 2 : 1;

    QProcess process;
    {
        std::optional<FileSizeLimit> full;
        if (StoreFault(fault) == StoreFault::Full)
            full.emplace(rlim_t(4096));  // the record and the log fit, a store does not
        shell.start(process, arguments);
        QVERIFY(process.waitForStarted());
    }
    if (command == u"run")
        process.write("A1\nA2\n");
    process.closeWriteChannel();
    const Run run = finishProgram(process);

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(int(device.receivedLines().size()), units * StartLines);
    QCOMPARE(csvRows(shell.path(QStringLiteral("units.csv"))), units);
    const QString warning =
        QStringLiteral("quorix-cli: warning: the record store was not written: ");
    QCOMPARE(run.err.count(warning), 1);
    QVERIFY2(run.err.contains(warning + shell.storePath()), qPrintable(run.err));
    QCOMPARE(run.err.count(u'\n'), command == u"run" ? 2 : 1);  // and run's "ready" line
    if (command == u"run")
        QVERIFY(run.out.endsWith(QStringLiteral("2 units: 2 done, 0 refused, 0 failed\n")));
    else
        QVERIFY(run.out.endsWith(QStringLiteral("): done\n")));
    if (StoreFault(fault) != StoreFault::Full && StoreFault(fault) != StoreFault::ReadOnlyFolder)
        QCOMPARE(readBytes(shell.storePath()), storeBefore);
}

void TestCliStore::labelFoundAsWritten_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("SQL") << "SN-1'); DROP TABLE records; --";
    QTest::newRow("a quoted word") << "SN \"2\"";
    QTest::newRow("semicolons") << "SN;3;;";
    QTest::newRow("always true") << "' OR '1'='1";
    QTest::newRow("wildcards") << "SN-%_";
    QTest::newRow("a formula") << "=HYPERLINK(\"x\")";
}

// A label is data: stored as written, found again as written, and finding nothing else.
void TestCliStore::labelFoundAsWritten()
{
    QFETCH(QString, label);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    QCOMPARE(shell.run(sendArguments(shell, device, QStringLiteral("SN-1"))).exitCode, 0);
    QCOMPARE(shell.run(sendArguments(shell, device, label)).exitCode, 0);

    const Run run = shell.run({QStringLiteral("history"), "--json", QStringLiteral("--"), label});

    QCOMPARE(run.exitCode, 0);
    const QJsonArray records = jsonOf(run).value("records").toArray();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].toObject().value("unit").toString(), label);
    const Run all = shell.run({QStringLiteral("records"), "--csv"});
    QCOMPARE(CsvRows(all.out.toUtf8()).size(), std::size_t(3));
}

void TestCliStore::passwordInTheServerUrl_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("where");  // option, environment, settings
    QTest::newRow("send, option") << "send" << "option";
    QTest::newRow("send, environment") << "send" << "environment";
    QTest::newRow("run, settings file") << "run" << "settings";
    QTest::newRow("history, option") << "history" << "option";
}

// A password in the URL would show in the process list or a file others read: refused before
// any device is touched, and never repeated.
void TestCliStore::passwordInTheServerUrl()
{
    QFETCH(QString, command);
    QFETCH(QString, where);
    SimDevice device;
    QVERIFY(device.start());
    Shell shell;
    const QString url = QStringLiteral("postgresql://bench:s3cr3t@line-db/quorix");
    QStringList arguments = command == u"run"    ? runArguments(shell, device)
                            : command == u"send" ? sendArguments(shell, device, "A1")
                                                 : QStringList{command, QStringLiteral("A1")};
    if (where == u"option")
        arguments << QStringLiteral("--records-server") << url;
    else if (where == u"environment")
        shell.set(QStringLiteral("QUORIX_RECORDS_SERVER"), url);
    else
        QVERIFY(writeBytes(shell.path(QStringLiteral("Hallestad/Morvalo.ini")),
                           "[Records]\nServer=" + url.toUtf8() + "\n"));

    const Run run = shell.run(arguments, "A1\n");

    QCOMPARE(run.exitCode, 2);
    const QString source = where == u"option"        ? QStringLiteral("--records-server: ")
                           : where == u"environment" ? QStringLiteral("QUORIX_RECORDS_SERVER: ")
                                                     : QStringLiteral("[Records] Server in ");
    QVERIFY2(run.err.startsWith("quorix-cli: " + source), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("password")), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("s3cr3t")), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QVERIFY(device.receivedLines().empty());
    QVERIFY(!QFileInfo::exists(shell.path(QStringLiteral("units.csv"))));
}

void TestCliStore::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString server = QStringLiteral("--records-server");
    QTest::newRow("history without a unit") << QStringList{"history"}
                                            << "wrong number of arguments for this command";
    QTest::newRow("history of an empty label")
        << QStringList{"history", ""} << "history takes a unit's label, not an empty word";
    QTest::newRow("records of another kind") << QStringList{"records", "delete"}
                                             << "records takes status, sync, yield or "
                                                "init-server, not \"delete\"";
    QTest::newRow("a day of another form") << QStringList{"records", "--since", "13.12.2026"}
                                           << "--since takes a day as YYYY-MM-DD, not "
                                              "\"13.12.2026\"";
    QTest::newRow("a day that is none") << QStringList{"records", "--since", "2026-02-30"}
                                        << "--since takes a day as YYYY-MM-DD, not "
                                           "\"2026-02-30\"";
    QTest::newRow("an unknown outcome")
        << QStringList{"records", "--outcome", "ok"}
        << "--outcome takes done, refused, \"no answer\", \"device gone\", \"not opened\" or "
           "\"stopped by SIGINT\" (SIGTERM, SIGHUP), not \"ok\"";
    QTest::newRow("csv for history") << QStringList{"history", "A1", "--csv"}
                                     << "only records takes --outcome and --csv";
    QTest::newRow("a filter for status") << QStringList{"records", "status", "--bench", "b"}
                                         << "only records and records yield take --since and "
                                            "--bench";
    QTest::newRow("json for the export") << QStringList{"records", "--json"}
                                         << "this command takes no --json";
    QTest::newRow("a port for history") << QStringList{"history", "A1", "--port", "COM1"}
                                        << "this command takes no --port";
    QTest::newRow("a server for check") << QStringList{"check", StartFile, server, DownServer}
                                        << "only send, run, history and records take "
                                           "--records-server";
    QTest::newRow("a server for send without records")
        << QStringList{"send", StartFile, "--port", "COM1", server, DownServer}
        << "--records-server forwards the units' records: it needs --record";
    QTest::newRow("a server named twice for init-server")
        << QStringList{"records", "init-server", DownServer, server, DownServer}
        << "records init-server takes the server's URL as its operand, not --records-server";
}

void TestCliStore::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    Shell shell;
    const Run run = shell.run(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, "quorix-cli: " + message + "\nTry 'quorix-cli --help'.\n");
    QVERIFY(!QFileInfo::exists(shell.storePath()));
}

QTEST_GUILESS_MAIN(TestCliStore)
#include "tst_cli_store.moc"
