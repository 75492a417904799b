#include "exchange_log_file.h"
#include "exchange_text.h"
#include "file_size_limit.h"
#include "log_file_handle.h"
#include "scoped_env.h"
#include "shared_log_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <numeric>
#include <map>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

ExchangeRecord answered(int number)
{
    ExchangeRecord record;
    record.when = std::chrono::system_clock::now();
    record.portName = "COM1";
    record.devicePath = "/dev/ttyUSB0";
    record.sent = "st 1 " + std::to_string(number);
    record.answer = "OK";
    record.received = "OK\r\n";
    return record;
}

QByteArrayList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray lineOf(const ExchangeRecord& record)
{
    return QByteArray::fromStdString(FormatExchange(record, LogTime::DateAndTime)) + '\n';
}

// The record numbers in a log, per port, in the order they stand; false on a line that is not
// a whole record or a session line.
bool recordNumbers(const QByteArrayList& lines, std::map<QByteArray, std::vector<int>>& numbers)
{
    static const QRegularExpression record(QStringLiteral(
        "^  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}  (COM\\d)  > \"st 1 (\\d+)\"  "
        "< \"OK\"  \\(\\d+ ms\\)$"));
    for (const QByteArray& line : lines) {
        if (line.startsWith("= session started "))
            continue;
        const QRegularExpressionMatch match = record.match(QString::fromLatin1(line));
        if (!match.hasMatch()) {
            qWarning("not a whole record: %s", line.constData());
            return false;
        }
        numbers[match.captured(1).toLatin1()].push_back(match.captured(2).toInt());
    }
    return true;
}

}  // namespace

class TestExchangeLogFile : public QObject {
    Q_OBJECT

private slots:
    void appendsRecords();
    void nothingWrittenWithoutRecords();
    void conclusionsNameTheirWriter();
    void rotatesAtItsBound();
    void twoProgramsShareTheFile_data();
    void twoProgramsShareTheFile();
    void fullDiskCostsWholeRecords_data();
    void fullDiskCostsWholeRecords();
    void unwritableFolder_data();
    void unwritableFolder();
    void lockedFileHoldsUpOnce();
    void defaultPath_data();
    void defaultPath();
};

void TestExchangeLogFile::appendsRecords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state/quorix/communication.log"));
    QFile earlier(path);
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("state/quorix"))));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("from an earlier session\n");
    earlier.close();

    ExchangeRecord gone = answered(3);
    gone.outcome = ExchangeRecord::Outcome::DeviceGone;
    const std::vector<ExchangeRecord> records{answered(1), answered(2), gone};
    {
        ExchangeLogFile log(path.toStdString());
        for (const ExchangeRecord& record : records)
            log.recordExchange(record);
        log.flush();
        QCOMPARE(log.lastError(), std::string());
        QCOMPARE(linesOf(path).size(), 5);
    }
    const QByteArrayList lines = linesOf(path);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QByteArray("from an earlier session"));
    QVERIFY2(lines[1].startsWith("= session started "), lines[1]);
    for (int i = 0; i < 3; ++i) {
        const std::string line = FormatExchange(records[i], LogTime::DateAndTime);
        QCOMPARE(lines[i + 2], QByteArray::fromStdString(line));
    }
    QVERIFY(lines[4].startsWith("! "));
}

void TestExchangeLogFile::nothingWrittenWithoutRecords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quorix/communication.log"));
    {
        ExchangeLogFile log(path.toStdString());
        log.flush();
    }
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("quorix"))));
}

