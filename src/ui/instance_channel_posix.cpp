#include "instance_channel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

// On Linux a local socket. Its file stays behind when a program crashes; whoever finds it
// without a listener removes it, under a lock so that two programs started together never
// remove each other's.
namespace {

constexpr int ConnectMilliseconds = 1000;
// The running program confirms once its event loop runs; at its start that takes a moment.
constexpr int ConfirmMilliseconds = 10000;
constexpr int LockMilliseconds = 5000;
constexpr qint64 MaxMessageBytes = 64 * 1024;

bool answers(const QString& path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    return socket.waitForConnected(ConnectMilliseconds);
}

class LocalChannel : public InstanceChannel {
public:
    bool listen(const QString& path)
    {
        server.setSocketOptions(QLocalServer::UserAccessOption);
        connect(&server, &QLocalServer::newConnection, this, &LocalChannel::accept);
        return server.listen(path);
    }
    void close() override { server.close(); }

private:
    void accept()
    {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(*socket); });
            read(*socket);
        }
    }

    void read(QLocalSocket& socket)
    {
        if (!socket.canReadLine()) {
            if (socket.bytesAvailable() > MaxMessageBytes)
                socket.abort();
            return;
        }
        const QByteArray line = socket.readLine(MaxMessageBytes).chopped(1);
        socket.write("ok\n");
        socket.flush();
        socket.disconnectFromServer();
        emit received(line);
    }

    QLocalServer server;
};

}  // namespace

QString InstanceChannel::address(const QString& name)
{
    // The user's runtime folder is theirs alone; without one the system's temporary folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime
                                                                            : QDir::tempPath();
    return QDir(folder).filePath(name);
}

std::unique_ptr<InstanceChannel> InstanceChannel::claim(const QString& name)
{
    const QString path = address(name);
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);  // only a lock of a program that has ended is stale
    if (!lock.tryLock(LockMilliseconds) || answers(path))
        return nullptr;
    QLocalServer::removeServer(path);
    auto channel = std::make_unique<LocalChannel>();
    if (!channel->listen(path))
        return nullptr;
    return channel;
}

bool InstanceChannel::send(const QString& name, const QByteArray& message)
{
    // In a shared temporary folder another user may have put a socket at this name: it gets
    // nothing, and this program opens its own window.
    const QFileInfo socketFile(address(name));
    if (socketFile.exists() && socketFile.ownerId() != ::getuid())
        return false;
    QLocalSocket socket;
    socket.connectToServer(address(name));
    if (!socket.waitForConnected(ConnectMilliseconds))
        return false;
    socket.write(message + '\n');
    if (!socket.waitForBytesWritten(ConnectMilliseconds))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(ConfirmMilliseconds))
            return false;
    }
    return socket.readLine().startsWith("ok");
}
