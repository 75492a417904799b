// The serial port every system shares: the order of open, start, close and write, and the
// reader thread's life. What only the system can do comes from its SerialSystem.
#include "serial_backend.h"
#include "serial_system.h"

#include <system_error>
#include <thread>
#include <utility>

namespace {

class ThreadedSerialPort final : public SerialBackend {
public:
    explicit ThreadedSerialPort(std::unique_ptr<SerialSystem> os) : system(std::move(os)) {}
    // Closing here joins the reader thread; a joinable std::thread destroyed unjoined would end
    // the program.
    ~ThreadedSerialPort() override { close(); }

    bool claim(const std::string& device) override;
    bool start(const LineSettings& settings, ChunkSink& sink) override;
    void close() override;
    bool write(const char* data, int length) override;
    void setModemLines(bool on) override { system->setLines(on); }
    bool isOpen() const override { return system->holdsPort(); }
    bool isStarted() const override { return started; }
    bool deviceGone() const override { return reader.deviceGone(); }
    PortFailure lastFailure() const override { return failure; }

private:
    bool fail(PortFailure why);

    std::unique_ptr<SerialSystem> system;
    ReaderSide reader;
    std::thread readerThread;
    bool started = false;  // the owner's thread only
    PortFailure failure;   // written by the owner's thread only
};

bool ThreadedSerialPort::claim(const std::string& device)
{
    if (isOpen())
        return fail({PortError::AlreadyOpen, 0, {}, {}});
    // Cleared first so lastFailure reports None after a claim that succeeds.
    failure = {};
    started = false;
    return system->claimPort(device, failure);
}

bool ThreadedSerialPort::start(const LineSettings& settings, ChunkSink& sink)
{
    if (!isOpen() || started)
        return fail({isOpen() ? PortError::AlreadyOpen : PortError::NotOpen, 0, {}, {}});
    failure = {};
    if (!system->startPort(settings, failure))
        return false;
    // The sink and cleared flags are set before the thread exists, so the reader never sees the
    // last run's stop request.
    reader.begin(sink);
    try {
        readerThread = std::thread([this] { system->readLoop(reader); });
    } catch (const std::system_error& error) {
        // std::thread throws when no thread can be made; the port is then closed and the sink
        // forgotten, as start promises.
        system->closePort();
        reader.end();
        return fail(
            {PortError::SystemResource, error.code().value(), error.code().message(), {}});
    }
    started = true;
    // DTR and RTS go up only once the reader is running, so bytes a device sends in answer to them
    // are read.
    setModemLines(true);
    return true;
}

void ThreadedSerialPort::close()
{
    if (!isOpen())
        return;
    // A port only claimed has no reader and no wake, so it is just given back.
    if (!started) {
        system->releasePort();
        return;
    }
    // Stop is requested before the wake, then the reader joined before closePort, so the reader
    // never uses a closed port and the sink is forgotten only when nothing can call it.
    reader.requestStop();
    system->wakeReader();
    if (readerThread.joinable())
        readerThread.join();
    system->closePort();
    reader.end();
    started = false;
}

bool ThreadedSerialPort::write(const char* data, int length)
{
    if (!started)
        return fail({PortError::NotOpen, 0, {}, {}});
    // Once the reader saw the device go, writes fail at once with DeviceGone.
    if (reader.deviceGone())
        return fail(system->failureFor(PortError::DeviceGone));
    if (length < 0)
        return fail(system->failureFor(PortError::Other));
    return system->writeAll(data, length, failure);
}

bool ThreadedSerialPort::fail(PortFailure why)
{
    failure = std::move(why);
    return false;
}

}  // namespace

std::unique_ptr<SerialBackend> createSerialBackend()
{
    return std::make_unique<ThreadedSerialPort>(createSerialSystem());
}
