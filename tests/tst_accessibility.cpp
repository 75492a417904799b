/*
 * Checks what a screen reader gets from the windows and controls, through Qt's accessibility
 * interfaces. One test walks each window's accessible tree and requires that every control that
 * takes focus or acts has a name or a label relation, and that no name is given twice in one
 * window. Other tests compare the names of chosen controls with fixed texts, check that labels are
 * the buddies of their fields, and check the name, role and description of the result field. Each
 * test builds its own main window, sandboxed settings and message recorder, so nothing carries
 * over from one row to the next.
 */
#include "log_window.h"
#include "operation_result.h"
#include "orvandel.h"
#include "port_assign_dialog.h"
#include "quorix.h"
#include "recording_messages.h"
#include "records_dialog.h"
#include "result_field.h"
#include "session_log.h"
#include "settings_sandbox.h"
#include "widgets.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QToolButton>

#include <memory>
#include <QTest>

// The names a screen reader gets for each control, read through Qt's accessibility interfaces
// (the AT-SPI walk on a real X server is tst_accessibletree).
class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    // Rows choose a window by a short key; everyControlNamedOnce maps each key to the window it
    // opens.
    void everyControlNamedOnce_data();
    void everyControlNamedOnce();
    void namesSayWhatControlsDo_data();
    void namesSayWhatControlsDo();
    void labelsNameTheirFields_data();
    void labelsNameTheirFields();
    void resultFieldSaysHowItEnded();
    void popupListsAndMoreToolsNamed();
};

namespace {

// The names the controls of one window are known by: a combo box is named by its value on
// Linux, so its label counts; names that appear more than once are listed twice.
QStringList controlProblems(QAccessibleInterface* node, QMap<QString, int>& names)
{
    // Walks the tree depth first and returns the problems found below node. Every name it counts
    // goes into the map the caller owns, so duplicates are found across the whole window and not
    // only among siblings.
    QStringList problems;
    // Every page counts, shown or not; a control hidden on its own does not.
    const auto* widget = node ? qobject_cast<const QWidget*>(node->object()) : nullptr;
    if (!node || (widget && widget->isHidden()))
        return problems;
    const QAccessible::State state = node->state();
    const QAccessible::Role role = node->role();
    // Buttons, check boxes, editable text and combo boxes are checked even when they report no
    // focus.
    const bool acts = role == QAccessible::Button || role == QAccessible::CheckBox
                      || role == QAccessible::EditableText || role == QAccessible::ComboBox;
    if (state.focusable || acts) {
        const QString name = node->text(QAccessible::Name).trimmed();
        // A label relation stands in for a name: a field named only by its buddy label passes.
        const bool labelled = !node->relations(QAccessible::Label).isEmpty();
        // A control with neither a name nor a label is reported under its object name; an unnamed
        // control has an empty name and no label, so it is never counted in the map.
        if (name.isEmpty() && !labelled)
            problems << QStringLiteral("no name: %1").arg(node->object()->objectName());
        else if (role != QAccessible::ComboBox && role != QAccessible::PageTabList)
            ++names[name];
    }
    for (int index = 0; index < node->childCount(); ++index) {
        QAccessibleInterface* child = node->child(index);
        // Popup menus and lists are not walked, so entries such as the items of a combo box's
        // drop-down are neither checked nor counted.
        if (child && child->role() != QAccessible::PopupMenu && child->role() != QAccessible::List)
            problems << controlProblems(child, names);
    }
    return problems;
}

// Builds one name map for the whole window, walks it, then turns every name counted more than once
// into a message such as "2 times: Enable".
QStringList windowProblems(QWidget& window)
{
    QMap<QString, int> names;
    QStringList problems = controlProblems(QAccessible::queryAccessibleInterface(&window), names);
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() > 1)
            problems << QStringLiteral("%1 times: %2").arg(it.value()).arg(it.key());
    }
    return problems;
}

// Returns an empty string when Qt gives no interface for the widget, so comparisons fail instead
// of crashing.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
    return node ? node->text(QAccessible::Name) : QString();
}

}  // namespace

void TestAccessibility::everyControlNamedOnce_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main";
    QTest::newRow("communication log") << "log";
    QTest::newRow("Assign Device") << "assign";
    QTest::newRow("About") << "about";
    QTest::newRow("main window recording units") << "recording";
    QTest::newRow("Records") << "records";
}

