/*
 * Tests Rs232Class against a pseudo-terminal whose path is published through QUORIX_COMn
 * environment variables, so that a COM number opens the pseudo-terminal. Receiver hooks the port's
 * notify callback. It counts chunks announced against chunks fetched and releases a semaphore that
 * the test thread waits on, and fetching a chunk lets the port's reader go on to the next one.
 * Thread counts read from /proc/self/task check that Open starts one reader thread and that Close,
 * a failed Open or a hang-up ends it. mustReturn runs Close on a helper thread and aborts the run
 * with qFatal if it has not returned after 5 s.
 */
#include "pty_end.h"
#include "rs232.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <semaphore>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Notification by plain callback, as ThreadSanitizer can follow it. Records whether a chunk
// was announced while the one before was still unfetched.
struct Receiver {
    // Holds one permit per announcement that has not yet been waited for; 4096 is only the
    // compile-time ceiling on permits.
    std::counting_semaphore<4096> arrived{0};
    // Bumped by the callback on the port's reader thread, while fetched is bumped by the test
    // thread, so both are atomics.
    std::atomic<int> announced{0};
    std::atomic<int> fetched{0};
    std::atomic<bool> overlapped{false};

    void attach(Rs232Class& port)
    {
        // The callback runs on the port's reader thread, which is why every field it touches is an
        // atomic or the semaphore.
        port.SetNotifyCallback([this] {
            // Example: after one chunk announced=1 and fetched=0, so a second announcement
            // arriving before any fetch sees 1 != 0 and sets overlapped.
            if (announced.load() != fetched.load())
                overlapped = true;
            ++announced;
            arrived.release();
        });
    }
    // Gives false after 5 s without an announcement, which next turns into an empty array.
    bool waitAnnounced() { return arrived.try_acquire_for(5s); }
    QByteArray fetch(Rs232Class& port)
    {
        char buffer[Rs232Class::ChunkSize];
        // The count is read and fetched is bumped before FetchReceived, so an announcement that
        // the fetch lets through already finds this chunk counted as taken and is not recorded as
        // an overlap.
        const int count = port.GetReceivedCount();
        ++fetched;
        // A failed fetch yields an empty array, which next and collect treat as a missing chunk.
        if (!port.FetchReceived(buffer))
            return {};
        return QByteArray(buffer, count);
    }
    // The next chunk, or empty when none was announced within 5 s.
    QByteArray next(Rs232Class& port) { return waitAnnounced() ? fetch(port) : QByteArray(); }
    QByteArray collect(Rs232Class& port, int total)
    {
        QByteArray all;
        // Stops once total bytes are in or at the first empty chunk, so the result can fall short;
        // the callers compare it with the bytes they expect.
        while (all.size() < total) {
            QByteArray chunk = next(port);
            if (chunk.isEmpty())
                break;
            all += chunk;
        }
        return all;
    }
};

