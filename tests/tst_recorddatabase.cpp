#include "argument_bytes.h"
#include "file_bytes.h"
#include "quorix_version.h"
#include "record_database.h"
#include "record_entry.h"
#include "record_filter_sql.h"
#include "record_forwarder.h"
#include "sample_record.h"
#include "scoped_env.h"
#include "server_address.h"
#include "settings_sandbox.h"
#include "sqlite_file.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <mutex>

Q_DECLARE_METATYPE(RecordFilter)

namespace {

const QDateTime Monday(QDate(2026, 12, 7), QTime(8, 30, 0, 125), Qt::UTC);

// The sample record of a bench at a time, with an outcome; its last line got no answer.
RecordEntry entry(const QString& unit, const QDateTime& time, const QString& bench = "bench-1",
                  const QString& outcome = "done")
{
    RecordEntry record = SampleRecord(bench, unit);
    record.time = time;
    record.outcome = outcome;
    record.lines.back() = {record.lines.back().sent, QString(), false, 1000};
    return record;
}

// The first field in which two records differ, lines apart; empty when none does.
QString differingField(const RecordEntry& a, const RecordEntry& b)
{
    const std::pair<const char*, bool> same[] = {
        {"id", a.id == b.id},
        {"time", a.time == b.time},
        {"unit", a.unit == b.unit},
        {"operator", a.operatorName == b.operatorName},
        {"host", a.host == b.host},
        {"bench", a.bench == b.bench},
        {"port", a.port == b.port},
        {"device", a.device == b.device},
        {"adapter", a.adapter == b.adapter},
        {"adapterSerial", a.adapterSerial == b.adapterSerial},
        {"file", a.file == b.file},
        {"fileSha256", a.fileSha256 == b.fileSha256},
        {"values", a.values == b.values},
        {"outcome", a.outcome == b.outcome},
        {"version", a.version == b.version},
    };
    for (const auto& [name, equal] : same) {
        if (!equal)
            return QLatin1String(name);
    }
    return {};
}

QStringList unitsOf(const std::vector<RecordEntry>& records)
{
    QStringList units;
    for (const RecordEntry& record : records)
        units << record.unit;
    return units;
}

// A store in a fresh folder, opened.
struct OpenStore {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("records.sqlite"));
    RecordDatabase store = RecordDatabase::Local(path);
    QString error;
    bool opened = store.open(error);
};

}  // namespace

// The bench's store on SQLite, its faults in words, and the line server's address.
class TestRecordDatabase : public QObject {
    Q_OBJECT

private slots:
    void storeBesideTheLog();
    void addedRecordsComeBackNewestFirst();
    void filter_data();
    void filter();
    void filterOnlyBindsValues_data();
    void filterOnlyBindsValues();
    void yieldPerDayAndBench();
    void waitingUntilForwarded();
    void labelStoredAsWritten_data();
    void labelStoredAsWritten();
    void labelWithAByteNotText();
    void sameRecordTwice();
    void twoConnectionsShareTheFile();
    void commitWaitsNotForTheDisk();
    void newerSchemaLeftAlone();
    void damagedStore_data();
    void damagedStore();
    void readOnlyStore_data();
    void readOnlyStore();
    void fullStore();
    void recordOfAUnit();
    void serverUrl_data();
    void serverUrl();
    void passwordNeverRepeated_data();
    void passwordNeverRepeated();
    void chosenServerAndBench();
    void serverDownRecordsWait();
};

void TestRecordDatabase::storeBesideTheLog()
{
    SettingsSandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString path = RecordDatabase::DefaultLocalPath();
    QCOMPARE(path, sandbox.stateHome() + QStringLiteral("/quorix/records.sqlite"));
    QVERIFY(!QFileInfo::exists(QFileInfo(path).path()));
    RecordDatabase store = RecordDatabase::Local(path);
    QString error;
    QVERIFY2(store.open(error), qPrintable(error));
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(store.name(), QDir::toNativeSeparators(path));
}

