#include "cat_holder.h"
#include "holder_watch.h"
#include "node_watch.h"
#include "rs232.h"
#include "sim_device.h"

#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <memory>

// The look for programs holding a device, made before the press and kept while the kernel
// reports no open of the device by anyone else. Real pseudo-terminals with the simulated device
// on the other end, real cat processes opening them; whether a look was made is read from the
// count of passes over the processes, never from timing.
class TestHolderWatch : public QObject {
    Q_OBJECT
private slots:
    void noticesOfANode();
    void clickAfterTheLook_data();
    void clickAfterTheLook();
    void keyboardOpenTakesTheReadyAnswer();
    void openedBetweenPressAndClick();
    void heldDeviceIsNeverKeptFree();
};

namespace {

// A port named by a link in a temporary folder, so that the node behind it can be changed.
struct LinkedPort {
    QTemporaryDir folder;
    std::string link = folder.filePath(QStringLiteral("port")).toStdString();

    bool pointTo(const SimDevice& device)
    {
        std::error_code error;
        std::filesystem::remove(link, error);
        std::filesystem::create_symlink(device.devicePath(), link, error);
        return !error;
    }
};

bool namesCat(const std::vector<PortHolder>& holders, const CatHolder& cat)
{
    return holders.size() == 1 && holders.front().pid == cat.pid() && holders.front().program == "cat";
}

}  // namespace

// The Linux part alone: opens by anyone are counted, a removed node is reported.
void TestHolderWatch::noticesOfANode()
{
    auto device = std::make_unique<SimDevice>();
    QVERIFY(device->start());
    NodeWatch node;
    QVERIFY(node.set(device->devicePath()));
    QVERIFY(node.leadsHere(device->devicePath()));
    QCOMPARE(node.take().opens, 0);
    {
        CatHolder cat(device->devicePath());
        QVERIFY(cat.holding());
        const NodeWatch::Notices seen = node.take();
        QCOMPARE(seen.opens, 1);
        QVERIFY(!seen.lost);
    }
    QVERIFY(node.take().closed);
    device.reset();  // the pseudo-terminal and its node go
    QVERIFY(node.take().lost);
}

enum class Change { Nothing, OwnOpens, CatHolding, CatCameAndWent, LinkMoved, NodeReplaced };

void TestHolderWatch::clickAfterTheLook_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("looksAtClick");
    QTest::addColumn<bool>("refused");
    QTest::newRow("nothing happened") << Change::Nothing << false << false;
    QTest::newRow("this program's own opens") << Change::OwnOpens << false << false;
    QTest::newRow("cat opened the device") << Change::CatHolding << true << true;
    QTest::newRow("cat opened it and ended") << Change::CatCameAndWent << true << false;
    QTest::newRow("link moved to another device") << Change::LinkMoved << true << false;
    QTest::newRow("device node replaced") << Change::NodeReplaced << true << false;
}

// A press after the look has ended: the click goes ahead without a look of its own unless
// something but this program opened the device, or the port leads to another node now.
void TestHolderWatch::clickAfterTheLook()
{
    QFETCH(Change, change);
    QFETCH(bool, looksAtClick);
    QFETCH(bool, refused);
    auto first = std::make_unique<SimDevice>();
    SimDevice second;
    QVERIFY(first->start() && second.start());
    LinkedPort port;
    QVERIFY(port.pointTo(*first));
    HolderWatch watch;
    Rs232Class serial;
    serial.SetNotifyCallback([] {});
    serial.SetHolderWatch(&watch);
    serial.SetDevicePath(port.link);
    watch.follow(port.link);
    QTRY_VERIFY(watch.knownFree(port.link));

    std::unique_ptr<CatHolder> cat;
    if (change == Change::OwnOpens) {
        for (int i = 0; i < 2; ++i) {
            QVERIFY(serial.Open());
            serial.Close();
        }
    } else if (change == Change::CatHolding || change == Change::CatCameAndWent) {
        cat = std::make_unique<CatHolder>(first->devicePath());
        QVERIFY(cat->holding());
        if (change == Change::CatCameAndWent)
            cat.reset();
    } else if (change == Change::LinkMoved) {
        QVERIFY(port.pointTo(second));
    } else if (change == Change::NodeReplaced) {
        first.reset();
        QVERIFY(port.pointTo(second));
    }

    const std::uint64_t passes = HolderPassesMade();
    QVERIFY(serial.BeginOpen());
    QCOMPARE(serial.FinishOpen(), !refused);
    QCOMPARE(HolderPassesMade() > passes, looksAtClick);
    if (refused) {
        QCOMPARE(serial.lastFailure().cause, PortError::Busy);
        QVERIFY(namesCat(serial.lastFailure().holders, *cat));
        return;
    }
    SimDevice& answering = (change == Change::LinkMoved || change == Change::NodeReplaced)
        ? second : *first;
    QVERIFY(serial.Write("rf\r\n", 4));
    QVERIFY(answering.waitForLines(1, 5000));
    serial.Close();
}