int threadCount()
{
    // Linux lists one entry per thread of this process under /proc/self/task.
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

bool threadCountReaches(int expected)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Polls every 2 ms for up to 5 s; the last comparison is returned, so a match on the final
    // read still counts.
    while (threadCount() != expected && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    return threadCount() == expected;
}

// A joined thread can linger in /proc for a moment; wait until the count holds still.
int settledThreadCount()
{
    int last = threadCount();
    // At most 250 rounds of 20 ms, which is about 5 s; the first value read twice in a row is
    // returned, otherwise the last one read.
    for (int i = 0; i < 250; ++i) {
        std::this_thread::sleep_for(20ms);
        const int now = threadCount();
        if (now == last)
            return now;
        last = now;
    }
    return last;
}

// Runs f on a helper thread; a hang aborts the test run instead of blocking it.
template <class F>
void mustReturn(F f, const char* what)
{
    std::atomic<bool> done{false};
    // f and done are captured by reference; the thread is joined only once done is set, since a
    // hung call ends the process through qFatal first.
    std::thread runner([&] {
        f();
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    if (!done)
        qFatal("%s did not return", what);
    runner.join();
}

void mapCom(int number, const std::string& path)
{
    // mapCom(3, p) sets QUORIX_COM3 to p; the variable stays set until a test removes it.
    qputenv(QByteArray("QUORIX_COM" + QByteArray::number(number)).constData(),
            QByteArray::fromStdString(path));
}

// Opens port as COM3, which stands for the pseudo-terminal, with the given line settings.
bool openOnCom3(Rs232Class& port, const PtyDevice& pty, uint rate, int dataBits, int stopBits)
{
    mapCom(3, pty.path());
    // SetPort takes an index counted from 0, so 2 names COM3 (portName maps 0 to COM1 and 7 to
    // COM8), matching the mapping for number 3.
    port.SetPort(2);
    // A refused rate fails the helper before anything is opened.
    if (!port.SetBaudRate(rate))
        return false;
    port.SetDataBits(dataBits);
    port.SetStopBits(stopBits);
    return port.Open();
}

// A port on COM1 with a pseudo-terminal behind it and a receiver attached; not yet open.
struct PortOnPty {
    // Declared first, so the path exists before the constructor maps it and the device is
    // destroyed only after the port.
    PtyDevice pty;
    Receiver receiver;  // outlives the port, whose reader calls it
    Rs232Class port;

    PortOnPty()
    {
        // A new port names COM1 (portName checks this), so no SetPort call is needed.
        mapCom(1, pty.path());
        receiver.attach(port);
    }
    void plugInAgain()
    {
        // The device that is plugged in again may have another path, so the COM1 mapping is
        // renewed after it.
        pty.plugInAgain();
        mapCom(1, pty.path());
    }
};

}  // namespace

// Qt Test slots; each name_data slot supplies the rows that the slot of the same name runs once
// per row.
class TestRs232 : public QObject {
    Q_OBJECT

private slots:
    void baudRate_data();
    void baudRate();
    void frameBits_data();
    void frameBits();
    void portName_data();
    void portName();
    void portNamedByText_data();
    void portNamedByText();

    void lineSettingsAtOpen_data();
    void lineSettingsAtOpen();
    // Reuses the rows of lineSettingsAtOpen; the restore test reads only the rate and frame
    // columns.
    void lineSettingsRestoredAtClose_data() { lineSettingsAtOpen_data(); }
    void lineSettingsRestoredAtClose();
    void chunks_data();
    void chunks();
    void bytesPassUnchanged();
    void secondOpenRefused();
    void openFails_data();
    void openFails();
    void closeWhileIdleThenReopen();
    void closeWithChunkOwed();
    void hangUp_data();
    void hangUp();
    void writeWhenNotOpen();
};

void TestRs232::baudRate_data()
{
    QTest::addColumn<uint>("rate");
    QTest::addColumn<bool>("accepted");
    // Only these exact rates are accepted; 0, rates above 38400 and near misses such as 19201 and
    // 14401 are refused.
    for (uint rate : {110u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 14400u, 19200u, 38400u})
        QTest::addRow("%u accepted", rate) << rate << true;
    for (uint rate : {0u, 57600u, 115200u, 19201u, 14401u})
        QTest::addRow("%u refused", rate) << rate << false;
}

void TestRs232::baudRate()
{
    QFETCH(uint, rate);
    QFETCH(bool, accepted);
    Rs232Class port;
    // A known rate is set first, so a refused rate can be shown to leave 4800 in place.
    QVERIFY(port.SetBaudRate(4800));
    QCOMPARE(port.SetBaudRate(rate), accepted);
    QCOMPARE(port.baudRate(), accepted ? rate : 4800u);
}

void TestRs232::frameBits_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::newRow("data bits 7") << "data" << 7 << 7;
    QTest::newRow("data bits 8") << "data" << 8 << 8;
    // Data bits outside 7 and 8 fall back to 8; stop bits other than 2 fall back to one.
    QTest::newRow("data bits 5 gives 8") << "data" << 5 << 8;
    QTest::newRow("data bits 9 gives 8") << "data" << 9 << 8;
    QTest::newRow("stop bits 0 gives one") << "stop" << 0 << 1;
    QTest::newRow("stop bits 1 gives one") << "stop" << 1 << 1;
    QTest::newRow("stop bits 2 gives two") << "stop" << 2 << 2;
    QTest::newRow("stop bits 3 gives one") << "stop" << 3 << 1;
}

void TestRs232::frameBits()
{
    QFETCH(QString, setting);
    QFETCH(int, given);
    QFETCH(int, stored);
    const bool data = setting == QLatin1String("data");
    Rs232Class port;
    // Away from the default first, so a fallback cannot pass for a value left alone.
    const auto set = [&](int bits) { data ? port.SetDataBits(bits) : port.SetStopBits(bits); };
    set(data ? 7 : 2);
    set(given);
    // Example: for the row with 5 data bits, 7 is set, then 5, and the port reads back 8, which
    // differs from the 7 just set and so shows that the fallback ran.
    QCOMPARE(data ? port.dataBits() : port.stopBits(), stored);
}

void TestRs232::portName_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "COM1";
    QTest::newRow("7") << 7 << "COM8";
    // The name is index + 1, so index -1 gives COM0.
    QTest::newRow("no selection") << -1 << "COM0";
}

