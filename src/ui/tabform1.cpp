#include "tabform1.h"

#include "combo_box_accessible.h"
#include "device_watcher.h"
#include "port_assign_dialog.h"
#include "port_overview.h"
#include "ui_tabform1.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>

TabForm1::TabForm1(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TabForm1>())
{
    NameComboBoxesAsSet();  // before the layout names its combo box: Qt asks for it at once
    ui->setupUi(this);
    ui->combo_com->view()->setAccessibleName(ui->combo_com->accessibleName());
    ui->combo_com->setCurrentIndex(-1);
    // Looking the device up may scan /dev, so only a visible page does it.
    connect(ui->combo_com, &QComboBox::currentIndexChanged, this, [this] {
        if (isVisible())
            refreshOverview();
        emit portChanged();
    });
    connect(ui->button_assign, &QPushButton::clicked, this, &TabForm1::assignDevice);
}

TabForm1::~TabForm1() = default;

int TabForm1::GetComIndex() const
{
    return ui->combo_com->currentIndex();
}

void TabForm1::SetComIndex(int index)
{
    ui->combo_com->setCurrentIndex(index >= 0 && index < ui->combo_com->count() ? index : -1);
}

void TabForm1::SetComEnabled(bool enabled)
{
    ui->combo_com->setEnabled(enabled);
    // A port held open for a transfer is not reassigned under it.
    ui->button_assign->setEnabled(enabled);
}

PortOverview& TabForm1::overview()
{
    return *ui->port_overview;
}

void TabForm1::assignDevice()
{
    const int index = GetComIndex();
    if (index < 0)
        return;
    PortAssignDialog dialog(index + 1, this);
    dialog.exec();
    refreshOverview();
    emit portChanged();
}

void TabForm1::showEvent(QShowEvent* event)
{
    if (!watcher) {
        watcher = new DeviceWatcher(this);
        connect(watcher, &DeviceWatcher::devicesChanged, this, [this] {
            if (isVisible())
                refreshOverview();
        });
    }
    refreshOverview();
    QWidget::showEvent(event);
}

void TabForm1::refreshOverview()
{
    ui->port_overview->showPort(GetComIndex());
    ui->button_assign->setEnabled(GetComIndex() >= 0 && ui->combo_com->isEnabled());
}
