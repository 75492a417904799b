#include "file_drop.h"

#include "message_sink.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace {

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

}  // namespace

FileDrop::FileDrop(QWidget& target, MessageSink& sink, OpenFile openFile)
    : QObject(&target), window(target), messages(sink), open(std::move(openFile))
{
    window.setAcceptDrops(true);
    // The fields would take a file's name as text: the drop is seen before any control.
    qApp->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &window)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList files = localFiles(drop->mimeData());
    if (files.isEmpty())
        return false;
    // The file is only read: a source that offers no copy would take its file away afterwards.
    if (!(drop->possibleActions() & Qt::CopyAction)) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type != QEvent::Drop)
        return true;
    // Answered once the drop has ended, so the source is not kept waiting by a message box.
    QMetaObject::invokeMethod(this, [this, files] {
        if (files.size() == 1) {
            open(files.first());
            return;
        }
        const QString text = tr("Drop one configuration file at a time.");
        messages.show({MessageIcon::Warning, MessageButtons::Ok, tr("Info").toStdString(),
                   text.toStdString()});
    }, Qt::QueuedConnection);
    return true;
}