void TestRs232::portName()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    Rs232Class port;
    QCOMPARE(port.portName(), std::string("COM1"));
    // SetPort reports success even for -1, the row with no selection.
    QVERIFY(port.SetPort(index));
    QCOMPARE(QString::fromStdString(port.portName()), name);
}

void TestRs232::portNamedByText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("failure");
    QTest::newRow("COM name") << "COM3" << true << "COM3" << "";
    QTest::newRow("lower case") << "com3" << true << "COM3" << "";
    // In C++ this text is \\.\COM3, the device form; it resolves like COM3 and is shown as COM3.
    QTest::newRow("device form") << "\\\\.\\COM3" << true << "COM3" << "";
    QTest::newRow("device path") << "$PTY" << true << "$PTY" << "";
    // Leading zeros and names not in COM form are refused, and openFailure carries the message
    // shown.
    QTest::newRow("leading zero") << "COM03" << false << "COM03" << "there is no port COM03";
    QTest::newRow("not a port") << "ttyS0" << false << "ttyS0" << "there is no port ttyS0";
}

void TestRs232::portNamedByText()
{
    QFETCH(QString, text);
    QFETCH(bool, opens);
    QFETCH(QString, shown);
    QFETCH(QString, failure);
    PtyDevice pty;
    mapCom(3, pty.path());
    const QString ptyPath = QString::fromStdString(pty.path());
    Rs232Class port;
    // QString::replace changes text in place, so $PTY becomes the real pseudo-terminal path before
    // it is handed over.
    port.SetDevicePath(text.replace("$PTY", ptyPath).toStdString());
    QCOMPARE(port.Open(), opens);
    QCOMPARE(QString::fromStdString(port.portName()), shown.replace("$PTY", ptyPath));
    QCOMPARE(QString::fromStdString(port.openFailure()), failure);
    // Every accepted form, whether through QUORIX_COM3 or a raw path, has to end up at the
    // pseudo-terminal.
    if (opens)
        QCOMPARE(port.devicePath(), pty.path());
    port.Close();
    // Removes the mapping so later tests do not inherit COM3.
    qunsetenv("QUORIX_COM3");
}

void TestRs232::lineSettingsAtOpen_data()
{
    QTest::addColumn<uint>("rate");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<uint>("speedCode");
    QTest::addColumn<uint>("sizeSeen");  // a pseudo-terminal forces CS8 whatever it is told
    QTest::newRow("19200 8N1") << 19200u << 8 << 1 << uint(B19200) << uint(CS8);
    QTest::newRow("9600 7N2") << 9600u << 7 << 2 << uint(B9600) << uint(CS8);
    QTest::newRow("110 8N1") << 110u << 8 << 1 << uint(B110) << uint(CS8);
    // 14400 has no B constant; the test expects the CBAUD field to read back as CBAUDEX.
    QTest::newRow("14400 without a constant") << 14400u << 8 << 1 << uint(CBAUDEX) << uint(CS8);
}

