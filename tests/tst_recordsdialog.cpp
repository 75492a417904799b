#include "record_database.h"
#include "records_dialog.h"
#include "records_reader.h"
#include "sample_record.h"
#include "scoped_env.h"
#include "settings_sandbox.h"
#include "yield_chart.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

// The records view over a real store in a temporary folder: filtered as one types, the lines of
// the selected record, and the units per day above them.
class TestRecordsDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void latestNewestFirst();
    void filtersAsOneTypes_data();
    void filtersAsOneTypes();
    void wholeLabelFindsOlderRecords();
    void selectedRecordsLines();
    void barsOfTheShownRecords();
    void chartPaintsItsParts();
    void unreachableServerReadsBench();
    void unusableStoreSaysWhy();
    void hangingServerHoldsNoWindow();
    void daysCountedInUtc();

private:
    QString storePath() const { return folder->filePath(QStringLiteral("records.sqlite")); }
    bool addRecords(const std::vector<RecordEntry>& entries) const;

    std::unique_ptr<QTemporaryDir> folder;
};

namespace {

const QDateTime Noon(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);

RecordEntry entry(const QString& unit, const QDateTime& time, const QString& outcome = "done",
                  int lineCount = 2)
{
    RecordEntry record = SampleRecord(QStringLiteral("bench-3"), unit);
    record.time = time;
    record.outcome = outcome;
    record.lines.clear();
    for (int i = 1; i <= lineCount; ++i) {
        const bool answered = outcome != u"no answer" || i < lineCount;
        record.lines.push_back({QStringLiteral("st %1 0.0").arg(i),
                                answered ? QStringLiteral("OK") : QString(), answered, 10 + i});
    }
    return record;
}

// Waits until what the dialog asked for has been read and is shown.
bool readDone(RecordsDialog& dialog)
{
    if (!dialog.isReading())
        return true;
    QSignalSpy done(&dialog, &RecordsDialog::readFinished);
    return done.wait(30000) && !dialog.isReading();
}

// Types text key by key, the reads it starts done after each.
bool typeAndRead(RecordsDialog& dialog, const QString& text)
{
    for (const QChar key : text) {
        QTest::keyClicks(&dialog.filterField(), QString(key));
        if (!readDone(dialog))
            return false;
    }
    return true;
}

// The units the table shows, top to bottom.
QStringList shownUnits(RecordsDialog& dialog)
{
    QAbstractItemModel* model = dialog.recordsTable().model();
    QStringList units;
    for (int row = 0; row < model->rowCount(); ++row)
        units << model->index(row, 1).data().toString();
    return units;
}

QStringList shownLines(RecordsDialog& dialog)
{
    QAbstractItemModel* model = dialog.linesTable().model();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines << QStringLiteral("%1|%2|%3").arg(model->index(row, 0).data().toString(),
                                              model->index(row, 1).data().toString(),
                                              model->index(row, 2).data().toString());
    return lines;
}

}  // namespace

void TestRecordsDialog::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

void TestRecordsDialog::cleanup()
{
    folder.reset();
}

bool TestRecordsDialog::addRecords(const std::vector<RecordEntry>& entries) const
{
    RecordDatabase store = RecordDatabase::Local(storePath());
    QString error;
    const bool added = store.open(error) && store.add(entries, error);
    if (!added)
        qWarning("%s", qPrintable(error));
    return added;
}

void TestRecordsDialog::latestNewestFirst()
{
    QVERIFY(addRecords({entry("SN-1", Noon), entry("SN-3", Noon.addSecs(120)),
                        entry("SN-2", Noon.addSecs(60))}));
    RecordsDialog dialog(storePath(), QString());
    QVERIFY(readDone(dialog));
    QCOMPARE(shownUnits(dialog), QStringList({"SN-3", "SN-2", "SN-1"}));
    QVERIFY2(dialog.source().contains(QDir::toNativeSeparators(storePath())),
             qPrintable(dialog.source()));
}

