#include "serial_reader_base.h"

#include <system_error>
#include <utility>

bool SerialReaderBase::open(const std::string& device, const LineSettings& settings,
                            ChunkSink& chunkSink)
{
    if (isOpen())
        return fail({PortError::AlreadyOpen, 0, {}});
    failure = {};
    if (!openPort(device, settings))
        return false;
    gone = false;
    stopRequested = false;
    sink = &chunkSink;
    try {
        reader = std::thread([this] { readerLoop(); });
    } catch (const std::system_error& error) {
        closePort();
        sink = nullptr;
        return fail({PortError::SystemResource, error.code().value(), error.code().message()});
    }
    setModemLines(true);
    return true;
}

void SerialReaderBase::close()
{
    if (!isOpen())
        return;
    stopRequested = true;
    wakeReader();
    if (reader.joinable())
        reader.join();
    closePort();
    sink = nullptr;
}

bool SerialReaderBase::write(const char* data, int length)
{
    if (!isOpen())
        return fail({PortError::NotOpen, 0, {}});
    if (gone)
        return fail(failureFor(PortError::DeviceGone));
    if (length < 0)
        return fail(failureFor(PortError::Other));
    return writeAll(data, length);
}

bool SerialReaderBase::fail(PortFailure why)
{
    failure = std::move(why);
    return false;
}

bool SerialReaderBase::handChunks(const ReadChunk& read)
{
    char chunk[ChunkSize];
    for (;;) {
        if (stopping() || !sink->waitForRoom())
            return false;
        const ReadResult got = read(chunk, ChunkSize);
        if (got.end == ReadEnd::Bytes) {
            if (!sink->take(chunk, got.count) || stopping())
                return false;
            continue;
        }
        sink->roomUnused();
        if (got.end == ReadEnd::Gone)
            gone = true;
        return got.end == ReadEnd::Drained;
    }
}
