#include "rs232.h"

#include "shown_text.h"

#include "chunk_handoff.h"
#include "com_port.h"
#include "com_port_map.h"
#include "holder_lookup.h"
#include "holder_watch.h"
#include "shared_holder_scan.h"

#include <QCoreApplication>

#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define QUORIX_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#include <sanitizer/tsan_interface.h>
#define QUORIX_TSAN 1
#endif
#endif

namespace {

#ifdef QUORIX_TSAN
void handOverRelease(void* address) { __tsan_release(address); }
void handOverAcquire(void* address) { __tsan_acquire(address); }
#else
void handOverRelease(void*) {}
void handOverAcquire(void*) {}
#endif

constexpr std::array<std::uint32_t, 10> SupportedRates{110,  300,  600,   1200,  2400,
                                                       4800, 9600, 14400, 19200, 38400};

// One line for a person: the device and what kept it from opening.
std::string describeOpenFailure(const std::string& path, const PortFailure& failure)
{
    switch (failure.cause) {
    case PortError::Busy:
        return core::fill(core::translate("Rs232", "%1 is in use by another program"), {path});
    case PortError::NotSerialDevice:
        return core::fill(core::translate("Rs232", "%1 refuses the line settings: %2"),
                          {path, failure.systemText});
    default: return path + ": " + failure.systemText;
    }
}

// The device a port name stands for; empty when none does.
std::string deviceOf(const ComPort& port)
{
    return port.isDevicePath() ? port.text() : ResolveComDevice(port.number());
}

}  // namespace

struct Rs232Class::State {
    explicit State(Rs232Class& owner)
        : handoff([&owner] { owner.DataArrived(&owner); }), backend(createSerialBackend())
    {
    }

    // The window's words, and English ones for the log file.
    template <typename Describe>
    void describeTwice(const Describe& describe)
    {
        openFailureText = describe();
        const core::EnglishTexts english;
        openFailureEnglish = describe();
    }

    void describeFailure(const PortFailure& failure)
    {
        describeTwice([&] { return describeOpenFailure(lastPath, failure); });
    }

    std::unique_ptr<HolderWatch> ownWatch;  // first in, last out: it outlives the port's use
    ChunkHandoff handoff;
    std::unique_ptr<SerialBackend> backend;
    ComPort port = ComPort::fromIndex(0);
    LineSettings settings;
    std::string lastPath;
    PortFailure ownFailure;  // a failure found before the back end was asked
    std::string openFailureText;
    std::string openFailureEnglish;
    HolderLookup lookup;                     // started by BeginOpen, taken by FinishOpen
    SharedHolderScan* sharedScan = nullptr;
    HolderWatch* watch = nullptr;
    bool answerReady = false;                // BeginOpen found the watch's answer ready
    bool sharedScanAnswered = false;         // asked or withdrawn
    QObject* notifyWindow = nullptr;
    std::function<void()> notifyCallback;
};

// The event goes from the reader thread to the target's thread through Qt's queue, under
// Qt's own lock, which ThreadSanitizer cannot see (Qt is not built with it): the hand-over is
// told to it here, released when the event is made and taken before the other thread reads or
// destroys it.
DataArrivedEvent::DataArrivedEvent() : QEvent(eventType())
{
    handOverRelease(this);
}

DataArrivedEvent::~DataArrivedEvent()
{
    handOverAcquire(this);
}

QEvent::Type DataArrivedEvent::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QEvent::Type DataArrivedEvent::typeOf(QEvent* event)
{
    handOverAcquire(event);
    return event->type();
}

Rs232Class::Rs232Class() : impl(std::make_unique<State>(*this)) {}

Rs232Class::~Rs232Class()
{
    Close();
    leaveHolderScan();
}

bool Rs232Class::SetPort(int index)
{
    impl->port = ComPort::fromIndex(index);
    return true;
}

void Rs232Class::SetDevicePath(const std::string& path) { impl->port = ComPort::fromText(path); }

bool Rs232Class::SetBaudRate(std::uint32_t rate)
{
    for (auto supported : SupportedRates) {
        if (supported == rate) {
            impl->settings.baudRate = rate;
            return true;
        }
    }
    return false;
}

void Rs232Class::SetDataBits(int bits) { impl->settings.dataBits = bits == 7 ? 7 : 8; }

void Rs232Class::SetStopBits(int count) { impl->settings.stopBits = count == 2 ? 2 : 1; }

void Rs232Class::SetNotifyWindow(QObject* window) { impl->notifyWindow = window; }

void Rs232Class::SetNotifyCallback(std::function<void()> callback)
{
    impl->notifyCallback = std::move(callback);
}

void Rs232Class::SetHolderScan(SharedHolderScan* scan)
{
    leaveHolderScan();
    impl->sharedScan = scan;
    impl->sharedScanAnswered = false;
}

void Rs232Class::SetHolderWatch(HolderWatch* watch) { impl->watch = watch; }

void Rs232Class::KeepHolderWatch()
{
    impl->ownWatch = std::make_unique<HolderWatch>();
    impl->watch = impl->ownWatch.get();
}

HolderWatch* Rs232Class::holderWatch() const { return impl->watch; }

void Rs232Class::WatchPort(int index)
{
    if (impl->watch)
        impl->watch->follow(deviceOf(ComPort::fromIndex(index)));
}

// The other ports of the shared scan must not wait for this one.
void Rs232Class::leaveHolderScan()
{
    if (impl->sharedScan && !impl->sharedScanAnswered)
        impl->sharedScan->withdraw();
    impl->sharedScanAnswered = true;
}

