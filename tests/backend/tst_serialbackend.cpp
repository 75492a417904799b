// The serial back end of this system against the simulated device: the same rows run on a
// pseudo-terminal (Linux) and on a COM port that Wine maps to one (Windows).
#include "backend_rows.h"
#include "chunk_handoff.h"
#include "recording_sink.h"
#include "serial_backend.h"
#include "serial_ports.h"
#include "system_rows.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int AnswerWaitMs = 3000;
const LineSettings Specified{19200, 8, 1};
const std::string LongAnswer(200, 'a');  // longer than two chunks

bool sendLine(SerialBackend& port, const std::string& line)
{
    return port.write(line.data(), int(line.size()));
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void openWithSettings(RowContext& context)
{
    for (const LineSettings& settings : {Specified, LineSettings{9600, 7, 2},
                                         LineSettings{14400, 8, 1}, LineSettings{38400, 8, 2}}) {
        RecordingSink sink;
        auto port = createSerialBackend();
        ROW_CHECK(port->open(context.port, settings, sink));
        ROW_CHECK(port->isOpen());
        ROW_CHECK(port->lastFailure().cause == PortError::None);
        ROW_CHECK(!port->deviceGone());
        port->close();
        ROW_CHECK(!port->isOpen());
    }
}

void commandAndAnswer(RowContext& context)
{
    RecordingSink sink;
    auto port = createSerialBackend();
    ROW_CHECK(port->open(context.port, Specified, sink));
    ROW_CHECK(sendLine(*port, "st 1 0.0\r\n"));
    ROW_CHECK(sink.waitForText("OK\r\n", AnswerWaitMs));
    ROW_CHECK(sendLine(*port, "st 2 1.5\r\n"));
    ROW_CHECK(sink.waitForText("OK\r\nOK\r\n", AnswerWaitMs));
}

// The simulated device answers 200 letters and CR LF: after the first, every chunk is full.
void chunksOfAtMostChunkSize(RowContext& context)
{
    RecordingSink sink(500);
    auto port = createSerialBackend();
    ROW_CHECK(port->open(context.port, Specified, sink));
    ROW_CHECK(sendLine(*port, "st 1 0.0\r\n"));
    const std::string answer = LongAnswer + "\r\n";
    ROW_CHECK(sink.waitForText(answer, AnswerWaitMs));
    const std::vector<std::string> chunks = sink.received();
    std::string all;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        ROW_CHECK(!chunks[i].empty());
        ROW_CHECK(int(chunks[i].size()) <= SerialBackend::ChunkSize);
        if (i > 0 && i + 1 < chunks.size())
            ROW_CHECK(int(chunks[i].size()) == SerialBackend::ChunkSize);
        all += chunks[i];
    }
    ROW_CHECK(all == answer);
}

// Answers come byte by byte at the line's pace, so bytes keep arriving while the reader has just
// found nothing more to read and goes back to waiting: none may be left waiting unseen.
void everyAnswerSeenByteByByte(RowContext& context)
{
    RecordingSink sink;
    auto port = createSerialBackend();
    ROW_CHECK(port->open(context.port, Specified, sink));
    std::string answers;
    for (int line = 0; line < 40; ++line) {
        ROW_CHECK(sendLine(*port, "ee 1\r\n"));
        answers += "OK\r\n";
        ROW_CHECK(sink.waitForText(answers, AnswerWaitMs));
    }
}

void silentDeviceTimesOut(RowContext& context)
{
    RecordingSink sink;
    auto port = createSerialBackend();
    ROW_CHECK(port->open(context.port, Specified, sink));
    ROW_CHECK(sendLine(*port, "st 1 0.0\r\n"));
    ROW_CHECK(!sink.waitForText("\n", 500));
    ROW_CHECK(sink.received().empty());
    ROW_CHECK(port->isOpen() && !port->deviceGone());
    ROW_CHECK(sendLine(*port, "st 1 0.0\r\n"));  // the port still takes data after a time-out
}

void closeWhileReaderWaits(RowContext& context)
{
    RecordingSink sink;
    auto port = createSerialBackend();
    for (int round = 0; round < 3; ++round) {
        ROW_CHECK(port->open(context.port, Specified, sink));
        pause(100);  // the reader is waiting for a byte now
        port->close();
        ROW_CHECK(!port->isOpen());
    }
    port->close();  // closing a closed port does nothing
    ROW_CHECK(!sendLine(*port, "st 1 0.0\r\n"));
    ROW_CHECK(port->lastFailure().cause == PortError::NotOpen);
}

