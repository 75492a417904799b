#include "instance_channel.h"
#include "overlapped_wait_win32.h"
#include "unique_handle_win32.h"

#include <QTimer>
#include <QWinEventNotifier>

#include <windows.h>

// On Windows a named pipe. It goes with the program that made it, so none is ever left behind;
// its first instance is made only once, which settles two programs started together. The
// default security of a pipe lets only its owner (and administrators) write to it.
namespace {

constexpr DWORD ConnectMilliseconds = 1000;
// The running program confirms once its event loop runs; at its start that takes a moment.
constexpr DWORD ConfirmMilliseconds = 10000;
constexpr int ReadMilliseconds = 2000;
constexpr qsizetype MaxMessageBytes = 64 * 1024;

std::wstring pipeName(const QString& name)
{
    return InstanceChannel::address(name).toStdWString();
}

// An overlapped operation just begun (started tells whether it ended at once) ended well
// within timeout; one that does not end in time is cancelled.
bool finished(bool started, HANDLE handle, OVERLAPPED& overlapped, DWORD timeout, DWORD& count)
{
    return (started || GetLastError() == ERROR_IO_PENDING)
        && FinishOverlapped(handle, overlapped, timeout, count) == ERROR_SUCCESS;
}

// The holder's end: one pipe instance, served on the event loop, one client after another.
class PipeChannel : public InstanceChannel {
public:
    PipeChannel(UniqueHandle pipeHandle, UniqueHandle eventHandle)
        : pipe(std::move(pipeHandle)), event(std::move(eventHandle)), notifier(event.get())
    {
        overlapped.hEvent = event.get();
        connect(&notifier, &QWinEventNotifier::activated, this, &PipeChannel::step);
        idle.setSingleShot(true);
        connect(&idle, &QTimer::timeout, this, &PipeChannel::restart);
        waitForClient();
    }
    ~PipeChannel() override { close(); }
    void close() override
    {
        if (!pipe.valid())
            return;
        notifier.setEnabled(false);
        idle.stop();
        cancel();
        pipe.reset();
    }

private:
    // Starts an overlapped operation; its end (or a failure to start) comes to step().
    void begin(bool started)
    {
        pending = started || GetLastError() == ERROR_IO_PENDING;
        if (!pending)
            SetEvent(event.get());
    }

    void waitForClient()
    {
        reading = false;
        line.clear();
        ResetEvent(event.get());
        const bool connected = !ConnectNamedPipe(pipe.get(), &overlapped)
            && GetLastError() == ERROR_PIPE_CONNECTED;
        if (connected) {
            pending = false;
            clientThere = true;
            SetEvent(event.get());
        } else {
            clientThere = false;
            begin(false);
        }
    }

    void readMore()
    {
        reading = true;
        ResetEvent(event.get());
        begin(ReadFile(pipe.get(), chunk, sizeof chunk, nullptr, &overlapped) != 0);
    }

    void step()
    {
        DWORD count = 0;
        const bool done = pending
            ? GetOverlappedResult(pipe.get(), &overlapped, &count, FALSE) != 0
            : clientThere;
        pending = false;
        clientThere = false;
        if (!reading) {
            // A client is there; one that sends nothing in time is let go.
            if (!done) {
                QTimer::singleShot(ReadMilliseconds, this, &PipeChannel::restart);
                return;
            }
            idle.start(ReadMilliseconds);
            readMore();
            return;
        }
        if (!done) {
            restart();
            return;
        }
        line.append(chunk, qsizetype(count));
        const qsizetype end = line.indexOf('\n');
        if (end < 0) {
            line.size() > MaxMessageBytes ? restart() : readMore();
            return;
        }
        const QByteArray message = line.left(end);
        confirm();
        restart();
        emit received(message);
    }

    void confirm()
    {
        const UniqueHandle done = ManualResetEvent();
        OVERLAPPED write{};
        write.hEvent = done.get();
        DWORD written = 0;
        finished(WriteFile(pipe.get(), "ok\n", 3, nullptr, &write) != 0, pipe.get(), write,
                 ConnectMilliseconds, written);
        FlushFileBuffers(pipe.get());
    }

    void cancel()
    {
        if (!pending)
            return;
        CancelOverlapped(pipe.get(), overlapped);
        pending = false;
    }

    void restart()
    {
        if (!pipe.valid())
            return;
        idle.stop();
        cancel();
        DisconnectNamedPipe(pipe.get());
        waitForClient();
    }

    UniqueHandle pipe;
    UniqueHandle event;
    OVERLAPPED overlapped{};
    QWinEventNotifier notifier;
    QTimer idle;
    bool pending = false;     // an overlapped operation runs
    bool clientThere = false; // a client came before the wait for one
    bool reading = false;
    char chunk[512] = {};
    QByteArray line;
};

}  // namespace

QString InstanceChannel::address(const QString& name)
{
    return QStringLiteral("\\\\.\\pipe\\") + name;
}

std::unique_ptr<InstanceChannel> InstanceChannel::claim(const QString& name)
{
    UniqueHandle pipe(CreateNamedPipeW(
        pipeName(name).c_str(),
        PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096,
        4096, 0, nullptr));
    if (!pipe.valid())
        return nullptr;
    UniqueHandle event = ManualResetEvent();
    if (!event.valid())
        return nullptr;
    return std::make_unique<PipeChannel>(std::move(pipe), std::move(event));
}

bool InstanceChannel::send(const QString& name, const QByteArray& message)
{
    const std::wstring pipe = pipeName(name);
    const auto open = [&pipe] {
        return UniqueHandle(CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    };
    UniqueHandle handle = open();
    if (!handle.valid() && GetLastError() == ERROR_PIPE_BUSY
        && WaitNamedPipeW(pipe.c_str(), ConnectMilliseconds))
        handle = open();
    if (!handle.valid())
        return false;
    // This program was started by the user, so it may let the running one come to the front.
    AllowSetForegroundWindow(ASFW_ANY);
    const UniqueHandle done = ManualResetEvent();
    OVERLAPPED overlapped{};
    overlapped.hEvent = done.get();
    const QByteArray line = message + '\n';
    DWORD count = 0;
    const bool sent = finished(
        WriteFile(handle.get(), line.constData(), DWORD(line.size()), nullptr, &overlapped) != 0,
        handle.get(), overlapped, ConnectMilliseconds, count);
    if (!sent)
        return false;
    char answer[3] = {};
    ResetEvent(done.get());
    return finished(ReadFile(handle.get(), answer, sizeof answer, nullptr, &overlapped) != 0,
                    handle.get(), overlapped, ConfirmMilliseconds, count)
        && count >= 2 && answer[0] == 'o' && answer[1] == 'k';
}
