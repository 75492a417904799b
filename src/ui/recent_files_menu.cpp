/*
 * Builds the "Open Recent" submenu and rebuilds it from the stored list each time the File menu is
 * about to show. Each item keeps the full path and opens it through the callback it was given. A
 * path that no longer exists is taken out of the store, the menu is rebuilt and a warning is shown
 * instead.
 */
#include "recent_files_menu.h"

#include "message_sink.h"
#include "recent_files.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <utility>

namespace {

constexpr int ShownNameWidth = 480;

}  // namespace

RecentFilesMenu::RecentFilesMenu(QMenu& fileMenu, QAction* before, MessageSink& sink,
                                 OpenFile openFile)
    : QObject(&fileMenu), recent(new QMenu(tr("Open &Recent"), &fileMenu)), messages(sink),
      open(std::move(openFile))
{
    recent->setObjectName(QStringLiteral("menu_recent"));
    fileMenu.insertMenu(before, recent);
    connect(&fileMenu, &QMenu::aboutToShow, this, &RecentFilesMenu::refresh);
    refresh();
}

void RecentFilesMenu::refresh()
{
    recent->clear();
    const QStringList names = recent::Load();
    for (int index = 0; index < names.size(); ++index) {
        const QString& name = names[index];
        // Middle elision keeps both ends of the path, the drive and the file name, within
        // ShownNameWidth pixels.
        QString shown = recent->fontMetrics().elidedText(QDir::toNativeSeparators(name),
                                                         Qt::ElideMiddle, ShownNameWidth);
        // A single & would be read as a mnemonic marker, so it is doubled to show literally. The
        // leading "&N" makes the digit the accelerator, as in "&1 C:\a.cfg".
        shown.replace(u'&', QStringLiteral("&&"));
        QAction* item = recent->addAction(QStringLiteral("&%1 %2").arg(index + 1).arg(shown));
        item->setData(name);
        // The path is captured by value, so each item opens exactly what it shows until the next
        // refresh clears the actions.
        connect(item, &QAction::triggered, this, [this, name] { choose(name); });
    }
    recent->setEnabled(!names.isEmpty());
}

void RecentFilesMenu::choose(const QString& name)
{
    if (QFileInfo::exists(name)) {
        open(name);
        return;
    }
    // The list is refreshed before the warning, so the menu is already right while the box is
    // open.
    recent::Remove(name);
    refresh();
    const QString text = tr("\"%1\" no longer exists.\r\n\r\n"
                            "It has been taken off the list of recent files.")
                             .arg(QDir::toNativeSeparators(name));
    messages.show({MessageIcon::Warning, MessageButtons::Ok, tr("Info").toStdString(),
                   text.toStdString()});
}
