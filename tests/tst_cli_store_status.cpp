/*
 * Tests the `records status` command of quorix-cli against a real record store that the test
 * writes into a temporary state folder. keptOrWaiting seeds the store through RecordDatabase with
 * zero to two sample records. It then runs the program twice with XDG_STATE_HOME pointing at that
 * folder, once for text and once with --json, and checks whether the records count as waiting or
 * as kept on the bench depending on whether --records-server is given. storeTroubleInEnglish puts
 * a file that is no store where the store belongs, sets German locale variables, and expects an
 * English error on standard error.
 */
#include "record_database.h"
#include "run_program.h"
#include "sample_record.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// `quorix-cli records status` over a real store in a temporary folder: records wait only for a
// server that is named; without one they are kept on the bench, and it says so.
class TestCliStoreStatus : public QObject {
    Q_OBJECT
private slots:
    void keptOrWaiting_data();
    void keptOrWaiting();
    void storeTroubleInEnglish();
};

namespace {

// Time of the first sample record; each further record is one second later, so this is always the
// oldest one that the "oldest from" lines report.
const QDateTime Oldest(QDate(2026, 12, 7), QTime(8, 30), Qt::UTC);

// A server named; status only reads this bench's store, so it is never asked.
const QString NamedServer = QStringLiteral("postgresql://bench@127.0.0.1:1/quorix");

}  // namespace

// Each row pairs the server flag and record count with the expected lines; a kept line is expected
// only with no server and at least one record, with singular "record" for one.
void TestCliStoreStatus::keptOrWaiting_data()
{
    QTest::addColumn<bool>("serverNamed");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("waitingLine");
    QTest::addColumn<QString>("keptLine");  // empty: no such line
    QTest::newRow("no server, two kept")
        << false << 2 << "waiting: none"
        << "kept on this bench only: 2 records, the oldest from 2026-12-07";
    QTest::newRow("no server, one kept")
        << false << 1 << "waiting: none"
        << "kept on this bench only: 1 record, the oldest from 2026-12-07";
    QTest::newRow("no server, none kept") << false << 0 << "waiting: none" << QString();
    QTest::newRow("server named, two wait")
        << true << 2 << "waiting: 2 records, the oldest from 2026-12-07" << QString();
    QTest::newRow("server named, none waits") << true << 0 << "waiting: none" << QString();
}

void TestCliStoreStatus::keptOrWaiting()
{
    QFETCH(bool, serverNamed);
    QFETCH(int, records);
    QFETCH(QString, waitingLine);
    QFETCH(QString, keptLine);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The store is written at state/quorix/records.sqlite so that the program, given
    // XDG_STATE_HOME=state below, reads this same file; with any other path it would see an empty
    // store.
    const QString state = home.filePath(QStringLiteral("state"));
    RecordDatabase store = RecordDatabase::Local(state + QStringLiteral("/quorix/records.sqlite"));
    QString error;
    QVERIFY2(store.open(error), qPrintable(error));
    std::vector<RecordEntry> entries;
    // Distinct serial numbers SN-0, SN-1, … keep the entries apart; record i is stamped i seconds
    // after Oldest.
    for (int i = 0; i < records; ++i) {
        entries.push_back(SampleRecord(QStringLiteral("bench-1"), QStringLiteral("SN-%1").arg(i)));
        entries.back().time = Oldest.addSecs(i);
    }
    // Also called with an empty vector for the zero-record rows, which still creates the store
    // file.
    QVERIFY2(store.add(entries, error), qPrintable(error));

    QProcessEnvironment environment = FencedEnvironment(home.path());
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state);
    QStringList arguments{QStringLiteral("records"), QStringLiteral("status")};
    if (serverNamed) {
        arguments << QStringLiteral("--records-server") << NamedServer;
    }
    const ProgramRun text = runProgram(QStringLiteral(QUORIX_CLI_PATH), arguments, environment);
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(text.err, QString());
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    // Exactly one waiting line must exist; it only needs to start with the expected text, except
    // for "waiting: none", which must match whole so that no count can follow it.
    const QStringList waiting = lines.filter(QRegularExpression(QStringLiteral("^waiting: ")));
    QVERIFY2(waiting.size() == 1 && waiting.front().startsWith(waitingLine)
                 && (waitingLine != u"waiting: none" || waiting.front() == waitingLine),
             qPrintable(text.out));
    // A plain string filter matches anywhere in a line, so any line mentioning the bench counts.
    const QStringList kept = lines.filter(QStringLiteral("kept on this bench"));
    QVERIFY2(keptLine.isEmpty() ? kept.isEmpty()
                                : kept.size() == 1 && kept.front().startsWith(keptLine),
             qPrintable(text.out));
    // Only the scheme of the named server is checked, not the rest of its text.
    QVERIFY2(text.out.contains(serverNamed ? QStringLiteral("record server: postgresql://")
                                           : QStringLiteral("record server: none named")),
             qPrintable(text.out));

    // operator<< appends --json to arguments in place before the call, so this run differs from
    // the text run only in that flag.
    const ProgramRun json = runProgram(QStringLiteral(QUORIX_CLI_PATH),
                                       arguments << QStringLiteral("--json"), environment);
    QCOMPARE(json.exitCode, 0);
    const QJsonObject status = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // Records count as waiting only when a server is named, otherwise as bench-only; in "no
    // server, two kept" this expects waiting 0 and benchOnly 2.
    QCOMPARE(status.value(QStringLiteral("waiting")).toInt(), serverNamed ? records : 0);
    QCOMPARE(status.value(QStringLiteral("benchOnly")).toInt(), serverNamed ? 0 : records);
}

// The store's words are the window's to translate; the command line keeps them English under a
// German locale.
void TestCliStoreStatus::storeTroubleInEnglish()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString state = home.filePath(QStringLiteral("state"));
    // The folders are made by hand because the file is written directly rather than through
    // RecordDatabase.
    QVERIFY(QDir().mkpath(state + QStringLiteral("/quorix")));
    QFile damaged(state + QStringLiteral("/quorix/records.sqlite"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // Fills the file with one repeated byte so that it exists at the store path but cannot be
    // opened as a store.
    QVERIFY(damaged.write(QByteArray(8192, '\x5a')) == 8192);
    damaged.close();
    QProcessEnvironment environment = FencedEnvironment(home.path());
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state);
    // All four variables are set, since any one of them can decide the language of messages.
    for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.insert(QString::fromLatin1(name), QStringLiteral("de_DE.UTF-8"));

    const ProgramRun run = runProgram(QStringLiteral(QUORIX_CLI_PATH),
                                      {QStringLiteral("records"), QStringLiteral("status")},
                                      environment);
    // The failure must be reported through this exit status with the English wording, not a
    // translated one.
    QCOMPARE(run.exitCode, 8);
    QVERIFY2(run.err.contains(QStringLiteral("is not a record store or is damaged")),
             qPrintable(run.err));
}

// Runs the tests without a GUI application object, since only child processes are started.
QTEST_GUILESS_MAIN(TestCliStoreStatus)
#include "tst_cli_store_status.moc"
