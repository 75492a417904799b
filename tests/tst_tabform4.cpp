/*
 * Exercises the error-handling page on simulated ports. Rig builds a DeviceAccess over the shared
 * connection, hands it to the page and shows the page. Each test drives widgets through QTest and
 * then reads the page's getters, the recorded messages and the lines the simulated device
 * received. The tests cover the start state, labels and tab order, how SelectCycle matches a text
 * against the fixed cycle list, and that editing the checkboxes or the cycle sends nothing. They
 * also check that the remove button sends a single command, reports open failures and time-outs,
 * and is usable again afterwards.
 */
#include "device_access.h"
#include "simulated_ports.h"
#include "tabform4.h"
#include "widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The page on the simulated ports, shown.
struct Rig : SimulatedPorts {
    // The lambda returns portIndex as it is when called, not as it was when the rig was built, so
    // a test may set rig.portIndex after construction and still steer the next send.
    DeviceAccess access{comm, [this] { return portIndex; }};
    // Members are built in declaration order, so access exists before the page is given it; moving
    // page above access would hand the page an object not yet constructed.
    TabForm4 page{access};

    // Shown at once so that focus, key and visibility checks act on a real window.
    Rig() { page.show(); }

    QPushButton* removeButton() { return child<QPushButton>(page, "pbx_error"); }
    QComboBox* cycles() { return child<QComboBox>(page, "combo_cycle"); }
};

using Lines = std::vector<std::string>;

}  // namespace

class TestTabForm4 : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void selectCycle_data();
    void selectCycle();
    void setters_data();
    void setters();
    void settingsSendNothing();
    void removeErrors_data();
    void removeErrors();
    void removeErrorsOpenFailure_data();
    void removeErrorsOpenFailure();
    void removeErrorsTimeOut();
};

void TestTabForm4::startState()
{
    Rig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.page));
    // A fresh page starts with both boxes ticked and no cycle chosen. The list holds "-" and
    // thirteen numbers, is not editable and is left out of Tab focus, so the tab chain runs
    // through the two boxes and the button only.
    QVERIFY(rig.page.GetErrorEnabled());
    QVERIFY(rig.page.GetErrorMemory());
    QCOMPARE(rig.page.GetCycleText(), QString());  // the main window picks "-"
    rig.page.SelectCycle("-");
    QCOMPARE(rig.page.GetCycleText(), QString("-"));

    QStringList entries;
    for (int i = 0; i < rig.cycles()->count(); ++i)
        entries << rig.cycles()->itemText(i);
    QCOMPARE(entries, QStringList({"-", "5", "10", "15", "20", "25", "30", "35", "40", "45",
                                   "50", "55", "60", "90"}));
    QVERIFY(!rig.cycles()->isEditable());
    QVERIFY(!(rig.cycles()->focusPolicy() & Qt::TabFocus));

    QCOMPARE(child<QGroupBox>(rig.page, "groupb_3")->title(),
             QString("Quorix Error Handling"));
    QCOMPARE(child<QGroupBox>(rig.page, "groupb_1")->title(), QString("Delete Errors Once"));
    QCOMPARE(child<QCheckBox>(rig.page, "checkbox_errhndl")->text(),
             QString("Enable error handling"));
    QCOMPARE(child<QCheckBox>(rig.page, "checkbox_errmem")->text(),
             QString("Activate error storage"));
    QCOMPARE(child<QLabel>(rig.page, "label_10")->text(), QString("Remove errors every"));
    QCOMPARE(child<QLabel>(rig.page, "label_11")->text(), QString("sec"));
    QCOMPARE(rig.removeButton()->text(), QString("Remove errors"));
    QCOMPARE(rig.removeButton()->toolTip(), QString::fromUtf8("Quorix Fehler löschen"));
    QVERIFY(!rig.removeButton()->icon().isNull());
    // The icon resource must also load on its own at 32 by 32, not only as the button's icon.
    QVERIFY(!QIcon(QStringLiteral(":/icons/icon103.svg")).pixmap(32, 32).isNull());
    QCOMPARE(tabChain(rig.page),
             QStringList({"checkbox_errhndl", "checkbox_errmem", "pbx_error"}));
}

