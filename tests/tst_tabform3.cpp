/*
 * Tests TabForm3, the offset page for the receiver (channel 1) and the transmitter (channel 2),
 * driven through DeviceAccess on simulated ports. Clicking an Enable box sends that channel's
 * value as "sc <channel> <value>\r\n" and unlocks its arrows. Each arrow press changes the value
 * by one and sends it. The port is opened for each command and is closed again afterwards. Open
 * failures bring up one error message and change nothing, and a timeout disables the page while
 * its message shows but keeps the new value. SetOffsets only parses texts into values, clamped to
 * the int range.
 */
#include "device_access.h"
#include "simulated_ports.h"
#include "tabform3.h"
#include "widgets.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// The page on the simulated ports, shown.
struct Rig : SimulatedPorts {
    // The lambda reads portIndex on every call, so tests can switch ports between clicks. access
    // is declared before page, so it already exists when page takes it.
    DeviceAccess access{comm, [this] { return portIndex; }};
    TabForm3 page{access};

    Rig() { page.show(); }

    // Channel 1 selects the receiver widgets, and any other number selects the transmitter.
    QString text(int channel)
    {
        return child<QLineEdit>(page, channel == 1 ? "textb_rcv" : "textb_trm")->text();
    }
    QAbstractButton* box(int channel)
    {
        return child<QAbstractButton>(page, channel == 1 ? "checkbox_rcv" : "checkbox_trm");
    }
    QAbstractButton* arrow(int channel, QChar direction)
    {
        // '+' selects the up arrow, and any other character the down arrow.
        const bool up = direction == u'+';
        if (channel == 1)
            return child<QAbstractButton>(page, up ? "pictbttn_rcvup" : "pictbttn_rcvdwn");
        return child<QAbstractButton>(page, up ? "pictbttn_trmup" : "pictbttn_trmdwn");
    }
    // Switches the channel on with a click and forgets the value line that sends.
    bool enable(int channel)
    {
        QTest::mouseClick(box(channel), Qt::LeftButton);
        const bool sent = sim.receivedLines().size() == 1;
        sim.clearReceived();
        return sent && box(channel)->isChecked();
    }
};

using Lines = std::vector<std::string>;

}  // namespace

class TestTabForm3 : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void steps_data();
    void steps();
    void enableSendsCurrentValue_data();
    void enableSendsCurrentValue();
    void openFailure_data();
    void openFailure();
    void setOffsets_data();
    void setOffsets();
    void timeOutKeepsNewValue();
    void spaceOnArrowOpensPortItself();
};

void TestTabForm3::startState()
{
    Rig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.page));
    QCOMPARE(child<QGroupBox>(rig.page, "groupb_1")->title(),
             QString("Receiver Adjustments"));
    QCOMPARE(child<QGroupBox>(rig.page, "groupb_2")->title(),
             QString("Transmitter Adjustments"));
    for (int channel : {1, 2}) {
        QCOMPARE(rig.text(channel), QString("0"));
        QCOMPARE(rig.page.GetOffset(channel), 0);
        QCOMPARE(rig.box(channel)->text(), QString("Enable"));
        QVERIFY(!rig.box(channel)->isChecked());
        for (QChar direction : {u'+', u'-'}) {
            QVERIFY(!rig.arrow(channel, direction)->isEnabled());
            QVERIFY(rig.arrow(channel, direction)->text().isEmpty());
            QVERIFY(!rig.arrow(channel, direction)->icon().isNull());
        }
        auto* value = child<QLineEdit>(rig.page, channel == 1 ? "textb_rcv" : "textb_trm");
        QVERIFY(value->isReadOnly());
        // The value fields are read-only and are skipped by Tab, which goes through the four
        // arrows first and then the two boxes.
        QVERIFY(!(value->focusPolicy() & Qt::TabFocus));
    }
    QCOMPARE(tabChain(rig.page), QStringList({"pictbttn_rcvup", "pictbttn_rcvdwn",
                                              "pictbttn_trmup", "pictbttn_trmdwn",
                                              "checkbox_rcv", "checkbox_trm"}));
    // The arrows' pictures come from the library's resources.
    for (const char* icon : {":/icons/icon104.svg", ":/icons/icon105.svg"})
        QVERIFY2(!QIcon(QLatin1String(icon)).pixmap(32, 32).isNull(), icon);
}

