/*
 * Shows the error-handling settings: two check boxes and a cycle combo box filled from
 * CycleEntries. A change to any of them emits valuesChanged, whether the user made it or a setter
 * did. A "Remove errors" press sends one command and reports its result, while only that button is
 * disabled. SelectCycle relies on the combo box entries standing in the same order as
 * CycleEntries.
 */
#include "tabform4.h"

#include "ui_tabform4.h"

#include "combo_box_accessible.h"
#include "command_set.h"
#include "device_access.h"
#include "device_press.h"
#include "message_hold.h"
#include "operation_run.h"
#include "opened_values.h"
#include "quorix_comm.h"

#include <QAbstractItemView>
#include <QComboBox>

#include <optional>
#include <utility>

TabForm4::TabForm4(DeviceAccess& access, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TabForm4>()), device(access)
{
    NameComboBoxesAsSet();  // before the layout names its combo box: Qt asks for it at once
    ui->setupUi(this);
    ui->combo_cycle->view()->setAccessibleName(ui->combo_cycle->accessibleName());
    for (const std::string& entry : CycleEntries())
        ui->combo_cycle->addItem(QString::fromStdString(entry));
    ui->combo_cycle->setCurrentIndex(-1);  // the main window picks the entry
    ui->pbx_error->setToolTip(tr("Quorix Fehler löschen"));

    // toggled fires only when the state really changes, so SetErrorEnabled with the value already
    // shown emits nothing.
    connect(ui->checkbox_errhndl, &QAbstractButton::toggled, this, &TabForm4::valuesChanged);
    connect(ui->checkbox_errmem, &QAbstractButton::toggled, this, &TabForm4::valuesChanged);
    // Also fires for setCurrentIndex from SelectCycle, so a value loaded from outside is signalled
    // too.
    connect(ui->combo_cycle, &QComboBox::currentIndexChanged, this, &TabForm4::valuesChanged);

    auto* guard = new DevicePressGuard(*ui->pbx_error, device);
    connect(guard, &DevicePressGuard::clicked, this, [this] {
        // Only the button goes dark: the wait keeps the rest of the window live.
        const bool hadFocus = ui->pbx_error->hasFocus();
        ui->pbx_error->setEnabled(false);
        // Held in an optional so the hold can end at a chosen point before the button comes back,
        // rather than at the end of the lambda.
        std::optional<HeldMessages> held(std::in_place, device.messageHold());
        DeviceJob removeErrors;
        removeErrors.lines = {RemoveErrorsCommand()};
        removeErrors.words = &RemoveErrorsResult;
        const OperationResult result = RunOperation(device.comm(), std::move(removeErrors));
        device.close();
        device.reportResult(result);
        held.reset();  // the result comes before the box
        ui->pbx_error->setEnabled(true);
        ui->pbx_error->setText(tr("Remove errors"));
        if (hadFocus)
            ui->pbx_error->setFocus();
    });
}

TabForm4::~TabForm4() = default;

bool TabForm4::GetErrorEnabled() const
{
    return ui->checkbox_errhndl->isChecked();
}

bool TabForm4::GetErrorMemory() const
{
    return ui->checkbox_errmem->isChecked();
}

QString TabForm4::GetCycleText() const
{
    // Index -1, as left by the constructor until an entry is picked, gives an empty string.
    return ui->combo_cycle->currentIndex() < 0 ? QString() : ui->combo_cycle->currentText();
}

void TabForm4::SetErrorEnabled(bool enabled)
{
    ui->checkbox_errhndl->setChecked(enabled);
}

void TabForm4::SetErrorMemory(bool active)
{
    ui->checkbox_errmem->setChecked(active);
}

void TabForm4::SelectCycle(const QString& text)
{
    // A negative result means no match, and the current selection stays. A non-negative index
    // selects the combo box entry at that position, which equals the CycleEntries order because
    // the constructor added the entries in that order.
    const int entry = MatchCycleEntry(text.toStdString());
    if (entry >= 0)
        ui->combo_cycle->setCurrentIndex(entry);
}
