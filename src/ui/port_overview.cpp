/*
 * Shows, for a port index from 0 to 7 (COM1 to COM8), the device the COM name resolves to, whether
 * it is present, the adapter's description and where the mapping comes from. showPort fills all
 * labels from the resolver and remembers the index, so refresh can read them again. When no device
 * resolves or the one found is absent, showTaker adds a line naming the likely holder of the
 * adapter; otherwise that line is hidden. The text getters read the labels back, and devicePath
 * turns the "-" placeholder into an empty string.
 */
#include "port_overview.h"

#include "adapter_takers.h"
#include "com_port_map.h"
#include "elided_label.h"
#include "open_failure_words.h"
#include "serial_ports.h"

#include <QFormLayout>
#include <QLabel>

namespace {

// Index 7 is COM8.
constexpr int HighestComIndex = 7;

QLabel* wrappingLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Plain text, so device names and descriptions are shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString sourceOf(int comNumber)
{
    switch (MappingSourceOf(comNumber)) {
    case ComMappingSource::Environment:
        return PortOverview::tr("set by QUORIX_COM%1").arg(comNumber);
    case ComMappingSource::SettingsFile:
        return PortOverview::tr("assigned in the settings file");
    case ComMappingSource::Automatic:
        // Falls through to the automatic text, which also covers any value outside the cases.
        break;
    }
    return PortOverview::tr("automatic (next free serial device)");
}

}  // namespace

PortOverview::PortOverview(QWidget* parent) : QWidget(parent)
{
    device = new ElidedLabel(this);
    device->setObjectName(QStringLiteral("label_device"));
    state = wrappingLabel(this, "label_state");
    description = wrappingLabel(this, "label_adapter");
    source = wrappingLabel(this, "label_source");
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->addRow(tr("Device:"), device);
    form->addRow(tr("State:"), state);
    form->addRow(tr("Adapter:"), description);
    form->addRow(tr("Mapping:"), source);
    taker = wrappingLabel(this, "label_taker");
    form->addRow(taker);
    // Starts in the no-port state.
    showPort(-1);
}

void PortOverview::showPort(int index)
{
    portIndex = index;
    // Out of range: showTaker(true) hides the taker line.
    if (index < 0 || index > HighestComIndex) {
        device->setFullText(QStringLiteral("-"));
        state->setText(tr("No port selected"));
        description->clear();
        source->clear();
        showTaker(true);
        return;
    }
    // Index 0 is COM1.
    const int number = index + 1;
    const QString path = QString::fromStdString(ResolveComDevice(number));
    source->setText(sourceOf(number));
    // Nothing resolved, so a program holding the adapter is looked for.
    if (path.isEmpty()) {
        device->setFullText(QStringLiteral("-"));
        state->setText(tr("No serial device present for COM%1").arg(number));
        description->clear();
        showTaker(false);
        return;
    }
    device->setFullText(path);
    const bool present = SerialDevicePresent(path.toStdString());
    state->setText(present ? tr("Present") : tr("Not present"));
    // The description is asked for only when the device is present.
    const QString adapter =
        present ? QString::fromStdString(DeviceDescription(path.toStdString())) : QString();
    // Present without details shows a placeholder; absent shows nothing.
    description->setText(present && adapter.isEmpty() ? tr("no USB adapter details")
                                                       : adapter);
    showTaker(present);
}

void PortOverview::showTaker(bool devicePresent)
{
    const QString text = devicePresent
        ? QString()
        : QString::fromStdString(ExplainLikelyTaker(GatherTakerFacts())).remove(u'\r').trimmed();
    taker->setText(text);
    taker->setVisible(!text.isEmpty());
}

QString PortOverview::devicePath() const
{
    const QString path = device->fullText();
    // The "-" placeholder means no device.
    return path == QLatin1String("-") ? QString() : path;
}

QString PortOverview::stateText() const
{
    return state->text();
}

QString PortOverview::descriptionText() const
{
    return description->text();
}

QString PortOverview::sourceText() const
{
    return source->text();
}

QString PortOverview::takerText() const
{
    return taker->text();
}