void TestTabForm3::steps_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("presses");  // + up, - down
    QTest::addColumn<int>("expected");
    QTest::addColumn<Lines>("lines");
    // Up only acts below 127 and down only above -127, but every press still sends the resulting
    // value. So 126 goes up twice to 127 and 127, 300 stays 300 on up and becomes 299 on down, and
    // -300 becomes -299 on up.
    QTest::newRow("receiver up then down")
        << 1 << "0" << "+-" << 0 << Lines{"sc 1 1\r\n", "sc 1 0\r\n"};
    QTest::newRow("receiver down from start") << 1 << "0" << "-" << -1 << Lines{"sc 1 -1\r\n"};
    QTest::newRow("transmitter up from start") << 2 << "0" << "+" << 1 << Lines{"sc 2 1\r\n"};
    QTest::newRow("receiver up to the limit")
        << 1 << "126" << "++" << 127 << Lines{"sc 1 127\r\n", "sc 1 127\r\n"};
    QTest::newRow("transmitter down at the limit")
        << 2 << "-127" << "-" << -127 << Lines{"sc 2 -127\r\n"};
    QTest::newRow("receiver up beyond the limit keeps 300")
        << 1 << "300" << "+" << 300 << Lines{"sc 1 300\r\n"};
    QTest::newRow("receiver down beyond the limit") << 1 << "300" << "-" << 299
                                                    << Lines{"sc 1 299\r\n"};
    QTest::newRow("transmitter up below the limit") << 2 << "-300" << "+" << -299
                                                    << Lines{"sc 2 -299\r\n"};
}

void TestTabForm3::steps()
{
    QFETCH(int, channel);
    QFETCH(QString, start);
    QFETCH(QString, presses);
    QFETCH(int, expected);
    QFETCH(Lines, lines);
    Rig rig;
    QVERIFY(rig.link.started());
    // Both channels get the same start text. enable sends the start value and clears it from the
    // received lines.
    rig.page.SetOffsets(start, start);
    QVERIFY(rig.enable(channel));

    for (QChar direction : presses)
        QTest::mouseClick(rig.arrow(channel, direction), Qt::LeftButton);

    QCOMPARE(rig.sim.receivedLines(), lines);
    QCOMPARE(rig.page.GetOffset(channel), expected);
    QCOMPARE(rig.text(channel), QString::number(expected));
    // 3 - channel selects the other channel: 1 becomes 2 and 2 becomes 1.
    QCOMPARE(rig.page.GetOffset(3 - channel), start.toInt());  // the other channel untouched
    QVERIFY(rig.page.isEnabled());
    // The port must be closed again after each command.
    QVERIFY(!rig.comm.isOpen());
    QCOMPARE(rig.messages.count(), 0);
}

void TestTabForm3::enableSendsCurrentValue_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("receiver") << 1 << Lines{"sc 1 4\r\n"};
    QTest::newRow("transmitter") << 2 << Lines{"sc 2 -3\r\n"};
}