void TestRecordDatabase::addedRecordsComeBackNewestFirst()
{
    OpenStore s;
    QVERIFY2(s.opened, qPrintable(s.error));
    const RecordEntry first = entry(QStringLiteral("SN-4711"), Monday);
    const RecordEntry other = entry(QStringLiteral("SN-4712"), Monday.addSecs(60));
    const RecordEntry again = entry(QStringLiteral("SN-4711"), Monday.addDays(1), "bench-2",
                                    QStringLiteral("refused"));
    QVERIFY2(s.store.add({first, other}, s.error), qPrintable(s.error));
    QVERIFY2(s.store.add({again}, s.error), qPrintable(s.error));

    RecordFilter filter;
    filter.unit = QStringLiteral("SN-4711");
    const auto found = s.store.find(filter, s.error);
    QVERIFY2(found, qPrintable(s.error));
    QCOMPARE(found->size(), std::size_t(2));
    const RecordEntry& newest = found->at(0);
    QCOMPARE(newest.id, again.id);
    QCOMPARE(found->at(1).id, first.id);
    QCOMPARE(newest.time, again.time);
    QCOMPARE(newest.time.timeSpec(), Qt::UTC);
    QCOMPARE(newest.bench, QStringLiteral("bench-2"));
    QCOMPARE(newest.outcome, QStringLiteral("refused"));
    QCOMPARE(differingField(newest, again), QString());
    QCOMPARE(newest.lines.size(), std::size_t(2));
    QCOMPARE(newest.lines[0].sent, QStringLiteral("st 1 55.5"));
    QCOMPARE(newest.lines[0].answer, QStringLiteral("OK"));
    QVERIFY(newest.lines[0].answered);
    QCOMPARE(newest.lines[0].milliseconds, qint64(12));
    QCOMPARE(newest.lines[1].sent, QStringLiteral("st 2 -10.0"));
    QVERIFY(!newest.lines[1].answered);
    QCOMPARE(newest.lines[1].milliseconds, qint64(1000));

    filter.limit = 1;
    QCOMPARE(s.store.find(filter, s.error)->size(), std::size_t(1));
    filter.unit = QStringLiteral("SN-0000");
    QVERIFY(s.store.find(filter, s.error)->empty());
}

void TestRecordDatabase::filter_data()
{
    QTest::addColumn<RecordFilter>("filter");
    QTest::addColumn<QStringList>("units");  // newest first
    const auto make = [](std::optional<QDate> since, QString bench, QString outcome) {
        RecordFilter filter;
        filter.since = since;
        filter.bench = std::move(bench);
        filter.outcome = std::move(outcome);
        return filter;
    };
    QTest::newRow("everything") << make({}, {}, {}) << QStringList{"D", "C", "A", "B"};
    QTest::newRow("since a day, from its first millisecond")
        << make(QDate(2026, 12, 8), {}, {}) << QStringList{"D", "C"};
    QTest::newRow("since a day after all") << make(QDate(2026, 12, 10), {}, {}) << QStringList{};
    QTest::newRow("one bench") << make({}, "bench-2", {}) << QStringList{"D", "B"};
    QTest::newRow("one outcome") << make({}, {}, "no answer") << QStringList{"C"};
    QTest::newRow("bench, outcome and day together")
        << make(QDate(2026, 12, 8), "bench-2", "done") << QStringList{"D"};
    QTest::newRow("a bench that is SQL") << make({}, "bench-1' OR '1'='1", {}) << QStringList{};
    QTest::newRow("an outcome that is SQL")
        << make({}, {}, "done'); DELETE FROM records; --") << QStringList{};
}

void TestRecordDatabase::filter()
{
    QFETCH(RecordFilter, filter);
    QFETCH(QStringList, units);
    OpenStore s;
    QVERIFY2(s.opened, qPrintable(s.error));
    const QDateTime midnight(QDate(2026, 12, 8), QTime(0, 0), Qt::UTC);
    QVERIFY2(s.store.add({entry("A", midnight.addMSecs(-1), "bench-1", "done"),
                          entry("B", Monday, "bench-2", "refused"),
                          entry("C", midnight, "bench-1", "no answer"),
                          entry("D", midnight.addDays(1), "bench-2", "done")},
                         s.error),
             qPrintable(s.error));
    const auto found = s.store.find(filter, s.error);
    QVERIFY2(found, qPrintable(s.error));
    QCOMPARE(unitsOf(*found), units);
}

