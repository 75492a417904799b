#pragma once

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// The control of that name below parent; a warning names it when there is none.
template <typename T>
T* child(QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child named %s", name);
    return found;
}

// Acts on the modal window once one runs; one still open after five seconds is closed, so a
// failing test ends instead of hanging.
inline void whenModal(QObject& scope, const std::function<void(QWidget*)>& act)
{
    QTimer::singleShot(0, &scope, [act] { act(QApplication::activeModalWidget()); });
    QTimer::singleShot(5000, &scope, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

// The controls that Tab reaches from page, in the order it reaches them.
inline QStringList tabChain(QWidget& page)
{
    QStringList names;
    for (QWidget* w = page.nextInFocusChain(); w != &page; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            names << w->objectName();
    }
    return names;
}
