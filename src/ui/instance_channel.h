#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// The local channel through which a program started later reaches the one already running: a
// local socket in the user's own runtime folder on Linux, a named pipe on Windows. A message
// is one line; the holder confirms each with a line of its own.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // Takes the name for this program and listens on it. Nothing when a program holds it (or it
    // cannot be taken); a name left behind by a program that ended without giving it back is
    // taken over.
    static std::unique_ptr<InstanceChannel> claim(const QString& name);
    // Hands message to the program holding the name and waits for its confirmation; false when
    // no program confirmed.
    static bool send(const QString& name, const QByteArray& message);
    // Where the channel of that name lives (a socket file's path, a pipe's name).
    static QString address(const QString& name);

    // Stops listening: later programs no longer find this one.
    virtual void close() = 0;

signals:
    // A line (without its line end) from a program started later.
    void received(const QByteArray& message);

protected:
    InstanceChannel() = default;
};