void TestRecordDatabase::filterOnlyBindsValues_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<RecordFilter>("filter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("values");
    const QString order = QStringLiteral(" ORDER BY time");
    RecordFilter all;
    all.unit = QStringLiteral("x'); DROP TABLE records; --");
    all.since = QDate(2026, 12, 7);
    all.bench = QStringLiteral("b' OR '1'='1");
    all.outcome = QStringLiteral("done; DELETE FROM records");
    all.limit = 5;
    const QVariantList allValues{all.unit, QStringLiteral("2026-12-07T00:00:00.000Z"), all.bench,
                                 all.outcome, 5};
    const QString where = QStringLiteral(" WHERE unit = ? AND time >= %1 AND bench = ? AND "
                                         "outcome = ?");
    for (const bool server : {false, true}) {
        const QByteArray store = server ? "server: " : "local: ";
        const QLatin1String time(server ? "CAST(? AS timestamptz)" : "?");
        QTest::newRow(store + "nothing") << server << RecordFilter{} << order << QVariantList{};
        QTest::newRow(store + "every field and a limit")
            << server << all << where.arg(time) + order + " LIMIT ?" << allValues;
    }
    RecordFilter limitOnly;
    limitOnly.limit = 1;
    QTest::newRow("a limit alone") << false << limitOnly << order + " LIMIT ?"
                                   << QVariantList{1};
}

// The filter's words reach the store as bound values only: the statement holds placeholders.
void TestRecordDatabase::filterOnlyBindsValues()
{
    QFETCH(bool, server);
    QFETCH(RecordFilter, filter);
    const BoundSql sql = FilterSql(filter, SqlDialect{server}, QStringLiteral(" ORDER BY time"));
    QTEST(sql.text, "text");
    QTEST(sql.values, "values");
}

void TestRecordDatabase::yieldPerDayAndBench()
{
    OpenStore s;
    QVERIFY2(s.opened, qPrintable(s.error));
    const QDateTime tuesday = Monday.addDays(1);
    QVERIFY2(s.store.add({entry("1", Monday, "bench-1", "done"),
                          entry("2", Monday, "bench-1", "done"),
                          entry("3", Monday, "bench-1", "refused"),
                          entry("4", Monday, "bench-1", "device gone"),
                          entry("5", Monday, "bench-2", "stopped by SIGINT"),
                          entry("6", tuesday, "bench-1", "done")},
                         s.error),
             qPrintable(s.error));
    const auto days = s.store.yield({}, s.error);
    QVERIFY2(days, qPrintable(s.error));
    QCOMPARE(days->size(), std::size_t(3));
    const auto check = [&](std::size_t i, QDate day, const char* bench, int done, int refused,
                           int failed) {
        const DayYield& row = days->at(i);
        return row.day == day && row.bench == QLatin1String(bench) && row.done == done
               && row.refused == refused && row.failed == failed;
    };
    QVERIFY(check(0, tuesday.date(), "bench-1", 1, 0, 0));
    QVERIFY(check(1, Monday.date(), "bench-1", 2, 1, 1));
    QVERIFY(check(2, Monday.date(), "bench-2", 0, 0, 1));

    RecordFilter oneBench;
    oneBench.bench = QStringLiteral("bench-2");
    QCOMPARE(s.store.yield(oneBench, s.error)->size(), std::size_t(1));
}

void TestRecordDatabase::waitingUntilForwarded()
{
    OpenStore s;
    QVERIFY2(s.opened, qPrintable(s.error));
    const std::vector<RecordEntry> records = {entry("late", Monday.addSecs(2)),
                                              entry("early", Monday),
                                              entry("middle", Monday.addSecs(1))};
    QVERIFY2(s.store.add(records, s.error), qPrintable(s.error));
    auto waiting = s.store.waiting(10, s.error);
    QVERIFY2(waiting, qPrintable(s.error));
    QCOMPARE(unitsOf(*waiting), (QStringList{"early", "middle", "late"}));
    QCOMPARE(waiting->at(0).lines.size(), std::size_t(2));
    QCOMPARE(unitsOf(*s.store.waiting(2, s.error)), (QStringList{"early", "middle"}));

    WaitingRecords state = s.store.waitingState(s.error);
    QCOMPARE(state.count, 3);
    QCOMPARE(state.oldest, Monday);
    QVERIFY(state.lastError.isEmpty());

    QVERIFY2(s.store.markForwarded({waiting->at(0).id, waiting->at(1).id}, s.error),
             qPrintable(s.error));
    QCOMPARE(unitsOf(*s.store.waiting(10, s.error)), QStringList{"late"});
    s.store.noteForwardResult(QStringLiteral("record server postgresql://line-db/quorix: down"));
    state = s.store.waitingState(s.error);
    QCOMPARE(state.count, 1);
    QCOMPARE(state.oldest, Monday.addSecs(2));
    QCOMPARE(state.lastError, QStringLiteral("record server postgresql://line-db/quorix: down"));
    QVERIFY(state.lastErrorTime.isValid());

    QVERIFY(s.store.markForwarded({records[0].id}, s.error));
    s.store.noteForwardResult({});
    state = s.store.waitingState(s.error);
    QCOMPARE(state.count, 0);
    QVERIFY(!state.oldest.isValid());
    QVERIFY(state.lastError.isEmpty());
    QVERIFY(!state.lastErrorTime.isValid());
    // Forwarded records are still the bench's own.
    QCOMPARE(s.store.find({}, s.error)->size(), std::size_t(3));
}

