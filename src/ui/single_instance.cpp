/*
 * Lets one program per home folder and settings file own a named local channel. A start first
 * sends its encoded options to the owner; if no one takes them, it claims the channel itself. Once
 * serve has connected it, each message that arrives brings the window to the front, then waits,
 * retrying every 100 ms, until no modal box is open and the connection is closed before applying
 * the options. A message is one line of three fields separated by spaces: a header, the port index
 * and the percent-encoded absolute file path.
 */
#include "single_instance.h"

#include "instance_channel.h"
#include "quorix.h"
#include "quorix_comm.h"
#include "settings_file.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

constexpr int BusyRetryMilliseconds = 100;
const QByteArray Header = QByteArrayLiteral("quorix-start");

bool busy(Quorix& window)
{
    QuorixComm* comm = window.connection();
    // Busy while any modal widget is active or the window's connection is open.
    return QApplication::activeModalWidget() || (comm && comm->isOpen());
}

void raise(Quorix& window)
{
    // Clears only the minimized bit, so a maximized window comes back maximized.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

// An open box or a port in use is finished first, as File > Open would have to wait for them.
void applyWhenFree(Quorix& window, const StartOptions& options)
{
    if (!busy(window)) {
        ApplyStartOptions(window, options);
        return;
    }
    // The window is the timer's context, so a pending retry is dropped with the window; the
    // options are copied into the lambda and retries have no limit.
    QTimer::singleShot(BusyRetryMilliseconds, &window, [&window, options] {
        applyWhenFree(window, options);
    });
}

}  // namespace

SingleInstance::SingleInstance(const StartOptions& options)
{
    const QString name = channelName();
    const QByteArray message = encode(options);
    if (InstanceChannel::send(name, message)) {
        handed = true;
        return;
    }
    channel = InstanceChannel::claim(name);
    // Another program took the name meanwhile; if it does not answer, this one runs alone.
    if (!channel)
        handed = InstanceChannel::send(name, message);
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::serve(Quorix& window)
{
    if (!channel)
        return;
    QObject::connect(channel.get(), &InstanceChannel::received, &window,
                     [&window](const QByteArray& message) {
                         ApplyHandedOver(window, decode(message));
                     });
    // A program started once this window is closing finds no one and opens its own.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, channel.get(),
                     [channel = channel.get()] { channel->close(); });
}

QString SingleInstance::channelName()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Home path and settings file path are separated by a newline before hashing; the name keeps
    // the first 24 hex digits of the digest.
    hash.addData(QFile::encodeName(QDir::homePath()));
    hash.addData(QByteArrayView("\n"));
    hash.addData(QByteArray::fromStdString(settings::FilePath()));
    return QStringLiteral("quorix-") + QString::fromLatin1(hash.result().toHex().left(24));
}

QByteArray SingleInstance::encode(const StartOptions& options)
{
    QByteArray file;
    // Percent-encoding leaves no space in the path, so the message splits into exactly three
    // parts; with no file the third part is empty, as in "header -1 " splitting into "header",
    // "-1" and "".
    if (!options.file.isEmpty())
        file = QFileInfo(options.file).absoluteFilePath().toUtf8().toPercentEncoding();
    return Header + ' ' + QByteArray::number(options.comIndex) + ' ' + file;
}

StartOptions SingleInstance::decode(const QByteArray& message)
{
    StartOptions options;
    const QList<QByteArray> parts = message.split(' ');
    // A message of any other shape gives the default options: the stored port and no file.
    if (parts.size() != 3 || parts[0] != Header)
        return options;
    bool number = false;
    const int comIndex = parts[1].toInt(&number);
    // An index outside 0..7 or one that is not a number keeps the stored port, for example "9"
    // gives -1.
    options.comIndex = number && comIndex >= 0 && comIndex < 8 ? comIndex : -1;
    options.file = QString::fromUtf8(QByteArray::fromPercentEncoding(parts[2]));
    return options;
}

void ApplyHandedOver(Quorix& window, const StartOptions& options)
{
    raise(window);
    applyWhenFree(window, options);
}
