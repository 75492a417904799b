#include "config_record.h"
#include "quorix.h"
#include "recording_messages.h"
#include "scoped_env.h"
#include "settings_sandbox.h"
#include "tabform3.h"
#include "widgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QByteArray Configuration = "[Calibration]\r\nReceiver=-12\r\nTransmitter=7\r\n";

// The window's file commands on a real X server, so that pop-ups are real windows. HOME is a
// fresh folder whose Documents folder holds alpha.qxc and alpine.qxc.
struct Rig {
    QTemporaryDir home;
    ScopedEnv homeVariable{"HOME", QFile::encodeName(home.path())};
    SettingsSandbox settings;
    RecordingMessages messages;
    Quorix window{messages};

    Rig()
    {
        QDir(home.path()).mkdir(QStringLiteral("Documents"));
        for (const char* name : {"alpha.qxc", "alpine.qxc"}) {
            QFile file(documents() + '/' + name);
            if (file.open(QIODevice::WriteOnly))
                file.write(Configuration);
        }
        TheConfigRecord() = ConfigRecord{};
        window.show();
    }

    QString documents() const { return home.filePath(QStringLiteral("Documents")); }

    // Triggers the action; once its dialog is up, act answers it. A dialog still up after ten
    // seconds is cancelled.
    void run(const char* action, const std::function<void(QFileDialog&)>& act)
    {
        QTimer driver;
        driver.setInterval(20);
        bool acted = false;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (acted || !dialog || !dialog->isVisible())
                return;
            acted = true;
            act(*dialog);
        });
        QTimer::singleShot(10000, &driver, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        driver.start();
        child<QAction>(window, action)->trigger();
    }
};

QWidget* visiblePopup()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() == Qt::Popup)
            return widget;
    return nullptr;
}

// Types into the name field as a person does, until the completion list shows.
QLineEdit* typeUntilCompletionShows(QFileDialog& dialog, const QString& typed)
{
    auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!nameField)
        return nullptr;
    nameField->setFocus();
    nameField->selectAll();
    QTest::keyClicks(nameField, typed);
    QCompleter* completer = nameField->completer();
    if (!completer || !QTest::qWaitFor([&] { return completer->popup()->isVisible(); }, 5000))
        return nullptr;
    return nameField;
}

}  // namespace

// Nothing of the file dialog stays on screen once it has closed, however it was accepted.
class TestFileDialogPopup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a real X server (the test runs under xvfb-run when it is installed)");
    }

    void nothingStaysAfterAccept_data()
    {
        QTest::addColumn<QString>("accept");
        QTest::newRow("Enter in the name field") << "enter";
        QTest::newRow("click on Open") << "button";
        QTest::newRow("double click in the list") << "double click";
    }
    void nothingStaysAfterAccept()
    {
        QFETCH(QString, accept);
        Rig rig;
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        bool typed = false;
        rig.run("item_open", [&](QFileDialog& dialog) {
            QLineEdit* nameField = typeUntilCompletionShows(dialog, "alp");
            if (!nameField)
                return dialog.reject();
            typed = true;
            QTest::keyClicks(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                               : nameField,
                             "ha.qxc");
            if (accept == "enter") {
                QWidget* target = QApplication::activePopupWidget();
                QTest::keyClick(target ? target : nameField, Qt::Key_Return);
            } else if (accept == "button") {
                const auto buttons = dialog.findChildren<QPushButton*>();
                for (QPushButton* button : buttons)
                    if (button->text().contains("Open"))
                        QTest::mouseClick(button, Qt::LeftButton);
            } else {
                auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
                auto* model = list ? list->model() : nullptr;
                if (!model)
                    return dialog.reject();
                QModelIndex item;
                (void)QTest::qWaitFor([&] {  // never found: the file is not opened, checked below
                    const auto found = model->match(model->index(0, 0, list->rootIndex()),
                                                    Qt::DisplayRole, "alpha.qxc");
                    item = found.isEmpty() ? QModelIndex() : found.first();
                    return item.isValid();
                });
                const QPoint at = list->visualRect(item).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            }
        });
        QVERIFY(typed);
        QCOMPARE(rig.window.offsetPage().GetOffset(1), -12);  // the file was opened
        // Whatever the dialog's model still does once it is closed shows nothing.
        QTest::qWait(500);
        QWidget* stays = visiblePopup();
        QVERIFY2(!stays, stays ? qPrintable(stays->metaObject()->className()) : "");
        QVERIFY(!QApplication::activePopupWidget());

        // The next command is not swallowed.
        bool saved = false;
        rig.run("item_save", [&](QFileDialog& dialog) {
            // selectFile leaves the name field alone while it has the focus.
            if (QWidget* focused = dialog.focusWidget())
                focused->clearFocus();
            dialog.selectFile(rig.documents() + "/next.qxc");
            static_cast<QDialog&>(dialog).accept();
            saved = true;
        });
        QVERIFY(saved);
        QVERIFY(QFile::exists(rig.documents() + "/next.qxc"));
    }
};

QTEST_MAIN(TestFileDialogPopup)
#include "tst_filedialogpopup.moc"