// The ends of operations go beside the records, which keep their lines byte for byte; a named
// writer is said once after the session line and on every conclusion.
void TestExchangeLogFile::conclusionsNameTheirWriter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("communication.log"));
    ExchangeConclusion failed;
    failed.when = std::chrono::system_clock::now();
    failed.portName = "COM1";
    failed.devicePath = "/dev/ttyUSB0";
    failed.text = "outcome: no answer (2 of 7 lines sent)";
    failed.failed = true;
    const ExchangeRecord first = answered(1);
    const ExchangeRecord second = answered(2);
    {
        ExchangeLogFile log(path.toStdString());
        log.setWriter("quorix-cli");
        log.recordExchange(first);
        log.recordExchange(second);
        log.recordConclusion(failed);
    }
    const QByteArray writer = "quorix-cli, process "
                              + QByteArray::number(QCoreApplication::applicationPid());
    const QByteArrayList lines = linesOf(path);
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines[0].startsWith("= session started "), lines[0].constData());
    QCOMPARE(lines[1], "= written by " + writer);
    QCOMPARE(lines[2] + '\n', lineOf(first));
    QCOMPARE(lines[3] + '\n', lineOf(second));
    QCOMPARE(lines[4], QByteArray::fromStdString(FormatConclusion(failed, LogTime::DateAndTime))
                           + "  (" + writer + ')');
    QVERIFY(lines[4].startsWith("! "));
}

void TestExchangeLogFile::rotatesAtItsBound()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("communication.log"));
    constexpr int limit = 1000;
    constexpr int count = 60;  // about 4 KB of lines: rotated several times
    {
        ExchangeLogFile log(path.toStdString(), limit);
        for (int i = 1; i <= count; ++i) {
            log.recordExchange(answered(i));
            if (i % 7 == 0)
                log.flush();  // batches of several sizes
        }
        log.flush();
        QCOMPARE(log.lastError(), std::string());
    }
    QVERIFY(QFileInfo(path).size() <= limit);
    QVERIFY(QFileInfo(path + ".1").size() <= limit);
    QVERIFY(!QFile::exists(path + ".2"));
    // The newest records are kept, in order and without a gap across the two files.
    const QByteArrayList lines = linesOf(path + ".1") + linesOf(path);
    QVERIFY(lines.size() > 10);
    int expected = count - static_cast<int>(lines.size()) + 1;
    for (const QByteArray& line : lines) {
        const QByteArray sent = "> \"st 1 " + QByteArray::number(expected++) + '"';
        QVERIFY2(line.contains(sent), line);
    }
}

// Two programs append to one log at once, each in many small writes. The size that decides a
// rotation is the file's own, read under its lock: the file is moved aside once when it is full,
// and the writer that comes second keeps writing into the new file instead of moving it too.
void TestExchangeLogFile::twoProgramsShareTheFile_data()
{
    QTest::addColumn<int>("percent");  // what each program writes, in percent of the bound

    QTest::newRow("together past the bound once") << 80;
    QTest::newRow("each past it three times") << 300;
}

void TestExchangeLogFile::twoProgramsShareTheFile()
{
    QFETCH(int, percent);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("communication.log"));
    constexpr int limit = 40000;
    ExchangeRecord sample = answered(100);
    sample.devicePath.clear();
    const int count = limit * percent / 100 / int(lineOf(sample).size());
    const std::array<QByteArray, 2> ports{"COM1", "COM2"};
    std::array<QProcess, 2> writers;
    for (std::size_t i = 0; i < writers.size(); ++i) {
        writers[i].start(QStringLiteral(QUORIX_LOG_WRITER_PATH),
                         {path, QString::number(limit), QString::fromLatin1(ports[i]),
                          QString::number(count)});
        QVERIFY2(writers[i].waitForStarted(), qPrintable(writers[i].errorString()));
    }
    for (QProcess& writer : writers) {  // both have the file open before either goes on
        while (!writer.canReadLine())
            QVERIFY2(writer.waitForReadyRead(30000), writer.readAllStandardError().constData());
        QCOMPARE(writer.readLine(), QByteArray("ready\n"));
    }
    for (QProcess& writer : writers) {
        writer.write("go\n");
        writer.closeWriteChannel();
    }
    for (QProcess& writer : writers) {
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
    }

    QVERIFY(QFileInfo(path).size() <= limit);
    QVERIFY(QFileInfo(path + ".1").size() <= limit);
    QVERIFY(!QFile::exists(path + ".2"));
    // The older file was moved aside full: it holds as much as the bound allows.
    QVERIFY2(QFileInfo(path + ".1").size() > limit - 200,
             qPrintable(QString::number(QFileInfo(path + ".1").size())));
    std::map<QByteArray, std::vector<int>> numbers;
    QVERIFY(recordNumbers(linesOf(path + ".1") + linesOf(path), numbers));
    const bool allKept = 2 * percent < 190;
    for (const QByteArray& port : ports) {
        // Each program's newest records, in order, without a gap; all of them while they fit.
        // Past that, a program that ended early may have had all of its own moved out.
        const std::vector<int>& kept = numbers[port];
        if (kept.empty() && !allKept)
            continue;
        QVERIFY2(!kept.empty(), port.constData());
        const int first = allKept ? 1 : kept.front();
        std::vector<int> expected(count - first + 1);
        std::iota(expected.begin(), expected.end(), first);
        QCOMPARE(kept, expected);
    }
}