bool Rs232Class::Open()
{
    if (!claimPort()) {
        noteHoldersOfLockedPort();
        leaveHolderScan();
        return false;
    }
    return startClaimed(holdersNow());
}

bool Rs232Class::BeginOpen()
{
    if (!claimPort()) {
        noteHoldersOfLockedPort();
        return false;
    }
    impl->answerReady = impl->watch && impl->watch->knownFree(impl->lastPath);
    if (!impl->answerReady)
        impl->lookup.start(impl->lastPath);
    return true;
}

bool Rs232Class::FinishOpen()
{
    impl->ownFailure = {};
    if (impl->backend->isStarted())
        return true;
    if (!impl->backend->isOpen()) {
        impl->ownFailure = {PortError::NotOpen, 0, {}, {}};
        return false;
    }
    // Checked again: someone may have opened the device since the press.
    const bool ready = std::exchange(impl->answerReady, false);
    return startClaimed(ready ? lookNow() : impl->lookup.holders());
}

bool Rs232Class::claimPort()
{
    impl->ownFailure = {};
    if (impl->backend->isOpen()) {
        impl->ownFailure = {PortError::AlreadyOpen, 0, {}, {}};
        return false;  // keep the connection that is open
    }
    impl->openFailureText.clear();
    impl->openFailureEnglish.clear();
    const ComPort& port = impl->port;
    impl->lastPath = deviceOf(port);
    if (impl->lastPath.empty()) {
        impl->ownFailure = {PortError::Unmapped, 0, {}, {}};
        impl->describeTwice([&port] {
            return core::fill(
                port.valid() ? core::translate("Rs232", "no serial device is assigned to %1")
                             : core::translate("Rs232", "there is no port %1"),
                {port.text()});
        });
        return false;
    }
    if (impl->watch) {
        impl->watch->follow(impl->lastPath);
        impl->watch->beforeOwnOpen();
    }
    if (impl->backend->claim(impl->lastPath)) {
        if (impl->watch)
            impl->watch->ownOpened(impl->lastPath);
        return true;
    }
    impl->describeFailure(impl->backend->lastFailure());
    return false;
}

std::vector<PortHolder> Rs232Class::holdersNow()
{
    if (!impl->sharedScan || impl->sharedScanAnswered)
        return lookNow();
    impl->sharedScanAnswered = true;
    return impl->sharedScan->holdersOf(impl->lastPath);
}

// The watch's answer when it has one, else a look made now.
std::vector<PortHolder> Rs232Class::lookNow()
{
    if (impl->watch && impl->watch->knownFree(impl->lastPath))
        return {};
    return OtherHoldersOf(impl->lastPath);
}

// A port another program has locked: the programs holding it are looked for now, once, and go
// with the failure, so the message that tells it needs no look of its own.
void Rs232Class::noteHoldersOfLockedPort()
{
    const PortFailure refused = impl->backend->lastFailure();
    if (impl->ownFailure.cause != PortError::None || refused.cause != PortError::Busy
        || !refused.holders.empty())
        return;
    impl->ownFailure = refused;
    impl->ownFailure.holders = holdersNow();
}

// A program that took no lock (cat, a terminal left running) still reads the line: every
// answer would go to it instead. The port is given back before anything was done to the line.
bool Rs232Class::startClaimed(std::vector<PortHolder> holders)
{
    if (!holders.empty()) {
        impl->backend->close();
        impl->ownFailure = {PortError::Busy, EBUSY, std::generic_category().message(EBUSY),
                            std::move(holders)};
        impl->describeFailure(impl->ownFailure);
        return false;
    }
    impl->handoff.reset();
    if (impl->backend->start(impl->settings, impl->handoff))
        return true;
    impl->describeFailure(impl->backend->lastFailure());
    return false;
}

void Rs232Class::Close()
{
    impl->lookup.cancel();
    impl->answerReady = false;
    if (!impl->backend->isStarted()) {
        impl->backend->close();  // a port only held is given back as it was
        return;
    }
    impl->handoff.stop();
    impl->backend->close();
    impl->handoff.settle();
}

bool Rs232Class::Write(const char* data, int length) { return impl->backend->write(data, length); }

int Rs232Class::GetReceivedCount() const { return impl->handoff.receivedCount(); }

bool Rs232Class::FetchReceived(char* destination) { return impl->handoff.fetch(destination); }

void Rs232Class::DataArrived(Rs232Class*)
{
    if (impl->notifyCallback)
        impl->notifyCallback();
    else if (impl->notifyWindow)
        QCoreApplication::postEvent(impl->notifyWindow, new DataArrivedEvent);
}

std::string Rs232Class::portName() const { return impl->port.text(); }
std::uint32_t Rs232Class::baudRate() const { return impl->settings.baudRate; }
int Rs232Class::dataBits() const { return impl->settings.dataBits; }
int Rs232Class::stopBits() const { return impl->settings.stopBits; }
bool Rs232Class::isOpen() const { return impl->backend->isOpen(); }
bool Rs232Class::deviceGone() const { return impl->backend->deviceGone(); }
std::string Rs232Class::devicePath() const { return impl->lastPath; }
std::string Rs232Class::openFailure() const { return impl->openFailureText; }
std::string Rs232Class::openFailureInEnglish() const { return impl->openFailureEnglish; }

PortFailure Rs232Class::lastFailure() const
{
    if (impl->ownFailure.cause != PortError::None)
        return impl->ownFailure;
    return impl->backend->lastFailure();
}
