// The Windows back end: every Win32 communications call of the device link lives here.
#include "serial_system.h"
#include "overlapped_wait_win32.h"
#include "system_words_win32.h"
#include "unique_handle_win32.h"

#include <windows.h>

#include <chrono>

namespace {

PortError causeOf(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_UNIT: return PortError::NotPresent;
    // A COM port open in another program answers "access denied".
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY: return PortError::Busy;
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_PARAMETER:
    case ERROR_NOT_SUPPORTED: return PortError::NotSerialDevice;
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_GEN_FAILURE:
    case ERROR_BAD_COMMAND:
    case ERROR_OPERATION_ABORTED:
    case ERROR_BROKEN_PIPE: return PortError::DeviceGone;
    case ERROR_SEM_TIMEOUT:
    // WAIT_TIMEOUT is here because writeAll reports its own deadline with that code.
    case WAIT_TIMEOUT: return PortError::WriteTimeout;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_TOO_MANY_OPEN_FILES: return PortError::SystemResource;
    default: return PortError::Other;
    }
}

PortFailure failureOf(DWORD code, PortError cause)
{
    return {cause, int(code), SystemWords(code), {}};
}

PortFailure failureOf(DWORD code) { return failureOf(code, causeOf(code)); }

bool applyLineSettings(HANDLE port, const LineSettings& s)
{
    // Starting from GetCommState keeps every DCB field not set below as the driver had it.
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb))
        return false;
    dcb.BaudRate = s.baudRate;
    // Any dataBits other than 7 gives 8.
    dcb.ByteSize = BYTE(s.dataBits == 7 ? 7 : 8);
    dcb.Parity = NOPARITY;
    dcb.StopBits = s.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    // With DTR_CONTROL_ENABLE and RTS_CONTROL_ENABLE both lines go up when SetCommState applies
    // this; flow control in both directions stays off.
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    // fAbortOnError off: a line error does not stop reads and writes until ClearCommError is
    // called.
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(port, &dcb))
        return false;
    // Reads return at once with what has arrived; the reader waits in WaitCommEvent instead.
    COMMTIMEOUTS timeouts{};
    // A MAXDWORD interval with both read totals zero makes ReadFile return at once with what is
    // buffered, even nothing.
    timeouts.ReadIntervalTimeout = MAXDWORD;
    // The driver ends a write after WriteBoundMs whatever its length, since the per-byte
    // multiplier stays zero.
    timeouts.WriteTotalTimeoutConstant = SerialBackend::WriteBoundMs;
    // EV_RXCHAR makes WaitCommEvent finish when a byte arrives.
    return SetCommTimeouts(port, &timeouts) && SetCommMask(port, EV_RXCHAR);
}

class Win32SerialSystem final : public SerialSystem {
public:
    bool holdsPort() const override { return port.valid(); }
    bool claimPort(const std::string& device, PortFailure& why) override;
    bool startPort(const LineSettings& settings, PortFailure& why) override;
    void releasePort() override;
    void wakeReader() override { SetEvent(wake.get()); }
    void readLoop(ReaderSide& reader) override;
    void closePort() override;
    void setLines(bool on) override;
    bool writeAll(const char* data, int length, PortFailure& why) override;
    PortFailure failureFor(PortError cause) const override;

private:
    ReaderSide::ReadResult readChunk(ReaderSide& reader, OVERLAPPED& overlapped, char* into,
                                     int size);
    // Waits for a pending operation or for close; false (the operation cancelled) on close.
    bool waitOrWake(ReaderSide& reader, OVERLAPPED& overlapped, DWORD& transferred);

    UniqueHandle port;
    UniqueHandle wake;  // set by close to end the reader
};