void TestTabForm3::enableSendsCurrentValue()
{
    QFETCH(int, channel);
    QFETCH(Lines, lines);
    Rig rig;
    QVERIFY(rig.link.started());
    rig.page.SetOffsets("4", "-3");

    QTest::mouseClick(rig.box(channel), Qt::LeftButton);

    QCOMPARE(rig.sim.receivedLines(), lines);
    QVERIFY(rig.arrow(channel, u'+')->isEnabled());
    QVERIFY(rig.arrow(channel, u'-')->isEnabled());
    QVERIFY(!rig.arrow(3 - channel, u'+')->isEnabled());
    QVERIFY(rig.page.isEnabled());
    QVERIFY(!rig.comm.isOpen());

    // Unchecking sends nothing and leaves the port alone: COM3 would fail with a message.
    rig.portIndex = 2;
    QTest::mouseClick(rig.box(channel), Qt::LeftButton);
    QVERIFY(!rig.box(channel)->isChecked());
    QVERIFY(!rig.arrow(channel, u'+')->isEnabled());
    QVERIFY(!rig.arrow(channel, u'-')->isEnabled());
    QCOMPARE(rig.sim.receivedLines(), lines);
    QCOMPARE(rig.messages.count(), 0);

    // Checking again sends the value once more, over a port that opens.
    rig.portIndex = 0;
    QTest::mouseClick(rig.box(channel), Qt::LeftButton);
    // Checking again sends the current value once more, making two lines in all.
    QCOMPARE(rig.sim.receivedLines().size(), std::size_t{2});
    QCOMPARE(rig.sim.receivedLines().back(), lines.front());
}

void TestTabForm3::openFailure_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("portIndex");
    QTest::addColumn<QString>("portName");
    QTest::newRow("receiver up, COM3") << "pictbttn_rcvup" << 2 << "COM3";
    QTest::newRow("receiver down, COM3") << "pictbttn_rcvdwn" << 2 << "COM3";
    // Index -1 is named COM0 in the message, which uses the index plus one.
    QTest::newRow("transmitter up, no port") << "pictbttn_trmup" << -1 << "COM0";
    QTest::newRow("transmitter down, COM3") << "pictbttn_trmdwn" << 2 << "COM3";
    QTest::newRow("receiver box, COM3") << "checkbox_rcv" << 2 << "COM3";
    QTest::newRow("transmitter box, no port") << "checkbox_trm" << -1 << "COM0";
}

void TestTabForm3::openFailure()
{
    QFETCH(QString, control);
    QFETCH(int, portIndex);
    QFETCH(QString, portName);
    Rig rig;
    QVERIFY(rig.link.started());
    rig.page.SetOffsets("5", "-5");
    const bool arrow = control.startsWith(QLatin1String("pictbttn"));
    // An arrow only works once its channel is enabled, so that is done on the working port before
    // the failing one is chosen.
    if (arrow)
        QVERIFY(rig.enable(control.contains(QLatin1String("rcv")) ? 1 : 2));
    auto* target = child<QAbstractButton>(rig.page, qPrintable(control));
    // A box whose click fails must keep its earlier checked state.
    const bool checkedBefore = target->isChecked();

    rig.portIndex = portIndex;
    QTest::mouseClick(target, Qt::LeftButton);

    QCOMPARE(rig.messages.count(), 1);
    QCOMPARE(rig.messages.last().title, std::string("Quorix Error"));
    QVERIFY(QString::fromStdString(rig.messages.last().text).contains(portName));
    QCOMPARE(target->isChecked(), checkedBefore);
    QCOMPARE(rig.page.GetOffset(1), 5);
    QCOMPARE(rig.page.GetOffset(2), -5);
    QCOMPARE(rig.text(1), QString("5"));
    QCOMPARE(rig.text(2), QString("-5"));
    QVERIFY(rig.sim.receivedLines().empty());
    QVERIFY(rig.page.isEnabled());
}