void TestRs232::lineSettingsAtOpen()
{
    QFETCH(uint, rate);
    QFETCH(int, dataBits);
    QFETCH(int, stopBits);
    QFETCH(uint, speedCode);
    QFETCH(uint, sizeSeen);

    PtyDevice pty;
    QVERIFY(pty.isOpen());
    termios before{};
    // Settings are read on the slave side, which is the end the port opened through the mapping.
    QVERIFY(tcgetattr(pty.slaveFd(), &before) == 0);
    QVERIFY(before.c_lflag & ICANON);  // a fresh device starts in line mode with echo
    Rs232Class port;
    QVERIFY(openOnCom3(port, pty, rate, dataBits, stopBits));

    termios now{};
    QVERIFY(tcgetattr(pty.slaveFd(), &now) == 0);
    // Raw mode: no line editing, echo or signal keys, no CR/LF translation, no software flow
    // control, no stripping and no output processing.
    QCOMPARE(now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), tcflag_t(0));
    QCOMPARE(now.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP), tcflag_t(0));
    QCOMPARE(now.c_oflag & OPOST, tcflag_t(0));
    // Receiver on and modem lines ignored; no parity and no hardware flow control.
    QCOMPARE(now.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    QCOMPARE(now.c_cflag & (PARENB | CRTSCTS), tcflag_t(0));
    QCOMPARE(uint(now.c_cflag & CSIZE), sizeSeen);
    // Stop bits and speed follow the request, while CSIZE always reads CS8 on a pseudo-terminal.
    QCOMPARE(bool(now.c_cflag & CSTOPB), stopBits == 2);
    QCOMPARE(uint(now.c_cflag & CBAUD), speedCode);
    port.Close();
}

// The port is left as it was found, as terminal programs leave it.
void TestRs232::lineSettingsRestoredAtClose()
{
    QFETCH(uint, rate);
    QFETCH(int, dataBits);
    QFETCH(int, stopBits);

    PtyDevice pty;
    QVERIFY(pty.isOpen());
    termios before{};
    QVERIFY(tcgetattr(pty.slaveFd(), &before) == 0);
    // Sets 4800 and CRTSCTS, both of which Open changes (lineSettingsAtOpen shows CRTSCTS
    // cleared), so a missing restore would show.
    cfsetspeed(&before, B4800);  // something the port will change
    before.c_cflag |= CRTSCTS;
    QVERIFY(tcsetattr(pty.slaveFd(), TCSANOW, &before) == 0);
    // Read back so that before holds what the driver actually kept, not what was asked.
    QVERIFY(tcgetattr(pty.slaveFd(), &before) == 0);
    Rs232Class port;
    QVERIFY(openOnCom3(port, pty, rate, dataBits, stopBits));
    termios during{};
    QVERIFY(tcgetattr(pty.slaveFd(), &during) == 0);
    // Shows that Open changed the settings, so the comparisons after Close test a real restore.
    QVERIFY(during.c_lflag != before.c_lflag);
    port.Close();

    termios after{};
    QVERIFY(tcgetattr(pty.slaveFd(), &after) == 0);
    QCOMPARE(after.c_iflag, before.c_iflag);
    QCOMPARE(after.c_oflag, before.c_oflag);
    QCOMPARE(after.c_cflag, before.c_cflag);
    QCOMPARE(after.c_lflag, before.c_lflag);
    QCOMPARE(cfgetospeed(&after), cfgetospeed(&before));
    // c_cc is an array, so it is compared byte for byte.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(after.c_cc), sizeof after.c_cc),
             QByteArray(reinterpret_cast<const char*>(before.c_cc), sizeof before.c_cc));
}

void TestRs232::chunks_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("200 bytes") << 200 << QList<int>{80, 80, 40};
    QTest::newRow("80 bytes") << 80 << QList<int>{80};
    // Example: 81 queued bytes come out as chunks of 80 and 1, so a chunk carries at most 80
    // bytes.
    QTest::newRow("81 bytes") << 81 << QList<int>{80, 1};
    QTest::newRow("1 byte") << 1 << QList<int>{1};
}

