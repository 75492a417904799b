#pragma once

#include <QWidget>

class ElidedLabel;
class QLabel;

// What a COM name stands for on this machine: the device it resolves to (shortened in the
// middle when long, whole in the tooltip), whether it is present, the adapter's description
// and where the mapping comes from.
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

private:
    int portIndex = -1;
    ElidedLabel* device = nullptr;
    QLabel* state = nullptr;
    QLabel* description = nullptr;
    QLabel* source = nullptr;
};