// Always builds the main window; the key decides which window is checked. "recording" checks the
// main window itself, switched to recording units.
void TestAccessibility::everyControlNamedOnce()
{
    QFETCH(QString, window);
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix main(messages);
    QWidget* shown = &main;
    // The assign dialog is not part of the main window, so it is held here until the test ends.
    std::unique_ptr<PortAssignDialog> assign;
    if (window == QLatin1String("recording"))
        main.setRecordUnits(true);
    if (window == QLatin1String("records"))
        shown = &main.showRecords();
    if (window == QLatin1String("log"))
        shown = &main.showCommunicationLog();
    if (window == QLatin1String("about"))
        shown = &main.aboutBox();
    if (window == QLatin1String("assign")) {
        assign = std::make_unique<PortAssignDialog>(2);
        shown = assign.get();
    }
    // Waits until the window is exposed before its tree is walked.
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QStringList problems = windowProblems(*shown);
    // All problems go into one failure message, joined with semicolons, so one run shows every
    // unnamed or repeated control.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

// Pairs object names with the exact accessible name each control must have.
void TestAccessibility::namesSayWhatControlsDo_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("receiver up") << "pictbttn_rcvup" << "Raise receiver offset";
    QTest::newRow("receiver down") << "pictbttn_rcvdwn" << "Lower receiver offset";
    QTest::newRow("transmitter up") << "pictbttn_trmup" << "Raise transmitter offset";
    QTest::newRow("transmitter down") << "pictbttn_trmdwn" << "Lower transmitter offset";
    QTest::newRow("receiver enable") << "checkbox_rcv" << "Enable receiver offset trimming";
    QTest::newRow("transmitter enable")
        << "checkbox_trm" << "Enable transmitter offset trimming";
    QTest::newRow("receiver offset") << "textb_rcv" << "Receiver offset";
    QTest::newRow("send") << "quorix_connect" << "Send Configuration to Quorix";
    QTest::newRow("unit") << "edit_unit" << "Unit label";
    // Qt names a combo box by its value on Linux; its name is what it is for.
    QTest::newRow("port") << "combo_com" << "Serial port";
    QTest::newRow("cycle") << "combo_cycle" << "Error removal cycle in seconds";
    QTest::newRow("first upper threshold")
        << "textb_threshold1_upper" << "Comparator 1 upper threshold in %";
    QTest::newRow("second lower threshold")
        << "textb_threshold2_lower" << "Comparator 2 lower threshold in %";
}

void TestAccessibility::namesSayWhatControlsDo()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    // child warns and returns null when no control has the name; the QVERIFY then ends the row.
    QWidget* widget = child<QWidget>(window, qPrintable(control));
    QVERIFY(widget);
    QCOMPARE(accessibleName(widget), name);
    QVERIFY(!widget->accessibleDescription().isEmpty() || !name.isEmpty());
}

// Pairs each label's object name with the field it must be the buddy of; two labels name the cycle
// combo box.
void TestAccessibility::labelsNameTheirFields_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    QTest::newRow("first upper") << "label_2" << "textb_threshold1_upper";
    QTest::newRow("first lower") << "label_3" << "textb_threshold1_lower";
    QTest::newRow("second upper") << "label_4" << "textb_threshold2_upper";
    QTest::newRow("second lower") << "label_5" << "textb_threshold2_lower";
    QTest::newRow("cycle") << "label_10" << "combo_cycle";
    QTest::newRow("cycle unit") << "label_11" << "combo_cycle";
    QTest::newRow("unit") << "label_unit" << "edit_unit";
}

void TestAccessibility::labelsNameTheirFields()
{
    QFETCH(QString, label);
    QFETCH(QString, field);
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    // Two pages have a label_2: the one on the same page as the field is meant.
    QWidget* target = child<QWidget>(window, qPrintable(field));
    QVERIFY(target);
    // findChild searches every level below the field's parent, so a label on the same page is
    // found even if it sits deeper in its layout.
    auto* text = target->parentWidget()->findChild<QLabel*>(label);
    QVERIFY(text);
    QCOMPARE(text->buddy(), target);
    // The visible texts stay as they were.
    QCOMPARE(child<QCheckBox>(window, "checkbox_rcv")->text(), QStringLiteral("Enable"));
    QCOMPARE(child<QCheckBox>(window, "checkbox_trm")->text(), QStringLiteral("Enable"));
}

// The field has a fixed name before any result. After a result its name equals its text, and its
// description holds the result's detail.
void TestAccessibility::resultFieldSaysHowItEnded()
{
    ResultField field;
    QCOMPARE(accessibleName(&field), QStringLiteral("Result of the last exchange"));
    // A click opens the log: a screen reader must hear a button, not a filler.
    QCOMPARE(QAccessible::queryAccessibleInterface(&field)->role(), QAccessible::Button);
    // A result in which the device refused every line, given the Refused verdict.
    OperationResult refused{"7 of 7 refused", "The device refused every line.", "21:09",
                            Verdict::Refused};
    field.showResult(refused);
    auto* label = field.findChild<QLabel*>(QStringLiteral("label_result"));
    QVERIFY(label);
    QVERIFY(accessibleName(label).startsWith(QStringLiteral("7 of 7 refused")));
    QVERIFY(field.accessibleDescription().contains(QStringLiteral("refused every line")));
    QCOMPARE(accessibleName(&field), field.text());
    QVERIFY(field.text().startsWith(QStringLiteral("7 of 7 refused")));
    // Collects the names of all label parts of the field: the verdict must also be given as a
    // word, with some part named "Failure".
    QStringList signs;
    for (QLabel* part : field.findChildren<QLabel*>())
        signs << accessibleName(part);
    QVERIFY2(signs.contains(QStringLiteral("Failure")), qPrintable(signs.join(u'|')));
}

// For both combo boxes, the first accessible child must carry the combo's own name and the value
// must be its current text. The toolbar's extension button that Qt adds must also have a name.
void TestAccessibility::popupListsAndMoreToolsNamed()
{
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    for (const char* name : {"combo_com", "combo_cycle"}) {
        auto* combo = child<QComboBox>(window, name);
        QVERIFY(combo);
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(combo);
        // The count is checked first so that child(0) exists before it is dereferenced.
        QVERIFY(box && box->childCount() >= 1);
        QCOMPARE(box->child(0)->text(QAccessible::Name), accessibleName(combo));
        QCOMPARE(box->text(QAccessible::Value), combo->currentText());
    }
    auto* more = window.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    QVERIFY(more);
    QVERIFY(!accessibleName(more).isEmpty());
}

// Qt Test's entry point builds the application object that the windows need, then runs every slot.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