void TestRecordDatabase::labelStoredAsWritten_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("SQL that would end the table") << "x'); DROP TABLE records; --";
    QTest::newRow("quotes of both kinds") << "SN \"47\" 'eleven'";
    QTest::newRow("semicolons and a percent") << "A;B;C 100%";
    QTest::newRow("placeholders of SQL") << "? :unit $1 @x";
    QTest::newRow("backslash and line end") << "a\\b\nc";
    QTest::newRow("not ASCII") << QStringLiteral("Größe-Ω-試験");
}

void TestRecordDatabase::labelStoredAsWritten()
{
    QFETCH(QString, label);
    OpenStore s;
    QVERIFY2(s.opened, qPrintable(s.error));
    QVERIFY2(s.store.add({entry(label, Monday), entry("neighbour", Monday)}, s.error),
             qPrintable(s.error));
    RecordFilter filter;
    filter.unit = label;
    const auto found = s.store.find(filter, s.error);
    QVERIFY2(found, qPrintable(s.error));
    QCOMPARE(unitsOf(*found), QStringList{label});
    QCOMPARE(s.store.find({}, s.error)->size(), std::size_t(2));
}

// A label read with a byte that is no UTF-8 is kept as the JSON-lines record keeps it, and found
// again by the label as it came.
void TestRecordDatabase::labelWithAByteNotText()
{
    OpenStore s;
    QVERIFY2(s.opened, qPrintable(s.error));
    OperationResult result = TransferResult({}, 1);
    UnitRecord unit;
    unit.unit = BytesAsWord("SN-\xff-1");
    unit.portName = "COM1";
    unit.result = &result;
    const RecordEntry record = MakeRecordEntry({}, unit, "bench-1", {});
    QCOMPARE(record.unit, QStringLiteral("SN-\uFFFD-1"));
    QVERIFY2(s.store.add({record}, s.error), qPrintable(s.error));
    RecordFilter filter;
    filter.unit = unit.unit;
    const auto found = s.store.find(filter, s.error);
    QVERIFY2(found, qPrintable(s.error));
    QCOMPARE(unitsOf(*found), QStringList{record.unit});
}

// A record added again (a forward repeated after a cut) stays one record with its lines once.
void TestRecordDatabase::sameRecordTwice()
{
    OpenStore s;
    QVERIFY2(s.opened, qPrintable(s.error));
    RecordEntry record = entry("once", Monday);
    QVERIFY2(s.store.add({record}, s.error), qPrintable(s.error));
    record.unit = QStringLiteral("changed");
    QVERIFY2(s.store.add({record, entry("other", Monday)}, s.error), qPrintable(s.error));
    const auto found = s.store.find({}, s.error);
    QVERIFY2(found, qPrintable(s.error));
    QCOMPARE(unitsOf(*found).size(), 2);
    QVERIFY(unitsOf(*found).contains(QStringLiteral("once")));
    for (const RecordEntry& each : *found)
        QCOMPARE(each.lines.size(), std::size_t(2));
}