void TestTabForm3::setOffsets_data()
{
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("transmitter");
    QTest::addColumn<int>("expectedReceiver");
    QTest::addColumn<int>("expectedTransmitter");
    // Parsing rules: leading spaces, tabs, CR and LF are skipped. One sign must be followed
    // directly by digits, and the digits end at the first other character. Anything else gives 0,
    // and results are clamped to the 32-bit range: "12ab" gives 12, "-3.9" gives -3, "- 5" gives
    // 0.
    QTest::newRow("300 and x") << "300" << "x" << 300 << 0;
    QTest::newRow("blank before minus, plus sign") << " -5" << "+7" << -5 << 7;
    QTest::newRow("empty texts") << "" << "" << 0 << 0;
    QTest::newRow("two signs, sign alone") << "--5" << "-" << 0 << 0;
    QTest::newRow("digits end at a letter or point") << "12ab" << "-3.9" << 12 << -3;
    QTest::newRow("tab and line end skipped") << "\t\n8" << "\r 9" << 8 << 9;
    QTest::newRow("blank after the sign ends it") << "- 5" << "+ 5" << 0 << 0;
    QTest::newRow("32-bit limits exactly")
        << "2147483647" << "-2147483648" << 2147483647 << (-2147483647 - 1);
    QTest::newRow("beyond the 32-bit range clamps")
        << "99999999999999999999" << "-99999999999" << 2147483647 << (-2147483647 - 1);
}

void TestTabForm3::setOffsets()
{
    QFETCH(QString, receiver);
    QFETCH(QString, transmitter);
    QFETCH(int, expectedReceiver);
    QFETCH(int, expectedTransmitter);
    Rig rig;

    rig.page.SetOffsets(receiver, transmitter);

    QCOMPARE(rig.page.GetOffset(1), expectedReceiver);
    QCOMPARE(rig.page.GetOffset(2), expectedTransmitter);
    // Index 0 reads the transmitter value as well.
    QCOMPARE(rig.page.GetOffset(0), expectedTransmitter);
    QCOMPARE(rig.text(1), QString::number(expectedReceiver));
    QCOMPARE(rig.text(2), QString::number(expectedTransmitter));
    // Values only: the channels stay locked and nothing goes to the device.
    QVERIFY(!rig.box(1)->isChecked());
    QVERIFY(!rig.arrow(1, u'+')->isEnabled());
    QVERIFY(!rig.comm.isOpen());
    QVERIFY(rig.sim.receivedLines().empty());
}

void TestTabForm3::timeOutKeepsNewValue()
{
    Rig rig;
    QVERIFY(rig.link.started());
    QVERIFY(rig.enable(1));
    SimOptions silent;
    // The simulated device stops answering, so the command times out.
    silent.silent = true;
    rig.sim.setOptions(silent);
    bool pageEnabledDuringWait = true;
    // Runs while the message is shown and records whether the page was disabled at that moment.
    rig.messages.setWhileShown(
        [&](const UserMessage&) { pageEnabledDuringWait = rig.page.isEnabled(); });

    QTest::mouseClick(rig.arrow(1, u'+'), Qt::LeftButton);

    QCOMPARE(rig.messages.titles(), std::vector<std::string>{"Quorix Timeout"});
    QVERIFY(!pageEnabledDuringWait);
    // Even on a timeout the line was sent and the new value is kept.
    QCOMPARE(rig.sim.receivedLines(), Lines{"sc 1 1\r\n"});
    QCOMPARE(rig.page.GetOffset(1), 1);
    QCOMPARE(rig.text(1), QString("1"));
    QVERIFY(rig.page.isEnabled());
    QVERIFY(!rig.comm.isOpen());
}

void TestTabForm3::spaceOnArrowOpensPortItself()
{
    Rig rig;
    QVERIFY(rig.link.started());
    QVERIFY(rig.enable(2));

    // Space presses the focused arrow. The page must open the port for that press by itself, so
    // the transmitter goes from 0 to -1.
    QTest::keyClick(rig.arrow(2, u'-'), Qt::Key_Space);

    QCOMPARE(rig.sim.receivedLines(), Lines{"sc 2 -1\r\n"});
    QVERIFY(!rig.comm.isOpen());
    QCOMPARE(rig.messages.count(), 0);
}

QTEST_MAIN(TestTabForm3)
#include "tst_tabform3.moc"