void TestRecordsDialog::filtersAsOneTypes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("afterEachKey");
    QTest::newRow("a prefix, narrowing") << "SN-1"
        << QStringList{"SN-10,SN-11,SN-20,sn-12", "SN-10,SN-11,SN-20,sn-12",
                       "SN-10,SN-11,SN-20,sn-12", "SN-10,SN-11,sn-12"};
    QTest::newRow("inside the label") << "11" << QStringList{"SN-10,SN-11,XY-1,sn-12", "SN-11"};
    QTest::newRow("nothing matches") << "Q" << QStringList{""};
    QTest::newRow("quote and semicolon") << "';" << QStringList{"x';y", "x';y"};
}

// Each key narrows the table at once, without regard to case.
void TestRecordsDialog::filtersAsOneTypes()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, afterEachKey);
    QVERIFY(addRecords({entry("sn-12", Noon), entry("SN-20", Noon.addSecs(1)),
                        entry("SN-11", Noon.addSecs(2)), entry("SN-10", Noon.addSecs(3)),
                        entry("XY-1", Noon.addSecs(4)), entry("x';y", Noon.addSecs(5))}));
    RecordsDialog dialog(storePath(), QString());
    QVERIFY(readDone(dialog));
    QCOMPARE(shownUnits(dialog).size(), 6);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QTest::keyClicks(&dialog.filterField(), typed.mid(i, 1));
        QVERIFY(readDone(dialog));
        QStringList units = shownUnits(dialog);
        units.sort();
        QCOMPARE(units.join(u','), afterEachKey.at(i));
    }
}

// The table holds the latest; a label typed whole finds the unit's older records as well.
void TestRecordsDialog::wholeLabelFindsOlderRecords()
{
    std::vector<RecordEntry> entries{entry("OLD-1", Noon.addDays(-30))};
    for (int i = 0; i < RecordsDialog::Latest; ++i)
        entries.push_back(entry(QStringLiteral("N-%1").arg(i), Noon.addSecs(i), "done", 0));
    QVERIFY(addRecords(entries));
    RecordsDialog dialog(storePath(), QString());
    QVERIFY(readDone(dialog));
    QCOMPARE(shownUnits(dialog).size(), RecordsDialog::Latest);
    QVERIFY(!shownUnits(dialog).contains(QStringLiteral("OLD-1")));
    QVERIFY(typeAndRead(dialog, QStringLiteral("OLD-1")));
    QCOMPARE(shownUnits(dialog), QStringList{"OLD-1"});
    QCOMPARE(shownLines(dialog), QStringList({"st 1 0.0|OK|11", "st 2 0.0|OK|12"}));
}

void TestRecordsDialog::selectedRecordsLines()
{
    QVERIFY(addRecords({entry("SN-1", Noon, "done", 2),
                        entry("SN-2", Noon.addSecs(60), "no answer", 3)}));
    RecordsDialog dialog(storePath(), QString());
    QVERIFY(readDone(dialog));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The newest is selected at first.
    QCOMPARE(shownLines(dialog),
             QStringList({"st 1 0.0|OK|11", "st 2 0.0|OK|12", "st 3 0.0|(no answer)|13"}));

    QTableView& table = dialog.recordsTable();
    const QRect second = table.visualRect(table.model()->index(1, 1));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(shownLines(dialog), QStringList({"st 1 0.0|OK|11", "st 2 0.0|OK|12"}));

    // A filter that leaves the selected record out shows the lines of one it leaves in.
    QVERIFY(typeAndRead(dialog, QStringLiteral("SN-2")));
    QCOMPARE(shownUnits(dialog), QStringList{"SN-2"});
    QCOMPARE(shownLines(dialog).size(), 3);
    QVERIFY(typeAndRead(dialog, QStringLiteral("x")));
    QVERIFY(shownLines(dialog).isEmpty());
}