void TestRecordDatabase::twoConnectionsShareTheFile()
{
    OpenStore s;
    QVERIFY2(s.opened, qPrintable(s.error));
    RecordDatabase second = RecordDatabase::Local(s.path);
    QVERIFY2(second.open(s.error), qPrintable(s.error));
    QVERIFY(s.store.add({entry("one", Monday)}, s.error));
    QVERIFY(second.add({entry("two", Monday.addSecs(1))}, s.error));
    QCOMPARE(unitsOf(*s.store.find({}, s.error)), (QStringList{"two", "one"}));
    QCOMPARE(second.waitingState(s.error).count, 2);
}

// A unit must not wait for the disk: the store's own connection leaves the flush to the
// journal's checkpoints.
void TestRecordDatabase::commitWaitsNotForTheDisk()
{
    OpenStore s;
    QVERIFY2(s.opened, qPrintable(s.error));
    QVERIFY2(s.store.add({entry("one", Monday)}, s.error), qPrintable(s.error));
    QStringList storeConnections;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (QSqlDatabase::database(name, false).databaseName() == s.path)
            storeConnections << name;
    }
    QCOMPARE(storeConnections.size(), 1);
    QSqlQuery query(QSqlDatabase::database(storeConnections.front(), false));
    QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
    QVERIFY(query.exec(QStringLiteral("PRAGMA synchronous")) && query.next());
    QCOMPARE(query.value(0).toInt(), 1);  // NORMAL: flushed at checkpoints, not per commit
}

// A store made by a later program is read by nobody here and changed by nothing.
void TestRecordDatabase::newerSchemaLeftAlone()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("records.sqlite"));
    {
        RecordDatabase made = RecordDatabase::Local(path);
        QString error;
        QVERIFY2(made.open(error), qPrintable(error));
        QVERIFY(made.add({entry("kept", Monday)}, error));
    }
    QCOMPARE(RunOnSqliteFile(path, {QStringLiteral("UPDATE schema_version SET version = 3")}), 1);
    const QByteArray before = readBytes(path);

    RecordDatabase store = RecordDatabase::Local(path);
    QString error;
    QVERIFY(!store.open(error));
    QCOMPARE(error, QDir::toNativeSeparators(path)
                        + " holds records of schema 3; this program knows schema 1 and leaves "
                          "it as it is");
    QString addError;
    QVERIFY(!store.add({entry("new", Monday)}, addError));
    QCOMPARE(addError, error);
    QVERIFY(!store.find({}, addError));
    store.noteForwardResult(QStringLiteral("a note"));
    QCOMPARE(readBytes(path), before);
}

void TestRecordDatabase::damagedStore_data()
{
    QTest::addColumn<QByteArray>("bytes");  // empty: a database of another program
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "unit,time,outcome\r\n";
    QByteArray header("SQLite format 3", 16);
    header += QByteArray(4080, '\xA5');
    QTest::newRow("a text file") << text;
    QTest::newRow("a SQLite header over noise") << header;
    QTest::newRow("another program's database") << QByteArray();
}

void TestRecordDatabase::damagedStore()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("records.sqlite"));
    if (bytes.isEmpty())
        QVERIFY(RunOnSqliteFile(path, {QStringLiteral("CREATE TABLE people (name TEXT)")}) >= 0);
    else
        QVERIFY(writeBytes(path, bytes));
    const QByteArray before = readBytes(path);
    RecordDatabase store = RecordDatabase::Local(path);
    QString error;
    QVERIFY(!store.open(error));
    QVERIFY2(error.startsWith(QDir::toNativeSeparators(path)
                              + " is not a record store or is damaged ("),
             qPrintable(error));
    QVERIFY(!store.add({entry("new", Monday)}, error));
    QCOMPARE(readBytes(path), before);
}

void TestRecordDatabase::readOnlyStore_data()
{
    QTest::addColumn<QString>("file");  // "none", "writable" or "read-only"
    QTest::addColumn<bool>("folderReadOnly");
    QTest::addColumn<QString>("words");
    QTest::newRow("a read-only file")
        << "read-only" << false << "records.sqlite is read-only: no record can be added";
    QTest::newRow("a store in a read-only folder")
        << "writable" << true << "records.sqlite: its folder ";
    QTest::newRow("no store yet, a read-only folder")
        << "none" << true << "state is read-only, and the store keeps its journal beside it";
}