void secondOpenRefused(RowContext& context)
{
    RecordingSink sink;
    auto first = createSerialBackend();
    auto second = createSerialBackend();
    ROW_CHECK(first->open(context.port, Specified, sink));
    ROW_CHECK(!first->open(context.port, Specified, sink));
    ROW_CHECK(first->lastFailure().cause == PortError::AlreadyOpen);
    ROW_CHECK(first->isOpen());
    if (RunsUnderWine()) {
        context.skipped = "Wine opens a COM port twice despite share mode 0";
    } else {
        ROW_CHECK(!second->open(context.port, Specified, sink));
        ROW_CHECK(second->lastFailure().cause == PortError::Busy);
        ROW_CHECK(!second->lastFailure().systemText.empty());
        ROW_CHECK(!second->isOpen());
    }
    first->close();
    ROW_CHECK(second->open(context.port, Specified, sink));
    ROW_CHECK(sendLine(*second, "st 1 0.0\r\n"));
    ROW_CHECK(sink.waitForText("OK\r\n", AnswerWaitMs));
}

// The simulated device hangs up on the first line: the reader ends, writes fail from then on.
void hangUpEndsReader(RowContext& context)
{
    RecordingSink sink;
    auto port = createSerialBackend();
    ROW_CHECK(port->open(context.port, Specified, sink));
    ROW_CHECK(sendLine(*port, "st 1 0.0\r\n"));
    for (int waited = 0; waited < AnswerWaitMs && !port->deviceGone(); waited += 20)
        pause(20);
    ROW_CHECK(port->deviceGone());
    ROW_CHECK(!sendLine(*port, "st 1 0.0\r\n"));
    ROW_CHECK(port->lastFailure().cause == PortError::DeviceGone);
    port->close();
    ROW_CHECK(!port->isOpen());
}

void missingPortNamed(RowContext& context)
{
    RecordingSink sink;
    auto port = createSerialBackend();
    ROW_CHECK(!port->open(context.missingPort, Specified, sink));
    ROW_CHECK(!port->isOpen());
    const PortFailure failure = port->lastFailure();
    ROW_CHECK(failure.cause == PortError::NotPresent);
    ROW_CHECK(failure.systemCode != 0);
    ROW_CHECK(!failure.systemText.empty());
}

// The handoff between the reader and its owner, on this system's threads and its C++ library:
// every chunk placed is fetched in order, and stop frees a reader waiting for room.
void handoffPassesEveryChunk(RowContext& context)
{
    constexpr int Chunks = 20000;
    std::mutex lock;
    std::condition_variable placed;
    bool announced = false;
    ChunkHandoff handoff([&] {
        {
            const std::lock_guard<std::mutex> hold(lock);
            announced = true;
        }
        placed.notify_one();
    });
    handoff.reset();
    std::atomic<int> sent{0};
    std::thread reader([&] {
        for (int i = 0;; ++i) {  // after the last fetched one, waits for room until stop
            if (!handoff.waitForRoom())
                return;
            const char byte = char(i % 128);
            if (!handoff.take(&byte, 1))
                return;
            sent = i + 1;
        }
    });
    int fetched = 0;
    bool inOrder = true;
    while (fetched < Chunks) {
        std::unique_lock<std::mutex> hold(lock);
        // A lost wake-up leaves both sides waiting: give up rather than hang the suite.
        if (!placed.wait_for(hold, std::chrono::seconds(30),
                             [&] { return announced; })) {
            std::fprintf(stderr, "the reader stopped after %d of %d chunks\n", sent.load(),
                         Chunks);
            std::fflush(stderr);
            std::_Exit(1);  // the reader cannot be joined
        }
        announced = false;
        hold.unlock();
        char byte = 0;
        while (fetched < Chunks && handoff.fetch(&byte)) {
            inOrder = inOrder && byte == char(fetched % 128);
            ++fetched;
        }
    }
    handoff.stop();
    reader.join();
    handoff.settle();
    ROW_CHECK(inOrder);
}

const std::vector<BackendRow> Rows = {
    {"open with settings", "", openWithSettings},
    {"command and answer", "", commandAndAnswer},
    {"chunks of at most ChunkSize", "--answer " + LongAnswer, chunksOfAtMostChunkSize},
    {"every answer seen, byte by byte", "--chunk 1 --baud 19200", everyAnswerSeenByteByByte},
    {"silent device times out", "--silent", silentDeviceTimesOut},
    {"close while the reader waits", "", closeWhileReaderWaits},
    {"second open refused", "", secondOpenRefused},
    {"hang-up ends the reader", "--hang-up-after 1", hangUpEndsReader},
    {"missing port", "", missingPortNamed},
    {"ports from the registry", "", portsFromTheRegistry},
    {"the handoff passes every chunk", "", handoffPassesEveryChunk},
};

}  // namespace

int main(int argc, char** argv)
{
    return runBackendRows(Rows, argc, argv);
}
