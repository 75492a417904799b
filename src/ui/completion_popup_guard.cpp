#include "completion_popup_guard.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QWidget>

CompletionPopupGuard::CompletionPopupGuard(QWidget& guarded) : QObject(&guarded), dialog(guarded)
{
    dialog.installEventFilter(this);
}

bool CompletionPopupGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &dialog && event->type() == QEvent::Hide) {
        hidePopups();
    } else if (watched != &dialog && event->type() == QEvent::Show && !dialog.isVisible()) {
        // Shown after the dialog closed: take it down again once the show is done.
        QMetaObject::invokeMethod(this, &CompletionPopupGuard::hidePopups, Qt::QueuedConnection);
    }
    return false;
}

void CompletionPopupGuard::hidePopups()
{
    if (dialog.isVisible())
        return;
    for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
        QAbstractItemView* popup = completer->popup();
        popup->removeEventFilter(this);  // installed once, however often this runs
        popup->installEventFilter(this);
        popup->hide();
    }
}
