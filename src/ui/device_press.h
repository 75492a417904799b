#pragma once

#include <QObject>

class QAbstractButton;
class DeviceAccess;

// Gives a control the device controls' press/click behaviour: a left press opens the selected
// port (a failed open swallows the press), the click then runs the exchange. A press released
// outside the control closes the port again; a click from the keyboard opens the port itself.
// Whether other programs hold the port without a lock is known from a look made before the press,
// or looked at while the button is down: a port held so is refused at the click, with the
// open-failure message.
class DevicePressGuard : public QObject {
    Q_OBJECT
public:
    enum class PortNeed {
        Always,        // buttons
        WhenChecking,  // check boxes: only a press on an unchecked box opens the port
    };

    DevicePressGuard(QAbstractButton& control, DeviceAccess& device,
                     PortNeed need = PortNeed::Always);

signals:
    void portOpened();  // the press (or a keyboard click) opened the port; clicked follows
    void clicked();     // run the exchange; the port is open when it was needed
    // The press ended without an exchange (released elsewhere, or the port turned out to be
    // held by another program at the click); the port has been closed again.
    void abandoned();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onControlClicked();
    void checkAbandoned();
    void takeToggleBack();  // a check box that may not do its exchange goes back

    QAbstractButton& control;
    DeviceAccess& device;
    PortNeed need;
    bool pressOpenedPort = false;
    bool pressSeen = false;
    bool clickSeen = false;
};
