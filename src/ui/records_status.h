#pragma once

#include <QLabel>

// The status bar's word on the unit records: how many wait for the line's server, and a unit
// the bench's store did not take. Empty and hidden while there is nothing to say, so a window
// that records nothing looks as it always has.
class RecordsStatus : public QLabel {
    Q_OBJECT
public:
    explicit RecordsStatus(QWidget* parent = nullptr);

    // After each attempt to forward: how many wait now, and why the last attempt failed.
    void showWaiting(int count, const QString& error);
    // The store did not take the unit (error), or took the last one (empty error).
    void showStoreResult(const QString& unit, const QString& error);
    // Something else about the records that stays until it is taken back (empty texts).
    void showProblem(const QString& text, const QString& detail);
    int waiting() const { return waitingCount; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showState();

    int waitingCount = 0;
    QString forwardError;
    QString failedUnit;
    QString storeError;
    QString problem;
    QString problemDetail;
};
