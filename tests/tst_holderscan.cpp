#include "cat_holder.h"
#include "rs232.h"
#include "shared_holder_scan.h"
#include "sim_device.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// Looking for programs that hold a device without a lock: one look over all processes for
// several devices, shared by ports opened together on threads of their own, and a look that
// runs between holding a port and starting it. Real pseudo-terminals with the simulated device
// on the other end, real cat processes holding them; standard library threads only, so that
// ThreadSanitizer follows every hand-over.
class TestHolderScan : public QObject {
    Q_OBJECT
private slots:
    void oneLookForSeveralDevices();
    void cancelledLookFindsNothing();
    void portsOpenedTogether_data();
    void portsOpenedTogether();
    void openInTwoSteps_data();
    void openInTwoSteps();
    void closeBetweenTheSteps();
};

namespace {

std::vector<std::unique_ptr<SimDevice>> startDevices(int count)
{
    std::vector<std::unique_ptr<SimDevice>> devices;
    for (int i = 0; i < count; ++i) {
        devices.push_back(std::make_unique<SimDevice>());
        if (!devices.back()->start())
            return {};
    }
    return devices;
}

// The one holder a refused port names: cat with its process id.
bool namesHolder(const std::vector<PortHolder>& holders, const CatHolder& cat)
{
    return holders.size() == 1 && holders.front().pid == cat.pid() && holders.front().program == "cat";
}

// The line settings of a device as another descriptor of it sees them.
struct LineLook {
    explicit LineLook(const std::string& path)
        : fd(open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
    {
    }
    ~LineLook() { close(fd); }
    std::string settings() const
    {
        termios now{};
        if (tcgetattr(fd, &now) != 0)
            return "unreadable";
        return std::to_string(now.c_iflag) + ' ' + std::to_string(now.c_oflag) + ' '
            + std::to_string(now.c_cflag) + ' ' + std::to_string(now.c_lflag);
    }
    int fd;
};

}  // namespace

void TestHolderScan::oneLookForSeveralDevices()
{
    const auto devices = startDevices(3);
    QVERIFY(!devices.empty());
    CatHolder first(devices[0]->devicePath());
    CatHolder third(devices[2]->devicePath());
    QVERIFY(first.holding() && third.holding());
    QTemporaryDir scratch;
    const std::string missing = scratch.filePath("missing").toStdString();

    const auto holders = OtherHoldersOf({devices[0]->devicePath(), devices[1]->devicePath(),
                                     devices[2]->devicePath(), missing});

    QCOMPARE(holders.size(), std::size_t(4));
    QVERIFY(namesHolder(holders[0], first));
    QVERIFY(holders[1].empty());  // the simulated device's own end is the line, not a holder
    QVERIFY(namesHolder(holders[2], third));
    QVERIFY(holders[3].empty());
}

void TestHolderScan::cancelledLookFindsNothing()
{
    const auto devices = startDevices(1);
    QVERIFY(!devices.empty());
    CatHolder cat(devices[0]->devicePath());
    QVERIFY(cat.holding());
    const std::atomic<bool> cancelled{true};

    QVERIFY(OtherHoldersOf({devices[0]->devicePath()}, &cancelled).front().empty());
    QVERIFY(namesHolder(OtherHoldersOf(devices[0]->devicePath()), cat));
}

void TestHolderScan::portsOpenedTogether_data()
{
    QTest::addColumn<int>("ports");
    QTest::addColumn<QList<int>>("held");     // by cat
    QTest::addColumn<QList<int>>("missing");  // mapped to no device: they never claim one
    QTest::addColumn<QList<int>>("unopened"); // given the scan, destroyed without an open
    QTest::newRow("three, none held") << 3 << QList<int>{} << QList<int>{} << QList<int>{};
    QTest::newRow("three, first and last held")
        << 3 << QList<int>{0, 2} << QList<int>{} << QList<int>{};
    QTest::newRow("eight, every other held")
        << 8 << QList<int>{1, 3, 5, 7} << QList<int>{} << QList<int>{};
    QTest::newRow("eight, all held")
        << 8 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << QList<int>{} << QList<int>{};
    QTest::newRow("a missing device does not hold up the rest")
        << 4 << QList<int>{1} << QList<int>{0, 3} << QList<int>{};
    QTest::newRow("a port never opened does not hold up the rest")
        << 4 << QList<int>{2} << QList<int>{} << QList<int>{1};
}

void TestHolderScan::portsOpenedTogether()
{
    QFETCH(int, ports);
    QFETCH(QList<int>, held);
    QFETCH(QList<int>, missing);
    QFETCH(QList<int>, unopened);
    const auto devices = startDevices(ports);
    QVERIFY(!devices.empty());
    std::vector<std::unique_ptr<CatHolder>> holders(static_cast<std::size_t>(ports));
    for (int i : held) {
        holders[i] = std::make_unique<CatHolder>(devices[i]->devicePath());
        QVERIFY(holders[i]->holding());
    }
    QTemporaryDir scratch;
    SharedHolderScan scan(static_cast<std::size_t>(ports));
    std::vector<std::unique_ptr<Rs232Class>> connections;
    for (int i = 0; i < ports; ++i) {
        connections.push_back(std::make_unique<Rs232Class>());
        connections[i]->SetNotifyCallback([] {});
        connections[i]->SetDevicePath(missing.contains(i) ? scratch.filePath("gone").toStdString()
                                                          : devices[i]->devicePath());
        connections[i]->SetHolderScan(&scan);
    }

    std::vector<char> opened(static_cast<std::size_t>(ports), 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < ports; ++i) {
        threads.emplace_back([&, i] {
            if (unopened.contains(i))
                connections[i].reset();
            else
                opened[i] = connections[i]->Open();
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    QCOMPARE(scan.passes(), 1);
    for (int i = 0; i < ports; ++i) {
        if (unopened.contains(i))
            continue;
        Rs232Class& port = *connections[i];
        const PortFailure failure = port.lastFailure();
        if (held.contains(i)) {
            QVERIFY2(!opened[i] && failure.cause == PortError::Busy, qPrintable(QString::number(i)));
            QVERIFY(namesHolder(failure.holders, *holders[i]));
            QVERIFY(!port.isOpen());
        } else if (missing.contains(i)) {
            QVERIFY(!opened[i] && failure.cause == PortError::NotPresent);
        } else {
            QVERIFY2(opened[i], port.openFailure().c_str());
            QVERIFY(port.Write("rf\r\n", 4));
            QVERIFY(devices[i]->waitForLines(1, 5000));
        }
        port.Close();
    }
    for (int i : held)
        QCOMPARE(devices[i]->receivedBytes(), std::string());
}

void TestHolderScan::openInTwoSteps_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("free") << false;
    QTest::newRow("held by cat") << true;
}

// Between the steps the port is this program's alone and the line is as it was; the second
// step waits for the look the first one started.
void TestHolderScan::openInTwoSteps()
{
    QFETCH(bool, held);
    const auto devices = startDevices(1);
    QVERIFY(!devices.empty());
    SimDevice& device = *devices.front();
    std::unique_ptr<CatHolder> cat;
    if (held) {
        cat = std::make_unique<CatHolder>(device.devicePath());
        QVERIFY(cat->holding());
    }
    const LineLook line(device.devicePath());
    const std::string before = line.settings();
    Rs232Class port;
    port.SetNotifyCallback([] {});
    port.SetDevicePath(device.devicePath());

    QVERIFY(port.BeginOpen());
    QVERIFY(port.isOpen());
    QCOMPARE(line.settings(), before);
    QVERIFY(!port.Write("rf\r\n", 4));

    QCOMPARE(port.FinishOpen(), !held);
    if (held) {
        QCOMPARE(port.lastFailure().cause, PortError::Busy);
        QVERIFY(namesHolder(port.lastFailure().holders, *cat));
        QVERIFY(QByteArray::fromStdString(port.openFailure()).contains("in use"));
        QVERIFY(!port.isOpen());
        QCOMPARE(line.settings(), before);
        QCOMPARE(device.receivedBytes(), std::string());
        return;
    }
    QVERIFY(line.settings() != before);  // raw 19200 8N1 now
    QVERIFY(port.Write("rf\r\n", 4));
    QVERIFY(device.waitForLines(1, 5000));
    QCOMPARE(device.receivedLines(), std::vector<std::string>{"rf\r\n"});
    port.Close();
}

// A press released elsewhere: the port is given back as it was and opens afresh afterwards.
void TestHolderScan::closeBetweenTheSteps()
{
    const auto devices = startDevices(1);
    QVERIFY(!devices.empty());
    SimDevice& device = *devices.front();
    const LineLook line(device.devicePath());
    const std::string before = line.settings();
    Rs232Class port;
    port.SetNotifyCallback([] {});
    port.SetDevicePath(device.devicePath());

    QVERIFY(port.BeginOpen());
    port.Close();
    QVERIFY(!port.isOpen());
    QVERIFY(!port.FinishOpen());
    QCOMPARE(port.lastFailure().cause, PortError::NotOpen);
    QCOMPARE(line.settings(), before);

    QVERIFY(port.BeginOpen());
    QVERIFY(port.FinishOpen());
    QVERIFY(port.Write("rf\r\n", 4));
    QVERIFY(device.waitForLines(1, 5000));
    port.Close();
    QVERIFY(port.Open());  // nothing of the first hold is left
    port.Close();
}

QTEST_GUILESS_MAIN(TestHolderScan)
#include "tst_holderscan.moc"
