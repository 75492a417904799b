#pragma once

#include <QWidget>

class ElidedLabel;
class QLabel;

// What a COM name stands for on this machine: the device it resolves to (shortened in the
// middle when long, whole in the tooltip), whether it is present, the adapter's description
// and where the mapping comes from; for a device that is not there, the service that most
// likely took a plugged-in adapter, with the fix.
class PortOverview : public QWidget {
    Q_OBJECT
public:
    explicit PortOverview(QWidget* parent = nullptr);

    void showPort(int portIndex);  // -1: no port selected
    int shownPort() const { return portIndex; }
    void refresh() { showPort(portIndex); }

    QString devicePath() const;   // the whole path; empty when none
    QString stateText() const;
    QString descriptionText() const;
    QString sourceText() const;
    QString takerText() const;  // empty when nothing is suspected

private:
    int portIndex = -1;
    ElidedLabel* device = nullptr;
    QLabel* state = nullptr;
    QLabel* description = nullptr;
    QLabel* source = nullptr;
    QLabel* taker = nullptr;

    void showTaker(bool devicePresent);
};
