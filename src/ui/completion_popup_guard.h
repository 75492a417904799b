#pragma once

#include <QObject>

class QWidget;

// Keeps the completion lists of a dialog (the file dialog's name field) off the screen while
// the dialog is hidden. Qt leaves such a list up when the dialog closes while it shows, and may
// show it again from the dialog's folder model afterwards; a list left up covers the main
// window and takes the next keys and clicks.
class CompletionPopupGuard : public QObject {
public:
    explicit CompletionPopupGuard(QWidget& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hidePopups();

    QWidget& dialog;
};
