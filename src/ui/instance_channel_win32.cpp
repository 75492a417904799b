#include "instance_channel.h"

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

// Waits for an overlapped operation of at most timeout; cancels it when it does not end.
bool finish(HANDLE handle, OVERLAPPED& overlapped, DWORD timeout, DWORD& count)
{
    if (WaitForSingleObject(overlapped.hEvent, timeout) != WAIT_OBJECT_0) {
        CancelIo(handle);
        GetOverlappedResult(handle, &overlapped, &count, TRUE);
        return false;
    }
    return GetOverlappedResult(handle, &overlapped, &count, FALSE) != 0;
}

// The holder's end: one pipe instance, served on the event loop, one client after another.
class PipeChannel : public InstanceChannel {
public:
    PipeChannel(HANDLE pipeHandle, HANDLE eventHandle)
        : pipe(pipeHandle), event(eventHandle), notifier(eventHandle)
    {
        overlapped.hEvent = event;
        connect(&notifier, &QWinEventNotifier::activated, this, &PipeChannel::step);
        idle.setSingleShot(true);
        connect(&idle, &QTimer::timeout, this, &PipeChannel::restart);
        waitForClient();
    }
    ~PipeChannel() override
    {
        close();
        CloseHandle(event);
    }
    void close() override
    {
        if (pipe == INVALID_HANDLE_VALUE)
            return;
        notifier.setEnabled(false);
        idle.stop();
        cancel();
        CloseHandle(pipe);
        pipe = INVALID_HANDLE_VALUE;
    }

private:
    // Starts an overlapped operation; its end (or a failure to start) comes to step().
    void begin(bool started)
    {
        pending = started || GetLastError() == ERROR_IO_PENDING;
        if (!pending)
            SetEvent(event);
    }

    void waitForClient()
    {
        reading = false;
        line.clear();
        ResetEvent(event);
        const bool connected = !ConnectNamedPipe(pipe, &overlapped)
            && GetLastError() == ERROR_PIPE_CONNECTED;
        if (connected) {
            pending = false;
            clientThere = true;
            SetEvent(event);
        } else {
            clientThere = false;
            begin(false);
        }
    }

    void readMore()
    {
        reading = true;
        ResetEvent(event);
        begin(ReadFile(pipe, chunk, sizeof chunk, nullptr, &overlapped) != 0);
    }

    void step()
    {
        DWORD count = 0;
        const bool done = pending
            ? GetOverlappedResult(pipe, &overlapped, &count, FALSE) != 0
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
        OVERLAPPED write{};
        write.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        DWORD written = 0;
        if (WriteFile(pipe, "ok\n", 3, nullptr, &write) || GetLastError() == ERROR_IO_PENDING)
            finish(pipe, write, ConnectMilliseconds, written);
        CloseHandle(write.hEvent);
        FlushFileBuffers(pipe);
    }

    void cancel()
    {
        if (!pending)
            return;
        CancelIo(pipe);
        DWORD count = 0;
        GetOverlappedResult(pipe, &overlapped, &count, TRUE);
        pending = false;
    }

    void restart()
    {
        if (pipe == INVALID_HANDLE_VALUE)
            return;
        idle.stop();
        cancel();
        DisconnectNamedPipe(pipe);
        waitForClient();
    }

    HANDLE pipe;
    HANDLE event;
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
    const HANDLE pipe = CreateNamedPipeW(
        pipeName(name).c_str(),
        PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096,
        4096, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        return nullptr;
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!event) {
        CloseHandle(pipe);
        return nullptr;
    }
    return std::make_unique<PipeChannel>(pipe, event);
}

bool InstanceChannel::send(const QString& name, const QByteArray& message)
{
    const std::wstring pipe = pipeName(name);
    HANDLE handle = CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PIPE_BUSY
        && WaitNamedPipeW(pipe.c_str(), ConnectMilliseconds))
        handle = CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // This program was started by the user, so it may let the running one come to the front.
    AllowSetForegroundWindow(ASFW_ANY);
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const QByteArray line = message + '\n';
    DWORD count = 0;
    bool ok = (WriteFile(handle, line.constData(), DWORD(line.size()), nullptr, &overlapped)
               || GetLastError() == ERROR_IO_PENDING)
        && finish(handle, overlapped, ConnectMilliseconds, count);
    char answer[3] = {};
    ResetEvent(overlapped.hEvent);
    ok = ok && (ReadFile(handle, answer, sizeof answer, nullptr, &overlapped)
                || GetLastError() == ERROR_IO_PENDING)
        && finish(handle, overlapped, ConfirmMilliseconds, count) && count >= 2
        && answer[0] == 'o' && answer[1] == 'k';
    CloseHandle(overlapped.hEvent);
    CloseHandle(handle);
    return ok;
}
