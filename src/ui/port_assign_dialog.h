#pragma once

#include <QDialog>

class QLabel;
class QListWidget;

// Picks the device a COM name stands for from the serial devices present and writes the
// choice (its stable by-id name where it has one) to [Ports] in the settings file; the first
// entry, automatic, removes the line. The list follows devices plugged in or pulled.
class PortAssignDialog : public QDialog {
    Q_OBJECT
public:
    explicit PortAssignDialog(int comNumber, QWidget* parent = nullptr);

    QListWidget& deviceList() { return *list; }
    QString chosenPath() const;  // empty for automatic
    bool choose(const QString& path);  // selects the entry that writes path; false if none

    void accept() override;  // writes the choice; stays open with a message when it cannot

private:
    void fillList();
    QString assignedNow() const;  // the device the COM name stands for by the settings file
    bool chosenDeviceGone();      // says so when the device chosen was unplugged meanwhile

    int comNumber;
    QListWidget* list = nullptr;
    QLabel* note = nullptr;
};