// A click from the keyboard opens in one step and takes the same ready answer.
void TestHolderWatch::keyboardOpenTakesTheReadyAnswer()
{
    SimDevice device;
    QVERIFY(device.start());
    HolderWatch watch;
    Rs232Class serial;
    serial.SetNotifyCallback([] {});
    serial.SetHolderWatch(&watch);
    serial.SetDevicePath(device.devicePath());
    QVERIFY(serial.Open());  // the first open starts the watch; it looks itself
    serial.Close();
    QTRY_VERIFY(watch.knownFree(device.devicePath()));
    const std::uint64_t passes = HolderPassesMade();
    QVERIFY(serial.Open());
    serial.Close();
    QCOMPARE(HolderPassesMade(), passes);
}

// Only a privileged program gets past the exclusive mode the press sets; one that does between
// the press and the click is looked for at the click.
void TestHolderWatch::openedBetweenPressAndClick()
{
    if (geteuid() != 0)
        QSKIP("only a privileged program can open a device held in exclusive mode");
    SimDevice device;
    QVERIFY(device.start());
    HolderWatch watch;
    Rs232Class serial;
    serial.SetNotifyCallback([] {});
    serial.SetHolderWatch(&watch);
    serial.SetDevicePath(device.devicePath());
    watch.follow(device.devicePath());
    QTRY_VERIFY(watch.knownFree(device.devicePath()));
    QVERIFY(serial.BeginOpen());
    CatHolder cat(device.devicePath());
    QVERIFY(cat.holding());
    QVERIFY(!serial.FinishOpen());
    QVERIFY(namesCat(serial.lastFailure().holders, cat));
}

// A look that found a holder is no answer to keep: each click looks again, and once the holder
// has let go a fresh look in the background makes the answer ready again.
void TestHolderWatch::heldDeviceIsNeverKeptFree()
{
    SimDevice device;
    QVERIFY(device.start());
    auto cat = std::make_unique<CatHolder>(device.devicePath());
    QVERIFY(cat->holding());
    HolderWatch watch;
    Rs232Class serial;
    serial.SetNotifyCallback([] {});
    serial.SetHolderWatch(&watch);
    serial.SetDevicePath(device.devicePath());
    const std::uint64_t passes = HolderPassesMade();
    watch.follow(device.devicePath());
    QTRY_VERIFY(HolderPassesMade() > passes);
    for (int click = 0; click < 2; ++click) {
        QVERIFY(!watch.knownFree(device.devicePath()));
        QVERIFY(serial.BeginOpen());
        QVERIFY(!serial.FinishOpen());
        QVERIFY(namesCat(serial.lastFailure().holders, *cat));
    }
    cat.reset();
    QTRY_VERIFY(watch.knownFree(device.devicePath()));
    QVERIFY(serial.BeginOpen());
    QVERIFY(serial.FinishOpen());
    serial.Close();
}

QTEST_GUILESS_MAIN(TestHolderWatch)
#include "tst_holderwatch.moc"