void TestTabForm4::selectCycle_data()
{
    QTest::addColumn<QString>("before");  // empty: nothing selected yet
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The rows show a text picking the first entry that starts with it: "1" gives "10" ahead of
    // "15", "9" gives "90", and "5" gives "5" ahead of "50". A text that no entry starts with
    // ("7", "0", "100") leaves the selection unchanged, even when nothing is selected yet.
    QTest::newRow("5 picks 5, not 50") << "-" << "5" << "5";
    QTest::newRow("1 picks 10") << "-" << "1" << "10";
    QTest::newRow("9 picks 90") << "-" << "9" << "90";
    QTest::newRow("whole entry 45") << "-" << "45" << "45";
    QTest::newRow("dash from 30") << "30" << "-" << "-";
    QTest::newRow("7 keeps 30") << "30" << "7" << "30";
    QTest::newRow("0 keeps 30") << "30" << "0" << "30";
    QTest::newRow("100 keeps 30") << "30" << "100" << "30";
    QTest::newRow("7 keeps no selection") << "" << "7" << "";
}

void TestTabForm4::selectCycle()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Rig rig;
    // An empty before means no earlier selection, so SelectCycle is skipped, and the next check
    // confirms the page really starts with an empty text.
    if (!before.isEmpty())
        rig.page.SelectCycle(before);
    QCOMPARE(rig.page.GetCycleText(), before);

    rig.page.SelectCycle(text);

    QCOMPARE(rig.page.GetCycleText(), expected);
}

void TestTabForm4::setters_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("memory");
    // No row sets both on, because that is the start state; every row therefore changes at least
    // one box.
    QTest::newRow("both off") << false << false;
    QTest::newRow("handling on, storage off") << true << false;
    QTest::newRow("handling off, storage on") << false << true;
}

void TestTabForm4::setters()
{
    QFETCH(bool, enabled);
    QFETCH(bool, memory);
    Rig rig;

    rig.page.SetErrorEnabled(enabled);
    rig.page.SetErrorMemory(memory);

    // Getters and checkbox states are both compared, so a setter that changed only one of them
    // fails.
    QCOMPARE(rig.page.GetErrorEnabled(), enabled);
    QCOMPARE(rig.page.GetErrorMemory(), memory);
    QCOMPARE(child<QCheckBox>(rig.page, "checkbox_errhndl")->isChecked(), enabled);
    QCOMPARE(child<QCheckBox>(rig.page, "checkbox_errmem")->isChecked(), memory);
}

// The settings travel with the transfer and the file only; COM3 would fail loudly if tried.
void TestTabForm4::settingsSendNothing()
{
    Rig rig;
    // Index 2 is the port whose open fails in removeErrorsOpenFailure, so any attempt to send
    // would add a message and break the count below.
    rig.portIndex = 2;
    rig.page.SelectCycle("-");

    // A mouse click and the Space key each toggle one box away from its ticked start, which the
    // false getters below confirm.
    QTest::mouseClick(child<QCheckBox>(rig.page, "checkbox_errhndl"), Qt::LeftButton);
    QTest::keyClick(child<QCheckBox>(rig.page, "checkbox_errmem"), Qt::Key_Space);
    rig.cycles()->setFocus();
    // Down from "-" moves to the next entry, "5".
    QTest::keyClick(rig.cycles(), Qt::Key_Down);

    QVERIFY(!rig.page.GetErrorEnabled());
    QVERIFY(!rig.page.GetErrorMemory());
    QCOMPARE(rig.page.GetCycleText(), QString("5"));
    QCOMPARE(rig.messages.count(), 0);
    QVERIFY(!rig.comm.isOpen());
    QVERIFY(rig.sim.receivedLines().empty());
}