void TestRs232::chunks()
{
    QFETCH(int, total);
    QFETCH(QList<int>, sizes);

    PortOnPty rig;
    QVERIFY(rig.port.Open());

    // A first byte stays unfetched, so the whole block is queued before the reader asks.
    QVERIFY(rig.pty.line().write("#"));
    // The reader announced '#' and, until that chunk is fetched, does not take the next bytes.
    QVERIFY(rig.receiver.waitAnnounced());
    QByteArray block(total, '\0');
    for (int i = 0; i < total; ++i)
        block[i] = char('a' + i % 26);
    QVERIFY(rig.pty.line().write(block.toStdString()));
    // All of the block sits unread at the slave, so the reader has taken none of it yet.
    QTRY_COMPARE_WITH_TIMEOUT(rig.pty.queuedAtSlave(), total, 5000);
    // Fetching '#' frees the reader, which now finds the whole block queued at once.
    QCOMPARE(rig.receiver.fetch(rig.port), QByteArray("#"));

    QByteArray all;
    QList<int> seen;
    while (all.size() < total) {
        QByteArray chunk = rig.receiver.next(rig.port);
        QVERIFY2(!chunk.isEmpty(), "a chunk went missing");
        seen << int(chunk.size());
        all += chunk;
    }
    QCOMPARE(seen, sizes);
    QCOMPARE(all, block);
    // Stays false only if every chunk was announced after the one before it was fetched.
    QVERIFY(!rig.receiver.overlapped);
    rig.port.Close();
}

void TestRs232::bytesPassUnchanged()
{
    PortOnPty rig;
    QVERIFY(rig.port.Open());

    // Every byte value, including NUL, CR, LF and XON/XOFF, which any leftover line processing
    // would alter.
    QByteArray every(256, '\0');
    for (int i = 0; i < 256; ++i)
        every[i] = char(i);
    QVERIFY(rig.port.Write(every.constData(), int(every.size())));
    QCOMPARE(QByteArray::fromStdString(rig.pty.line().read(256, 5000)), every);
    QVERIFY(rig.pty.line().write(every.toStdString()));
    QCOMPARE(rig.receiver.collect(rig.port, 256), every);
    QVERIFY(!rig.receiver.overlapped);
    rig.port.Close();
}

void TestRs232::secondOpenRefused()
{
    PtyDevice pty;
    // mapCom number 2 is index 1 for SetPort.
    mapCom(2, pty.path());
    Rs232Class first;
    Rs232Class second;
    Receiver receiver;
    receiver.attach(first);
    first.SetPort(1);
    second.SetPort(1);
    QVERIFY(first.Open());
    // While one port holds the device, a second Open on it is refused.
    QVERIFY(!second.Open());
    QVERIFY(!second.isOpen());
    QVERIFY(!first.Open());  // already open: refused, and the open connection stays
    QVERIFY(first.isOpen());

    QVERIFY(first.Write("ping", 4));
    QCOMPARE(QByteArray::fromStdString(pty.line().read(4, 5000)), QByteArray("ping"));
    QVERIFY(pty.line().write("pong"));
    QCOMPARE(receiver.collect(first, 4), QByteArray("pong"));

    // After first closes, the device is free, which the Open of second below confirms.
    mustReturn([&] { first.Close(); }, "Close");
    QVERIFY(second.Open());
    second.Close();
}

void TestRs232::openFails_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("mappedTo");  // "$FILE": a plain file
    // Failure routes: a mapping to a missing path, index -1 (COM0), a plain file that is no
    // terminal, and COM8 with nothing mapped.
    QTest::newRow("missing device") << 0 << "/nonexistent/ttyQuorix";
    QTest::newRow("COM0") << -1 << "";
    QTest::newRow("not a terminal") << 0 << "$FILE";
    QTest::newRow("nothing mapped or present") << 7 << "";
}

void TestRs232::openFails()
{
    QFETCH(int, index);
    QFETCH(QString, mappedTo);

    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    qputenv("QUORIX_DEV_DIR", dir.path().toLocal8Bit());  // no present devices to number
    // $FILE becomes the path of the plain file created above.
    mappedTo.replace("$FILE", plain.fileName());
    if (!mappedTo.isEmpty())
        mapCom(index + 1, mappedTo.toStdString());

    // Measured after settling, so threads that earlier tests left lingering are not counted.
    const int threads = settledThreadCount();
    Rs232Class port;
    port.SetPort(index);
    QVERIFY(!port.Open());
    QVERIFY(!port.isOpen());
    // A failed Open leaves no reader thread running.
    QVERIFY(threadCountReaches(threads));
    // Close is called on a port that never opened; the test only needs it to return.
    port.Close();
    qunsetenv("QUORIX_DEV_DIR");
    if (!mappedTo.isEmpty())
        qunsetenv(QByteArray("QUORIX_COM" + QByteArray::number(index + 1)).constData());
}

