/*
 * Wires the receiver and transmitter rows of the page to the device. Each row is one Channel,
 * which bundles its arrows, enable box, text field, the page's offset member and a command
 * builder. An arrow press steps the offset, shows it, and then sends it in a single exchange while
 * the page is disabled. Checking the enable box unlocks the arrows and sends the current value.
 * SetOffsets only stores and shows the values; nothing is sent until an arrow or the enable box is
 * used.
 */
#include "tabform3.h"

#include "ui_tabform3.h"

#include "command_set.h"
#include "device_access.h"
#include "device_press.h"
#include "message_hold.h"
#include "operation_run.h"
#include "quorix_comm.h"
#include "tinted_icon.h"
#include "value_text.h"

#include <QApplication>
#include <QPointer>

#include <string>
#include <utility>

namespace {

constexpr std::int32_t OffsetLimit = 127;  // the device takes -127..127 from the arrows

// Holds references, not copies, so the lambdas that copy a Channel still read and write TabForm3's
// own offset member and widgets. A Channel must therefore not outlive the page.
struct Channel {
    bool receiver;
    QAbstractButton& up;
    QAbstractButton& down;
    QAbstractButton& enable;
    QLineEdit& text;
    std::int32_t& offset;
    std::string (*command)(int offset);
};

// The value moves by one within -127..127. For example, 127 and +1 stays 127. A value of 130 read
// from a file and stepped with -1 becomes 129, so it comes back into range one press at a time.
std::int32_t stepped(std::int32_t value, int direction)
{
    if (direction > 0 && value < OffsetLimit)
        return value + 1;
    if (direction < 0 && value > -OffsetLimit)
        return value - 1;
    return value;  // at a limit (or beyond it after a file): kept, and still sent
}

// One exchange over the port the press opened. The page is disabled meanwhile, since the wait
// keeps the window live; the control that had the focus gets it back for the next key press.
void sendOffset(QWidget& page, DeviceAccess& device, const Channel& channel)
{
    // QPointer becomes null if the focused widget is deleted during the wait. Focus outside this
    // page is left alone.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused && !page.isAncestorOf(focused))
        focused = nullptr;
    page.setEnabled(false);
    const HeldMessages held(device.messageHold());  // the result comes before the box
    DeviceJob offset;
    offset.lines = {channel.command(channel.offset)};
    // Captures the receiver flag and the value as sent, so the result is checked against that
    // value even if the member changes meanwhile.
    offset.words = [receiver = channel.receiver, sent = channel.offset](const auto& records) {
        return OffsetResult(records, receiver, sent);
    };
    const OperationResult result = RunOperation(device.comm(), std::move(offset));
    page.setEnabled(true);
    device.close();
    // Gives reportResult a way to ask whether the offset still equals the value sent. The member
    // is read by reference and the sent value is a copy.
    device.reportResult(result, [&offset = channel.offset, sent = channel.offset] {
        return offset == sent;
    });
    if (focused && focused->isEnabled() && focused->isVisible())
        focused->setFocus();
}

void showOffset(const Channel& channel)
{
    channel.text.setText(QString::number(channel.offset));
}

void connectChannel(QWidget& page, DeviceAccess& device, const Channel& channel)
{
    using Need = DevicePressGuard::PortNeed;
    // Captures the Channel by value. Its references still point at the page's members, so each
    // press steps the stored offset.
    const auto step = [&page, &device, channel](int direction) {
        channel.offset = stepped(channel.offset, direction);
        showOffset(channel);
        sendOffset(page, device, channel);
    };
    auto* up = new DevicePressGuard(channel.up, device, Need::Always);
    QObject::connect(up, &DevicePressGuard::clicked, &page, [step] { step(+1); });
    auto* down = new DevicePressGuard(channel.down, device, Need::Always);
    QObject::connect(down, &DevicePressGuard::clicked, &page, [step] { step(-1); });

    auto* enable = new DevicePressGuard(channel.enable, device, Need::WhenChecking);
    // The arrows follow the box's checked state. Only switching on talks to the device.
    QObject::connect(enable, &DevicePressGuard::clicked, &page, [&page, &device, channel] {
        const bool on = channel.enable.isChecked();
        channel.up.setEnabled(on);
        channel.down.setEnabled(on);
        if (on)  // switching on sends the current value; switching off leaves the device alone
            sendOffset(page, device, channel);
    });
}

}  // namespace

TabForm3::TabForm3(DeviceAccess& access, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TabForm3>()), device(access)
{
    ui->setupUi(this);
    for (QAbstractButton* arrow :
         {ui->pictbttn_rcvup, ui->pictbttn_rcvdwn, ui->pictbttn_trmup, ui->pictbttn_trmdwn})
        arrow->setIcon(tintedIcon(arrow->icon()));
    // The receiver row is marked true, which OffsetResult gets as its receiver flag.
    connectChannel(*this, device,
                   {true, *ui->pictbttn_rcvup, *ui->pictbttn_rcvdwn, *ui->checkbox_rcv,
                    *ui->textb_rcv, receiverOffset, &ReceiverOffsetCommand});
    connectChannel(*this, device,
                   {false, *ui->pictbttn_trmup, *ui->pictbttn_trmdwn,
                    *ui->checkbox_trm, *ui->textb_trm, transmitterOffset,
                    &TransmitterOffsetCommand});
}

TabForm3::~TabForm3() = default;

void TabForm3::SetOffsets(const QString& receiver, const QString& transmitter)
{
    receiverOffset = ReadOffset(receiver.toStdString());
    transmitterOffset = ReadOffset(transmitter.toStdString());
    ui->textb_rcv->setText(QString::number(receiverOffset));
    ui->textb_trm->setText(QString::number(transmitterOffset));
    emit valuesChanged();
}

std::int32_t TabForm3::GetOffset(int channel) const
{
    // Any value other than 1 gives the transmitter offset.
    return channel == 1 ? receiverOffset : transmitterOffset;
}
