/*
 * Offers an automatic entry with an empty path, then each serial device found, and the device
 * assigned now when no entry matches it. Each item keeps the name it writes under PathRole.
 * fillList runs at construction and on each change the watcher reports, and it keeps the user's
 * choice or says it was unplugged. choose matches a path exactly first, then by the device it
 * resolves to. accept checks the choice is still present, writes it with AssignComDevice, and
 * closes only when the write succeeds.
 */
#include "port_assign_dialog.h"

#include "com_port_map.h"
#include "device_watcher.h"
#include "port_assignment.h"
#include "serial_ports.h"
#include "settings_file.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// The name written for the entry; empty for the automatic one.
constexpr int PathRole = Qt::UserRole;

// The name a device is assigned by: its stable name where it has one.
QString assignedName(const SerialDeviceInfo& device)
{
    // An empty stable name falls back to the device path.
    return QString::fromStdString(device.stablePath.empty() ? device.path : device.stablePath);
}

QString entryText(const SerialDeviceInfo& device)
{
    const QString text = assignedName(device);
    QString detail = QString::fromStdString(device.description);
    // The plain path goes in parentheses only when the first line shows the stable name, so both
    // names can be seen.
    if (!device.stablePath.empty())
        detail += (detail.isEmpty() ? QString() : QStringLiteral(" ")) + '('
            + QString::fromStdString(device.path) + ')';
    if (device.console)
        detail += PortAssignDialog::tr(" - the kernel console: never numbered automatically");
    // trimmed drops the leading space the console text leaves when there is no description and no
    // stable name.
    return detail.isEmpty() ? text : text + '\n' + detail.trimmed();
}

}  // namespace

PortAssignDialog::PortAssignDialog(int number, QWidget* parent)
    : QDialog(parent), comNumber(number)
{
    setObjectName(QStringLiteral("PortAssignDialog"));
    setWindowTitle(tr("Assign a device to COM%1").arg(number));
    auto* intro = new QLabel(
        tr("Device for COM%1 (written to the [Ports] group of %2):")
            .arg(number)
            .arg(QFile::decodeName(settings::FilePath().c_str())),
        this);
    intro->setWordWrap(true);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list_devices"));
    list->setAccessibleName(tr("Serial devices"));
    intro->setBuddy(list);
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("label_note"));
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(list);
    layout->addWidget(note);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // The watcher is a child of the dialog; each change it reports rebuilds the list.
    auto* watcher = new DeviceWatcher(this);
    connect(watcher, &DeviceWatcher::devicesChanged, this, &PortAssignDialog::fillList);
    fillList();
    if (MappingSourceOf(number) == ComMappingSource::Environment) {
        note->setText(tr("QUORIX_COM%1 is set: it comes before the settings file "
                         "until it is unset.")
                          .arg(number));
    }
    // About 80 average characters wide, as high as the layout asks.
    resize(fontMetrics().averageCharWidth() * 80, sizeHint().height());
}

void PortAssignDialog::fillList()
{
    // Read before clear, which deletes the items; hadChoice tells the automatic entry (empty path)
    // apart from no choice at all.
    const QString kept = list->currentItem() ? chosenPath() : QString();
    const bool hadChoice = list->currentItem() != nullptr;
    list->clear();
    auto* automatic = new QListWidgetItem(
        tr("Automatic\nthe next serial device present that no other COM name has"),
        list);
    // The automatic entry is row 0, so an empty path always finds it in the first pass of choose.
    automatic->setData(PathRole, QString());
    for (const SerialDeviceInfo& device : ListSerialDevices()) {
        auto* item = new QListWidgetItem(entryText(device), list);
        item->setData(PathRole, assignedName(device));
        item->setToolTip(QString::fromStdString(device.path));
    }
    // Empty when the mapping is automatic.
    const QString current = assignedNow();
    if (!current.isEmpty() && !choose(current)) {
        // The device assigned now is no serial device found here (unplugged, or a link): it
        // stays on offer, so OK alone never drops an assignment.
        const bool present = SerialDevicePresent(current.toStdString());
        auto* item = new QListWidgetItem(
            current + (present ? tr("\nassigned now") : tr("\nassigned now, not present")),
            list);
        item->setData(PathRole, current);
    }
    // The user's earlier choice wins over the device assigned now.
    if (hadChoice && choose(kept))
        return;
    // An empty kept path always finds the automatic row above, so only a named device gets here.
    if (hadChoice && !kept.isEmpty()) {
        // The device chosen was unplugged: no other entry is chosen in its place unasked.
        list->setCurrentRow(-1);
        note->setText(tr("%1 was unplugged: choose again.").arg(kept));
        return;
    }
    // With no earlier choice: the assigned device, else the automatic row.
    if (!choose(current))
        list->setCurrentRow(0);
}

QString PortAssignDialog::chosenPath() const
{
    const QListWidgetItem* item = list->currentItem();
    return item ? item->data(PathRole).toString() : QString();
}

bool PortAssignDialog::choose(const QString& path)
{
    // The same path first; else the entry of the same device under another name.
    const QString device = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    // Two passes, so an exact match wins over an earlier row that only resolves to the same
    // device, such as a stable link and the plain path it points to.
    for (bool sameDevice : {false, true}) {
        for (int row = 0; row < list->count(); ++row) {
            const QString entry = list->item(row)->data(PathRole).toString();
            const bool match = sameDevice
                ? !device.isEmpty() && QFileInfo(entry).canonicalFilePath() == device
                : entry == path;
            if (match) {
                list->setCurrentRow(row);
                return true;
            }
        }
    }
    return false;
}

QString PortAssignDialog::assignedNow() const
{
    // An automatic mapping names no assignment, even when a device resolves for it.
    return MappingSourceOf(comNumber) == ComMappingSource::Automatic
        ? QString()
        : QString::fromStdString(ResolveComDevice(comNumber));
}

bool PortAssignDialog::chosenDeviceGone()
{
    // No current item follows an unplugged choice, where fillList cleared the row.
    if (!list->currentItem()) {
        QMessageBox::warning(this, windowTitle(),
                             tr("No device is chosen, so nothing was assigned to COM%1. "
                                "Choose one in the list.")
                                 .arg(comNumber));
        return true;
    }
    const QString path = chosenPath();
    // The entry of the device assigned now may be absent: keeping it changes nothing.
    if (path.isEmpty() || path == assignedNow() || SerialDevicePresent(path.toStdString()))
        return false;
    QMessageBox::warning(this, windowTitle(),
                         tr("%1 is no longer present: it was unplugged while this window was "
                            "open. Nothing was assigned to COM%2.\n\nPlug it in again, or "
                            "choose another device.")
                             .arg(path)
                             .arg(comNumber));
    // The rebuilt list no longer holds the path, so fillList clears the choice and sets the note.
    fillList();
    return true;
}

void PortAssignDialog::accept()
{
    if (chosenDeviceGone())
        return;
    // The automatic entry writes an empty path.
    const ini::FileResult written = AssignComDevice(comNumber, chosenPath().toStdString());
    if (written) {
        QDialog::accept();
        return;
    }
    QString text = tr("The settings file %1 could not be written. Check that its "
                      "folder exists and you may write to it.")
                       .arg(QFile::decodeName(settings::FilePath().c_str()));
    // The reason is added only when the write gave one.
    if (!written.reason.empty())
        text += QStringLiteral("\n\n") + QString::fromStdString(written.reason);
    QMessageBox::critical(this, windowTitle(), text);
}