void TestTabForm4::removeErrors_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("mouse click") << false;
    QTest::newRow("space key") << true;
}

void TestTabForm4::removeErrors()
{
    QFETCH(bool, byKey);
    Rig rig;
    // The simulated link has to be up before the click, otherwise an empty received list could
    // have another cause.
    QVERIFY(rig.link.started());
    if (byKey)
        QTest::keyClick(rig.removeButton(), Qt::Key_Space);
    else
        QTest::mouseClick(rig.removeButton(), Qt::LeftButton);

    // One press sends exactly one line, "rf" with CR LF. Afterwards the port is closed again and
    // the button is back to its enabled state and text.
    QCOMPARE(rig.sim.receivedLines(), Lines{"rf\r\n"});
    QVERIFY(rig.removeButton()->isEnabled());
    QCOMPARE(rig.removeButton()->text(), QString("Remove errors"));
    QVERIFY(!rig.comm.isOpen());
    QCOMPARE(rig.messages.count(), 0);
}

void TestTabForm4::removeErrorsOpenFailure_data()
{
    QTest::addColumn<int>("portIndex");
    QTest::addColumn<QString>("portName");
    // The expected port name is the index plus one: 2 gives COM3, and -1 gives COM0.
    QTest::newRow("COM3 missing") << 2 << "COM3";
    QTest::newRow("no port selected") << -1 << "COM0";
}

void TestTabForm4::removeErrorsOpenFailure()
{
    QFETCH(int, portIndex);
    QFETCH(QString, portName);
    Rig rig;
    rig.portIndex = portIndex;

    QTest::mousePress(rig.removeButton(), Qt::LeftButton);
    // Between press and release the button is expected not to stay down, so whatever the press
    // triggers must already have released it.
    QVERIFY(!rig.removeButton()->isDown());
    QTest::mouseRelease(rig.removeButton(), Qt::LeftButton);

    // Exactly one error message naming the port; nothing reaches the device, and the button stays
    // enabled for another try.
    QCOMPARE(rig.messages.count(), 1);
    QCOMPARE(rig.messages.last().title, std::string("Quorix Error"));
    QVERIFY(QString::fromStdString(rig.messages.last().text).contains(portName));
    QVERIFY(rig.sim.receivedLines().empty());
    QVERIFY(rig.removeButton()->isEnabled());
}

void TestTabForm4::removeErrorsTimeOut()
{
    Rig rig;
    QVERIFY(rig.link.started());
    SimOptions silent;
    silent.silent = true;
    rig.sim.setOptions(silent);
    // The time-out message comes while the wait is still under way.
    bool buttonEnabledDuringWait = true;
    bool boxEnabledDuringWait = false;
    // The callback runs while the message is shown, so it samples the widgets mid-wait: the remove
    // button is disabled while the checkbox stays enabled.
    rig.messages.setWhileShown([&](const UserMessage&) {
        buttonEnabledDuringWait = rig.removeButton()->isEnabled();
        boxEnabledDuringWait = child<QCheckBox>(rig.page, "checkbox_errhndl")->isEnabled();
    });

    QTest::mouseClick(rig.removeButton(), Qt::LeftButton);

    // Only the time-out title is recorded, and the line was still sent before the wait began.
    QCOMPARE(rig.messages.titles(), std::vector<std::string>{"Quorix Timeout"});
    QVERIFY(!buttonEnabledDuringWait);
    QVERIFY(boxEnabledDuringWait);
    QCOMPARE(rig.sim.receivedLines(), Lines{"rf\r\n"});
    QVERIFY(rig.removeButton()->isEnabled());
    QVERIFY(!rig.comm.isOpen());
}

QTEST_MAIN(TestTabForm4)
#include "tst_tabform4.moc"