// Made read-only by its mode, which binds root too: the tests may run as root.
void TestRecordDatabase::readOnlyStore()
{
    QFETCH(QString, file);
    QFETCH(bool, folderReadOnly);
    QFETCH(QString, words);
    QTemporaryDir top;
    const QString folder = top.filePath(QStringLiteral("state"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/records.sqlite");
    if (file != u"none") {
        RecordDatabase made = RecordDatabase::Local(path);
        QString error;
        QVERIFY2(made.open(error), qPrintable(error));
        QVERIFY(made.add({entry("kept", Monday)}, error));
    }
    if (file == u"read-only")
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    const auto readOnlyFolder = QFile::ReadOwner | QFile::ExeOwner;
    if (folderReadOnly)
        QVERIFY(QFile::setPermissions(folder, readOnlyFolder));
    const QByteArray before = readBytes(path);
    const QStringList names = QDir(folder).entryList(QDir::Files);

    RecordDatabase store = RecordDatabase::Local(path);
    QString error;
    QVERIFY(!store.open(error));
    QVERIFY2(error.startsWith(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY2(error.contains(words), qPrintable(error));
    QVERIFY(!store.add({entry("new", Monday)}, error));
    QCOMPARE(readBytes(path), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files), names);
    QFile::setPermissions(folder, readOnlyFolder | QFile::WriteOwner);
}

// The disk fills (the store's page limit stands in for it): the add that does not fit fails
// whole with words for it, and every record added before stays.
void TestRecordDatabase::fullStore()
{
    OpenStore s;
    QVERIFY2(s.opened, qPrintable(s.error));
    const qint64 size = QFileInfo(s.path).size();
    QVERIFY2(s.store.limitSize(size + 256 * 1024, s.error), qPrintable(s.error));
    int added = 0;
    QString error;
    for (; added < 1000; ++added) {
        RecordEntry record = entry(QString::number(added), Monday.addSecs(added));
        record.values = QString(2000, u'v');
        record.lines.resize(20, record.lines.front());
        if (!s.store.add({record}, error))
            break;
    }
    QVERIFY2(added > 0 && added < 1000, qPrintable(QString::number(added)));
    QCOMPARE(error, QDir::toNativeSeparators(s.path)
                        + ": the disk is full, or the store reached its size limit (database or "
                          "disk is full)");
    const auto found = s.store.find({}, s.error);
    QVERIFY2(found, qPrintable(s.error));
    QCOMPARE(int(found->size()), added);
    QCOMPARE(found->front().lines.size(), std::size_t(20));
}

void TestRecordDatabase::recordOfAUnit()
{
    ExchangeRecord answered;
    answered.portName = "COM2";
    answered.devicePath = "/dev/ttyUSB0";
    answered.sent = "st 1 0.00";
    answered.answer = "OK";
    answered.duration = std::chrono::microseconds(12'499);
    ExchangeRecord silent = answered;
    silent.sent = "st 2 100.00";
    silent.outcome = ExchangeRecord::Outcome::TimedOut;
    silent.answer.clear();
    silent.duration = std::chrono::microseconds(1'000'500);
    OperationResult result = TransferResult({answered, silent}, 3);
    result.records = {answered, silent};
    result.devicePath = "/dev/ttyUSB0";
    result.adapter = {"/dev/serial/by-id/usb-FTDI-if00", "A10K3Z"};
    const RecordContext context{"erika", "line-pc-3", "/srv/start.qxc", QString(64, u'b')};
    UnitRecord unit;
    unit.started = std::chrono::system_clock::time_point(std::chrono::milliseconds(
        Monday.toMSecsSinceEpoch()));
    unit.unit = QStringLiteral("SN-4711");
    unit.portName = "COM2";
    unit.result = &result;

    const QStringList values = {"st 1 0.00", "st 2 100.00", "st 3 5.00"};
    const RecordEntry record = MakeRecordEntry(context, unit, "bench-7", values);
    QVERIFY(!QUuid::fromString(record.id).isNull());
    QVERIFY(!record.id.startsWith(u'{'));
    QCOMPARE(record.time, Monday);
    QCOMPARE(record.unit, QStringLiteral("SN-4711"));
    QCOMPARE(record.operatorName, QStringLiteral("erika"));
    QCOMPARE(record.host, QStringLiteral("line-pc-3"));
    QCOMPARE(record.bench, QStringLiteral("bench-7"));
    QCOMPARE(record.port, QStringLiteral("COM2"));
    QCOMPARE(record.device, QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(record.adapter, QStringLiteral("/dev/serial/by-id/usb-FTDI-if00"));
    QCOMPARE(record.adapterSerial, QStringLiteral("A10K3Z"));
    QCOMPARE(record.file, QStringLiteral("/srv/start.qxc"));
    QCOMPARE(record.fileSha256, QString(64, u'b'));
    QCOMPARE(record.values, QStringLiteral("st 1 0.00\nst 2 100.00\nst 3 5.00"));
    QCOMPARE(record.outcome, RecordOutcome(result));
    QCOMPARE(record.outcome, QStringLiteral("no answer"));
    QCOMPARE(record.version, QString::fromUtf8(QuorixVersion));
    QCOMPARE(record.lines.size(), std::size_t(2));
    QCOMPARE(record.lines[0].answer, QStringLiteral("OK"));
    QVERIFY(record.lines[0].answered);
    QCOMPARE(record.lines[0].milliseconds, qint64(12));
    QCOMPARE(record.lines[1].sent, QStringLiteral("st 2 100.00"));
    QVERIFY(!record.lines[1].answered);
    QVERIFY(record.lines[1].answer.isEmpty());
    QCOMPARE(record.lines[1].milliseconds, qint64(1001));
    QVERIFY(MakeRecordEntry(context, unit, "bench-7", values).id != record.id);
}

void TestRecordDatabase::serverUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("error");  // a part of the reason; empty: taken
    const QString none;
    QTest::newRow("user, host, database")
        << "postgresql://bench@line-db/quorix" << "line-db" << 5432 << "quorix" << "bench"
        << none << none;
    QTest::newRow("short scheme, port, no user")
        << "postgres://127.0.0.1:5433/records" << "127.0.0.1" << 5433 << "records" << none
        << none << none;
    QTest::newRow("no database: quorix") << "postgresql://line-db" << "line-db" << 5432
                                         << "quorix" << none << none << none;
    QTest::newRow("a socket folder, percent-encoded")
        << "postgresql://bench@%2Ftmp%2Fpg%20run:6543/quorix" << "/tmp/pg run" << 6543
        << "quorix" << "bench" << none << none;
    QTest::newRow("an IPv6 address") << "postgresql://[::1]:5433/quorix" << "::1" << 5433
                                     << "quorix" << none << none << none;
    QTest::newRow("options libpq takes from us")
        << "postgresql://line-db/quorix?sslmode=verify-full&connect_timeout=3&application_name="
           "bench-7"
        << "line-db" << 5432 << "quorix" << none
        << "sslmode=verify-full;connect_timeout=3;application_name=bench-7" << none;
    QTest::newRow("scheme in capitals") << "PostgreSQL://line-db/q" << "line-db" << 5432 << "q"
                                        << none << none << none;
    QTest::newRow("another scheme") << "mysql://line-db/quorix" << none << 0 << none << none
                                    << none << "does not start with postgresql://";
    QTest::newRow("no host") << "postgresql:///quorix" << none << 0 << none << none << none
                             << "names no host";
    QTest::newRow("port not a number") << "postgresql://line-db:54x2/quorix" << none << 0 << none
                                       << none << none << "\"54x2\" is no port";
    QTest::newRow("port out of range") << "postgresql://line-db:65536/quorix" << none << 0
                                       << none << none << none << "\"65536\" is no port";
    QTest::newRow("unknown option") << "postgresql://line-db/quorix?host=evil" << none << 0
                                    << none << none << none << "the option \"host\" is not one";
    QTest::newRow("sslmode of no kind") << "postgresql://line-db/quorix?sslmode=always" << none
                                        << 0 << none << none << none
                                        << "\"always\" is no value for the option sslmode";
    QTest::newRow("application name with a blank")
        << "postgresql://line-db/quorix?application_name=a%20b" << none << 0 << none << none
        << none << "is no value for the option application_name";
}

void TestRecordDatabase::serverUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, options);
    QFETCH(QString, error);
    QString reason;
    const std::optional<ServerAddress> address = ParseServerUrl(url, reason);
    if (!error.isEmpty()) {
        QVERIFY(!address);
        QVERIFY2(reason.contains(error), qPrintable(reason));
        return;
    }
    QVERIFY2(address, qPrintable(reason));
    QCOMPARE(address->host, host);
    QCOMPARE(address->port, port);
    QCOMPARE(address->database, database);
    QCOMPARE(address->user, user);
    QCOMPARE(address->options, options);
    // The shown URL names the same server.
    const std::optional<ServerAddress> again = ParseServerUrl(address->shown(), reason);
    QVERIFY2(again, qPrintable(address->shown()));
    QCOMPARE(again->host, host);
    QCOMPARE(again->port, port);
    QCOMPARE(again->database, database);
    QCOMPARE(again->user, user);
    QCOMPARE(again->options, options);
}

void TestRecordDatabase::passwordNeverRepeated_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("in the user part") << "postgresql://bench:s3cret@line-db/quorix";
    QTest::newRow("as an option") << "postgresql://bench@line-db/quorix?password=s3cret";
    QTest::newRow("without a scheme") << "bench:s3cret@line-db/quorix";
}

void TestRecordDatabase::passwordNeverRepeated()
{
    QFETCH(QString, url);
    QString error;
    QVERIFY(!ParseServerUrl(url, error));
    QVERIFY2(!error.contains(QLatin1String("s3cret")), qPrintable(error));
    if (url.startsWith(QLatin1String("postgresql")))
        QVERIFY2(error.contains(QLatin1String("~/.pgpass"))
                     && error.contains(QLatin1String("PGPASSFILE")),
                 qPrintable(error));
}

void TestRecordDatabase::chosenServerAndBench()
{
    SettingsSandbox sandbox;
    ScopedEnv noServer("QUORIX_RECORDS_SERVER", {});
    ScopedEnv noBench("QUORIX_BENCH", {});
    QVERIFY(ChosenServerUrl({}).isEmpty());
    QCOMPARE(BenchName(), QSysInfo::machineHostName());
    QVERIFY(sandbox.writeSettingsFile("[General]\nCOM=1\n[records]\nserver = postgresql://"
                                      "from-file/quorix\nBench=bench-file\n"));
    QCOMPARE(ChosenServerUrl({}), QStringLiteral("postgresql://from-file/quorix"));
    QCOMPARE(BenchName(), QStringLiteral("bench-file"));
    {
        ScopedEnv server("QUORIX_RECORDS_SERVER", "postgresql://from-env/quorix");
        ScopedEnv bench("QUORIX_BENCH", "bench-env");
        QCOMPARE(ChosenServerUrl({}), QStringLiteral("postgresql://from-env/quorix"));
        QCOMPARE(ChosenServerUrl(QStringLiteral("postgresql://given/quorix")),
                 QStringLiteral("postgresql://given/quorix"));
        QCOMPARE(BenchName(), QStringLiteral("bench-env"));
    }
}

// Nothing listens where the server should be: the records wait, the failure is noted in the
// store in words, and the forwarder still ends when asked.
void TestRecordDatabase::serverDownRecordsWait()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        QSKIP("Qt's PostgreSQL driver is not installed (scripts/setup run)");
    OpenStore s;
    QVERIFY2(s.opened, qPrintable(s.error));
    QVERIFY(s.store.add({entry("one", Monday), entry("two", Monday.addSecs(1))}, s.error));
    QTemporaryDir noServer;
    QString error;
    const QString folder = QString::fromLatin1(QUrl::toPercentEncoding(noServer.path()));
    const auto address =
        ParseServerUrl("postgresql://bench@" + folder + ":5499/quorix", error);
    QVERIFY2(address, qPrintable(error));
    std::mutex reported;
    QStringList reports;
    {
        RecordForwarder forwarder(s.path, *address, [&](int waiting, const QString& failure) {
            std::lock_guard lock(reported);
            reports << QString::number(waiting) + u' ' + failure;
        });
        QVERIFY(!forwarder.settle(std::chrono::minutes(1)));
    }
    std::lock_guard lock(reported);
    QVERIFY(!reports.isEmpty());
    QVERIFY2(reports.front().startsWith("2 record server " + address->shown() + ": "),
             qPrintable(reports.front()));
    const WaitingRecords state = s.store.waitingState(s.error);
    QCOMPARE(state.count, 2);
    QCOMPARE(state.lastError, reports.front().mid(2));
}

QTEST_GUILESS_MAIN(TestRecordDatabase)
#include "tst_recorddatabase.moc"