bool Win32SerialSystem::claimPort(const std::string& device, PortFailure& why)
{
    // Share mode 0: no other handle to the port while this one is open.
    UniqueHandle handle(CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (!handle.valid())
        return FailWith(why, failureOf(GetLastError()));
    // Only character devices pass, so a file or pipe given as the device name is refused.
    if (GetFileType(handle.get()) != FILE_TYPE_CHAR)
        return FailWith(why, failureOf(ERROR_INVALID_FUNCTION, PortError::NotSerialDevice));
    port = std::move(handle);
    return true;
}

bool Win32SerialSystem::startPort(const LineSettings& settings, PortFailure& why)
{
    if (!applyLineSettings(port.get(), settings)) {
        const DWORD error = GetLastError();
        releasePort();
        // Any settings failure is reported as NotSerialDevice, with the system's own code kept.
        return FailWith(why, failureOf(error, PortError::NotSerialDevice));
    }
    UniqueHandle wakeEvent = ManualResetEvent();
    if (!wakeEvent.valid()) {
        const DWORD error = GetLastError();
        releasePort();
        return FailWith(why, failureOf(error, PortError::SystemResource));
    }
    // Drops bytes and aborts I/O left from before the new settings.
    PurgeComm(port.get(), PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    wake = std::move(wakeEvent);
    return true;
}

// Closing the handle is all a claim undoes here: with share mode 0, the port is free for others
// once it closes.
void Win32SerialSystem::releasePort()
{
    port.reset();
    wake.reset();
}

void Win32SerialSystem::closePort()
{
    setLines(false);
    PurgeComm(port.get(), PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    port.reset();
    wake.reset();
}

void Win32SerialSystem::setLines(bool on)
{
    if (!holdsPort())
        return;
    EscapeCommFunction(port.get(), on ? SETDTR : CLRDTR);
    EscapeCommFunction(port.get(), on ? SETRTS : CLRRTS);
}

PortFailure Win32SerialSystem::failureFor(PortError cause) const
{
    const DWORD code = cause == PortError::DeviceGone ? ERROR_DEVICE_NOT_CONNECTED
                                                      : ERROR_INVALID_PARAMETER;
    return failureOf(code, cause);
}

bool Win32SerialSystem::writeAll(const char* data, int length, PortFailure& why)
{
    // One manual-reset event serves every pass of the loop; ResetEvent clears it before each
    // write.
    UniqueHandle done = ManualResetEvent();
    if (!done.valid())
        return FailWith(why, failureOf(GetLastError(), PortError::SystemResource));
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(SerialBackend::WriteBoundMs);
    int written = 0;
    while (written < length) {
        // Each pass waits only for the time left; after 700 ms of a 1000 ms bound, 300 ms.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return FailWith(why, failureOf(WAIT_TIMEOUT, PortError::WriteTimeout));
        OVERLAPPED overlapped{};
        overlapped.hEvent = done.get();
        ResetEvent(done.get());
        DWORD count = 0;
        DWORD code = ERROR_SUCCESS;
        if (!WriteFile(port.get(), data + written, DWORD(length - written), &count, &overlapped)) {
            code = GetLastError();
            if (code == ERROR_IO_PENDING)
                code = FinishOverlapped(port.get(), overlapped, DWORD(left), count);
        }
        // A partial write still counts, so the next pass sends only the rest.
        written += int(count);
        // A WAIT_TIMEOUT does not fail here: the loop goes round and the deadline check at its top
        // reports WriteTimeout.
        if (code != ERROR_SUCCESS && code != WAIT_TIMEOUT)
            return FailWith(why, failureOf(code));
    }
    return true;
}

void Win32SerialSystem::readLoop(ReaderSide& reader)
{
    UniqueHandle signalled = ManualResetEvent();
    if (!signalled.valid()) {
        reader.markGone();
        return;
    }
    OVERLAPPED overlapped{};
    overlapped.hEvent = signalled.get();
    // One OVERLAPPED and event serve ReadFile and WaitCommEvent in turn; only one of them is
    // pending at a time.
    const ReaderSide::ReadChunk read = [&](char* into, int size) {
        return readChunk(reader, overlapped, into, size);
    };
    for (;;) {
        // Reading comes first, so bytes already buffered when the reader starts, or after a wait,
        // are taken before the next wait.
        if (!reader.handChunks(read))
            return;
        DWORD events = 0;
        ResetEvent(signalled.get());
        // A wait that finished at once means a byte came; read again.
        if (WaitCommEvent(port.get(), &events, &overlapped))
            continue;
        if (GetLastError() != ERROR_IO_PENDING) {
            reader.markGone();  // the port is gone: end rather than ask again and again
            return;
        }
        DWORD unused = 0;
        // False means close or a failed port; true means a byte arrived.
        if (!waitOrWake(reader, overlapped, unused))
            return;
    }
}

bool Win32SerialSystem::waitOrWake(ReaderSide& reader, OVERLAPPED& overlapped,
                                   DWORD& transferred)
{
    // The wake comes first: when both are set, WaitForMultipleObjects answers with the lower
    // index, so close wins over data.
    const HANDLE waitFor[2] = {wake.get(), overlapped.hEvent};
    // Any answer but the operation's event, the wake or a failed wait, cancels what is pending,
    // and CancelOverlapped's result goes into transferred.
    if (WaitForMultipleObjects(2, waitFor, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
        transferred = CancelOverlapped(port.get(), overlapped);
        return false;
    }
    // FALSE: the event is already set, so this only collects the result without waiting.
    if (!GetOverlappedResult(port.get(), &overlapped, &transferred, FALSE)) {
        reader.markGone();  // the port is gone: end rather than ask again and again
        return false;
    }
    return true;
}

ReaderSide::ReadResult Win32SerialSystem::readChunk(ReaderSide& reader, OVERLAPPED& overlapped,
                                                   char* into, int size)
{
    // The event is shared with WaitCommEvent and may still be set from it.
    ResetEvent(overlapped.hEvent);
    DWORD count = 0;
    if (!ReadFile(port.get(), into, DWORD(size), &count, &overlapped)) {
        if (GetLastError() != ERROR_IO_PENDING)
            return {ReaderSide::ReadEnd::Gone, 0};  // asking again would only spin
        // A pending read fills count through waitOrWake.
        if (!waitOrWake(reader, overlapped, count))
            return {ReaderSide::ReadEnd::Stopped, 0};  // closing, or the device went away
    }
    // With the timeouts set at start, a read finds nothing only when the buffer is empty; Drained
    // sends the loop back to WaitCommEvent.
    if (count > 0)
        return {ReaderSide::ReadEnd::Bytes, int(count)};
    return {ReaderSide::ReadEnd::Drained, 0};  // all read: wait for the next byte
}

}  // namespace

std::unique_ptr<SerialSystem> createSerialSystem()
{
    return std::make_unique<Win32SerialSystem>();
}