// A disk that fills up in the middle of a line: the line is not left cut, the lines after it
// are not appended onto a fragment, and the next line written is preceded by how many were lost.
void TestExchangeLogFile::fullDiskCostsWholeRecords_data()
{
    QTest::addColumn<int>("fits");  // whole records that still fit
    QTest::addColumn<int>("part");  // bytes of the next write that fit

    QTest::newRow("cut inside the third record") << 2 << 30;
    QTest::newRow("cut inside the first record") << 0 << 50;  // the session line is 38 bytes
    QTest::newRow("cut inside the session line") << 0 << 10;
    QTest::newRow("full after a record") << 1 << 0;
}

void TestExchangeLogFile::fullDiskCostsWholeRecords()
{
    QFETCH(int, fits);
    QFETCH(int, part);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("communication.log"));
    const QByteArray earlier = "from an earlier session\n";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
    file.close();
    std::vector<ExchangeRecord> records;
    for (int i = 1; i <= 6; ++i)
        records.push_back(answered(i));
    qsizetype room = earlier.size() + part;
    if (fits > 0)
        room += QByteArray("= session started 2026-03-04 14:32:05\n").size();
    for (int i = 0; i < fits; ++i)
        room += lineOf(records[i]).size();

    ExchangeLogFile log(path.toStdString());
    std::optional<FileSizeLimit> diskFull;
    diskFull.emplace(room);
    QVERIFY(diskFull->isActive());
    for (int i = 0; i < 5; ++i)
        log.recordExchange(records[i]);
    log.flush();
    QVERIFY(!log.lastError().empty());
    diskFull.reset();
    QCOMPARE(QFileInfo(path).size(), room - part);  // nothing of the cut write is left

    log.recordExchange(records[5]);
    log.flush();
    QCOMPARE(log.lastError(), std::string());
    QByteArrayList lines = linesOf(path);
    QByteArrayList expected{earlier.chopped(1)};
    for (int i = 0; i < fits; ++i)
        expected << lineOf(records[i]).chopped(1);
    expected << "! " + QByteArray::number(5 - fits) + " records not written: "
                    + QFile::encodeName(path) + ": File too large"
             << lineOf(records[5]).chopped(1);
    QVERIFY2(lines.size() == expected.size() + 1, lines.join('\n'));
    QVERIFY2(lines[1].startsWith("= session started "), lines.join('\n'));  // before the first
    lines.removeAt(1);
    QCOMPARE(lines, expected);
}

void TestExchangeLogFile::unwritableFolder_data()
{
    QTest::addColumn<QString>("blocker");  // what stands in the way

    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("folder nobody may make") << "system";
    QTest::newRow("folder is a file") << "file";
    QTest::newRow("log is a folder") << "folder";
    QTest::newRow("disk full") << "full";
    QTest::newRow("locked by another program") << "locked";
}