void TestRs232::closeWhileIdleThenReopen()
{
    PortOnPty rig;
    const int threads = settledThreadCount();
    QVERIFY(rig.port.Open());
    // Open adds exactly one thread, the reader.
    QCOMPARE(threadCount(), threads + 1);
    mustReturn([&] { rig.port.Close(); }, "Close");
    QVERIFY(!rig.port.isOpen());
    QVERIFY(threadCountReaches(threads));

    // The same object opens again after Close, and the receiver attached at construction still
    // gets the chunks.
    QVERIFY(rig.port.Open());
    QVERIFY(rig.pty.line().write("again"));
    QCOMPARE(rig.receiver.collect(rig.port, 5), QByteArray("again"));
    mustReturn([&] { rig.port.Close(); }, "Close");
}

void TestRs232::closeWithChunkOwed()
{
    PortOnPty rig;
    QVERIFY(rig.port.Open());
    // 300 bytes, more than one 80-byte chunk, so data is still owed when Close runs.
    QByteArray lots(300, 'z');
    QVERIFY(rig.pty.line().write(lots.toStdString()));
    QVERIFY(rig.receiver.waitAnnounced());  // never fetched: the reader waits for the token
    mustReturn([&] { rig.port.Close(); }, "Close with a chunk owed");
    // Close drops the unfetched chunk.
    QCOMPARE(rig.port.GetReceivedCount(), 0);

    // The dropped chunk will never be fetched; without this, the first announcement after
    // reopening would find the counters apart and set overlapped.
    rig.receiver.fetched = rig.receiver.announced.load();
    QVERIFY(rig.port.Open());
    QVERIFY(rig.pty.line().write("fresh"));
    QCOMPARE(rig.receiver.collect(rig.port, 5), QByteArray("fresh"));
    rig.port.Close();
}

void TestRs232::hangUp_data()
{
    QTest::addColumn<bool>("chunkOwed");
    QTest::newRow("idle") << false;
    QTest::newRow("chunk owed") << true;
}

void TestRs232::hangUp()
{
    QFETCH(bool, chunkOwed);

    PortOnPty rig;
    const int threads = settledThreadCount();
    QVERIFY(rig.port.Open());
    if (chunkOwed) {
        QVERIFY(rig.pty.line().write("unfetched"));
        QVERIFY(rig.receiver.waitAnnounced());
    }
    // The slave disappears beneath the open port.
    rig.pty.hangUp();
    if (chunkOwed)
        rig.receiver.fetch(rig.port);
    QTRY_VERIFY_WITH_TIMEOUT(rig.port.deviceGone(), 5000);
    QVERIFY(threadCountReaches(threads));  // the reader ended by itself, not spinning
    // After a hang-up the port stays open until Close, but writes are refused.
    QVERIFY(rig.port.isOpen());
    QVERIFY(!rig.port.Write("x", 1));
    mustReturn([&] { rig.port.Close(); }, "Close after hang-up");
    QVERIFY(!rig.port.isOpen());

    // Plugged in again: a new device behind the same name.
    rig.plugInAgain();
    QVERIFY(rig.port.Open());
    // Opening again clears deviceGone.
    QVERIFY(!rig.port.deviceGone());
    QVERIFY(rig.pty.line().write("back"));
    QCOMPARE(rig.receiver.collect(rig.port, 4), QByteArray("back"));
    rig.port.Close();
}

void TestRs232::writeWhenNotOpen()
{
    Rs232Class port;
    // A port that was never opened refuses writes, reports 0 received and fails a fetch.
    QVERIFY(!port.Write("x", 1));
    QCOMPARE(port.GetReceivedCount(), 0);
    char buffer[Rs232Class::ChunkSize];
    QVERIFY(!port.FetchReceived(buffer));
}

QTEST_GUILESS_MAIN(TestRs232)
#include "tst_rs232.moc"
