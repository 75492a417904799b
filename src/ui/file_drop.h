#pragma once

#include <QObject>

#include <functional>

class QWidget;
class MessageSink;

// Files dropped anywhere on the window, its fields included: one file is opened as File > Open
// opens the name chosen; several are refused with a message. Drags without local files are
// left to the controls (text into a field).
class FileDrop : public QObject {
    Q_OBJECT
public:
    using OpenFile = std::function<void(const QString& name)>;

    FileDrop(QWidget& window, MessageSink& messages, OpenFile open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window;
    MessageSink& messages;
    OpenFile open;
};