void TestRecordsDialog::barsOfTheShownRecords()
{
    const QDateTime dayBefore = Noon.addDays(-1);
    QVERIFY(addRecords({entry("A-1", dayBefore), entry("A-2", dayBefore.addSecs(1), "refused"),
                        entry("A-3", Noon), entry("B-1", Noon.addSecs(1), "no answer"),
                        entry("B-2", Noon.addSecs(2), "stopped by SIGINT"),
                        entry("B-3", Noon.addSecs(3), "refused")}));
    RecordsDialog dialog(storePath(), QString());
    QVERIFY(readDone(dialog));
    const std::vector<DayYield>& days = dialog.chart().days();
    QCOMPARE(days.size(), std::size_t(2));
    QCOMPARE(days[0].day, dayBefore.date());  // oldest first, as the bars stand
    QCOMPARE(days[0].done, 1);
    QCOMPARE(days[0].refused, 1);
    QCOMPARE(days[0].failed, 0);
    QCOMPARE(days[1].done, 1);
    QCOMPARE(days[1].refused, 1);
    QCOMPARE(days[1].failed, 2);
    const QString spoken = dialog.chart().accessibleDescription();
    QVERIFY2(spoken.startsWith(Noon.date().toString(Qt::ISODate)
                               + QStringLiteral(": 1 done, 1 refused, 2 failed; ")),
             qPrintable(spoken));

    QVERIFY(typeAndRead(dialog, QStringLiteral("B")));
    QCOMPARE(dialog.chart().days().size(), std::size_t(1));
    QCOMPARE(dialog.chart().days()[0].done, 0);
    QCOMPARE(dialog.chart().days()[0].failed, 2);
    QCOMPARE(dialog.chart().accessibleName(), QStringLiteral("Units per UTC day"));
}

// Each part of a bar in its colour, the failed part hatched; the legend names the parts.
void TestRecordsDialog::chartPaintsItsParts()
{
    YieldChart chart;
    chart.resize(chart.sizeHint());
    const QImage empty = chart.grab().toImage();
    chart.setYields({{Noon.date(), QStringLiteral("b1"), 6, 3, 3},
                     {Noon.date(), QStringLiteral("b2"), 2, 1, 1}});
    QCOMPARE(chart.days().size(), std::size_t(1));  // benches summed per day
    QCOMPARE(chart.days()[0].done, 8);
    const QImage drawn = chart.grab().toImage();
    QVERIFY(drawn != empty);
    int done = 0;
    int refused = 0;
    int failed = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y) & 0xffffff;
            done += pixel == 0x009E73;
            refused += pixel == 0xE69F00;
            failed += pixel == 0xD55E00;
        }
    }
    // Twice the done part as the refused one; the failed part as high, but partly hatched.
    QVERIFY2(done > refused && refused > failed && failed > 0,
             qPrintable(QStringLiteral("%1 %2 %3").arg(done).arg(refused).arg(failed)));
}

// A named server that does not answer: the bench's records, and the reason.
void TestRecordsDialog::unreachableServerReadsBench()
{
    QVERIFY(addRecords({entry("SN-1", Noon)}));
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QString url = QStringLiteral("postgresql://bench@127.0.0.1:%1/quorix")
                            .arg(closed.serverPort());
    closed.close();
    RecordsDialog dialog(storePath(), url);
    QVERIFY(readDone(dialog));
    QCOMPARE(shownUnits(dialog), QStringList{"SN-1"});
    QVERIFY2(dialog.source().contains(QStringLiteral("127.0.0.1")), qPrintable(dialog.source()));
    QVERIFY2(dialog.source().contains(QDir::toNativeSeparators(storePath())),
             qPrintable(dialog.source()));
}

void TestRecordsDialog::unusableStoreSaysWhy()
{
    QFile damaged(storePath());
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    QVERIFY(damaged.write(QByteArray(8192, '\x5a')) == 8192);
    damaged.close();
    RecordsDialog dialog(storePath(), QString());
    QVERIFY(readDone(dialog));
    QVERIFY(shownUnits(dialog).isEmpty());
    QVERIFY2(dialog.source().contains(QStringLiteral("records.sqlite")),
             qPrintable(dialog.source()));
    QVERIFY(typeAndRead(dialog, QStringLiteral("SN")));  // nothing to read: no harm
    QVERIFY(shownUnits(dialog).isEmpty());
}