void TestExchangeLogFile::unwritableFolder()
{
    QFETCH(QString, blocker);

    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("quorix"));
    std::optional<FileSizeLimit> diskFull;
    std::optional<LogFileHandle> holder;  // another writer that does not let go
    if (blocker == "read-only") {
        if (geteuid() == 0)
            QSKIP("root writes into a read-only folder; the next row stands in for it");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    } else if (blocker == "system") {
        folder = QStringLiteral("/sys/quorix-state");  // sysfs refuses new folders, even root's
        QVERIFY(!QDir().mkpath(folder));
    } else if (blocker == "file") {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (blocker == "folder") {
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/communication.log")));
    } else if (blocker == "locked") {
        QVERIFY(QDir().mkpath(folder));
        holder.emplace();
        QVERIFY(holder->open((folder + QStringLiteral("/communication.log")).toStdString()));
        QVERIFY(holder->tryLock() == LogFileHandle::Lock::Held);
    } else {
        diskFull.emplace(0);
        QVERIFY(diskFull->isActive());
    }
    const QString path = folder + QStringLiteral("/communication.log");

    ExchangeLogFile log(path.toStdString());
    for (int i = 0; i < 3; ++i)
        log.recordExchange(answered(i));
    log.flush();
    QVERIFY(!log.lastError().empty());
    QVERIFY2(QString::fromStdString(log.lastError()).contains(folder), log.lastError().c_str());
    if (blocker == "system")
        return;

    // Once the way is free, the next records are written.
    if (blocker == "read-only")
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    else if (blocker == "file")
        QVERIFY(QFile::remove(folder));
    else if (blocker == "folder")
        QVERIFY(QDir(path).removeRecursively());
    diskFull.reset();
    holder.reset();
    log.recordExchange(answered(7));
    log.flush();
    QCOMPARE(log.lastError(), std::string());
    const QByteArrayList lines = linesOf(path);
    QVERIFY(lines.size() >= 2);
    QVERIFY2(lines.last().contains("> \"st 1 7\""), lines.last());
    const QByteArray note = lines[lines.size() - 2];  // the three lost, and why
    QVERIFY2(note.startsWith("! 3 records not written: " + QFile::encodeName(folder)), note);
}

// A file another program keeps locked costs one wait for the lock: the records that follow and
// the note of the lost ones are tried, not waited for again, so a command line run that ends
// right after its report ends within that one wait.
void TestExchangeLogFile::lockedFileHoldsUpOnce()
{
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath("communication.log")).toStdString();
    LogFileHandle holder;
    QVERIFY(holder.open(path));
    QVERIFY(holder.tryLock() == LogFileHandle::Lock::Held);
    const std::string noWait = "(tried again without waiting)";
    {
        ExchangeLogFile log(path);
        log.recordExchange(answered(1));
        log.flush();  // the one wait, given up
        QVERIFY2(log.lastError().find("another program keeps the file locked")
                     != std::string::npos,
                 log.lastError().c_str());
        QVERIFY2(log.lastError().find(noWait) == std::string::npos, log.lastError().c_str());
        log.recordExchange(answered(2));
        log.flush();
        QVERIFY2(log.lastError().find(noWait) != std::string::npos, log.lastError().c_str());
    }  // and the note of the two lost records is not waited for either
    QCOMPARE(QFileInfo(QString::fromStdString(path)).size(), 0);
}

void TestExchangeLogFile::defaultPath_data()
{
    QTest::addColumn<QByteArray>("stateHome");
    QTest::addColumn<QString>("expected");

    QTest::newRow("state home set") << QByteArray("/srv/state")
                                    << "/srv/state/quorix/communication.log";
    QTest::newRow("state home unset") << QByteArray()
                                      << "/home/tech/.local/state/quorix/communication.log";
    QTest::newRow("state home relative") << QByteArray("state")
                                         << "/home/tech/.local/state/quorix/communication.log";
}

void TestExchangeLogFile::defaultPath()
{
    QFETCH(QByteArray, stateHome);
    QFETCH(QString, expected);

    ScopedEnv home("HOME", "/home/tech");
    ScopedEnv state("XDG_STATE_HOME", stateHome);
    if (stateHome.isEmpty())
        qunsetenv("XDG_STATE_HOME");
    QCOMPARE(QString::fromStdString(ExchangeLogFile::DefaultPath()), expected);
}

QTEST_GUILESS_MAIN(TestExchangeLogFile)
#include "tst_exchangelogfile.moc"
