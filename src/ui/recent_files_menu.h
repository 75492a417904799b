#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class MessageSink;

// "Open Recent" in the File menu: the files opened or saved last, newest first, read from the
// store each time the File menu opens. A chosen file that is gone is said so and taken off.
class RecentFilesMenu : public QObject {
    Q_OBJECT
public:
    using OpenFile = std::function<void(const QString& name)>;

    // The submenu goes into fileMenu before the action given.
    RecentFilesMenu(QMenu& fileMenu, QAction* before, MessageSink& messages, OpenFile open);

    QMenu& menu() { return *recent; }
    // Fills the submenu from the stored list (it is disabled when the list is empty).
    void refresh();

private:
    void choose(const QString& name);

    QMenu* recent;  // owned by the File menu
    MessageSink& messages;
    OpenFile open;
};