// A server that takes the connection and never answers: the window goes on while the dialog
// says it reads, keys typed meanwhile start one read of the last label, and once the server
// gives up the bench's records and the server's trouble are shown.
void TestRecordsDialog::hangingServerHoldsNoWindow()
{
    QVERIFY(addRecords({entry("SN-1", Noon), entry("XY-2", Noon.addSecs(1))}));
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    bool hangUp = false;
    std::vector<QTcpSocket*> held;
    connect(&silent, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection()) {
            if (hangUp)
                socket->abort();
            else
                held.push_back(socket);
        }
    });
    // No time-out of its own: only the test ends the wait.
    const QString url = QStringLiteral("postgresql://bench@127.0.0.1:%1/quorix?connect_timeout=0"
                                       "&sslmode=disable")
                            .arg(silent.serverPort());

    RecordsDialog dialog(storePath(), url);
    QVERIFY(dialog.isReading());
    QVERIFY2(dialog.source().startsWith(QStringLiteral("Reading")), qPrintable(dialog.source()));
    QVERIFY(shownUnits(dialog).isEmpty());
    auto* reader = dialog.findChild<RecordsReader*>();
    QVERIFY(reader);
    QSignalSpy unitReads(reader, &RecordsReader::unitRead);
    // The window's events go on while the server holds the read.
    QSignalSpy connected(&silent, &QTcpServer::newConnection);
    QVERIFY(!held.empty() || connected.wait(30000));
    QVERIFY(dialog.isReading());
    QTest::keyClicks(&dialog.filterField(), QStringLiteral("SN"));
    QCoreApplication::processEvents();
    QVERIFY(dialog.isReading());
    QCOMPARE(unitReads.count(), 0);

    hangUp = true;
    for (QTcpSocket* socket : held)
        socket->abort();
    QVERIFY(readDone(dialog));
    QCOMPARE(unitReads.count(), 1);  // "S" gave way to "SN"
    QCOMPARE(unitReads.at(0).at(0).toString(), QStringLiteral("SN"));
    QCOMPARE(shownUnits(dialog), QStringList{"SN-1"});
    QVERIFY2(dialog.source().contains(QStringLiteral("127.0.0.1")), qPrintable(dialog.source()));
    QVERIFY2(dialog.source().contains(QDir::toNativeSeparators(storePath())),
             qPrintable(dialog.source()));
}

// A unit made late in the evening (UTC) counts on its UTC day, wherever the bench stands, as the
// store's own yield counts it; the table says its times are UTC.
void TestRecordsDialog::daysCountedInUtc()
{
    const ScopedEnv eastOfUtc("TZ", "XYZ-5");  // five hours ahead of UTC, no summer time
    const QDateTime lateEvening(QDate(2026, 12, 1), QTime(21, 30), Qt::UTC);
    QVERIFY(lateEvening.toLocalTime().date() == QDate(2026, 12, 2));
    QVERIFY(addRecords({entry("EVE-1", lateEvening), entry("NOON-1", Noon, "refused"),
                        entry("NEXT-1", QDateTime(QDate(2026, 12, 2), QTime(0, 0), Qt::UTC))}));
    RecordsDialog dialog(storePath(), QString());
    QVERIFY(readDone(dialog));

    const std::vector<DayYield>& days = dialog.chart().days();
    QCOMPARE(days.size(), std::size_t(2));
    QCOMPARE(days[0].day, QDate(2026, 12, 1));
    QCOMPARE(days[0].done, 1);
    QCOMPARE(days[0].refused, 1);
    QCOMPARE(days[1].day, QDate(2026, 12, 2));
    QCOMPARE(days[1].done, 1);

    RecordDatabase store = RecordDatabase::Local(storePath());
    QString error;
    QVERIFY2(store.open(error), qPrintable(error));
    const std::optional<std::vector<DayYield>> counted = store.yield({}, error);
    QVERIFY2(counted, qPrintable(error));
    QCOMPARE(counted->size(), days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {  // newest first there, oldest first here
        const DayYield& same = counted->at(days.size() - 1 - i);
        QCOMPARE(same.day, days[i].day);
        QCOMPARE(same.done + same.refused + same.failed,
                 days[i].done + days[i].refused + days[i].failed);
    }

    QAbstractItemModel* model = dialog.recordsTable().model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Time (UTC)"));
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("2026-12-01 21:30:00"));
}

QTEST_MAIN(TestRecordsDialog)
#include "tst_recordsdialog.moc"
