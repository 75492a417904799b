#include "exchange_log_file.h"
#include "exchange_text.h"
#include "file_size_limit.h"
#include "scoped_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

}  // namespace

class TestExchangeLogFile : public QObject {
    Q_OBJECT

private slots:
    void appendsRecords();
    void nothingWrittenWithoutRecords();
    void rotatesAtItsBound();
    void unwritableFolder_data();
    void unwritableFolder();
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

void TestExchangeLogFile::unwritableFolder_data()
{
    QTest::addColumn<QString>("blocker");  // what stands in the way

    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("folder nobody may make") << "system";
    QTest::newRow("folder is a file") << "file";
    QTest::newRow("log is a folder") << "folder";
    QTest::newRow("disk full") << "full";
}

void TestExchangeLogFile::unwritableFolder()
{
    QFETCH(QString, blocker);

    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("quorix"));
    std::optional<FileSizeLimit> diskFull;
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
    log.recordExchange(answered(7));
    log.flush();
    QCOMPARE(log.lastError(), std::string());
    const QByteArrayList lines = linesOf(path);
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.last().contains("> \"st 1 7\""), lines.last());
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
