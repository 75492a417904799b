#pragma once

#include <QWidget>

#include <memory>

namespace Ui { class TabForm1; }
class DeviceWatcher;
class PortOverview;

// The "Properties" page: which COM port the tool talks through. It holds the choice, shows
// what the chosen name stands for on this machine and lets the user assign it a device.
class TabForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TabForm1(QWidget* parent = nullptr);
    ~TabForm1() override;

    int GetComIndex() const;  // 0 for COM1 .. 7 for COM8; -1 when none is selected
    void SetComIndex(int index);  // outside 0..7: no selection
    void SetComEnabled(bool enabled);

    PortOverview& overview();
    // Opens the dialog that assigns a device to the selected COM name (modal).
    void assignDevice();

signals:
    // Another COM name was chosen, or a device was assigned to the chosen one.
    void portChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshOverview();

    std::unique_ptr<Ui::TabForm1> ui;
    DeviceWatcher* watcher = nullptr;  // made when the page is first shown
};
