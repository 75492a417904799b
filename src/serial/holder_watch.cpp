#include "holder_watch.h"

#include <QSocketNotifier>

#include <algorithm>

namespace {

// Opens and changes come in bursts (a program starting, a device arriving with its links).
constexpr int SettleMilliseconds = 200;

}  // namespace

HolderWatch::HolderWatch(QObject* parent) : QObject(parent)
{
    settle.setSingleShot(true);
    settle.setInterval(SettleMilliseconds);
    connect(&settle, &QTimer::timeout, this, &HolderWatch::restart);
}

HolderWatch::~HolderWatch() = default;

void HolderWatch::follow(const std::string& device)
{
    if (device == path && (settle.isActive() || node.leadsHere(device)))
        return;
    path = device;
    restart();
}

// The watch is set before the look starts: an open the look could miss is noticed.
void HolderWatch::restart()
{
    settle.stop();
    notifier.reset();
    lookup.cancel();
    ownOpens = 0;
    spoiled = false;
    answered = false;
    held = false;
    if (path.empty() || !node.set(path)) {
        node.clear();
        return;
    }
    notifier = std::make_unique<QSocketNotifier>(node.descriptor(), QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &HolderWatch::readNotices);
    lookup.start(path);
}

void HolderWatch::beforeOwnOpen() { readNotices(); }

void HolderWatch::ownOpened(const std::string& device)
{
    if (device == path && node.leadsHere(device))
        ++ownOpens;
}

bool HolderWatch::knownFree(const std::string& device)
{
    if (device != path || !node.isSet())
        return false;
    readNotices();
    takeLook();
    return answered && !held && !spoiled && node.leadsHere(device);
}

void HolderWatch::readNotices()
{
    if (!node.isSet())
        return;
    const NodeWatch::Notices notices = node.take();
    const int othersOpens = std::max(0, notices.opens - ownOpens);
    ownOpens = std::max(0, ownOpens - notices.opens);
    takeLook();
    if (othersOpens > 0 || notices.lost) {
        spoiled = true;
        lookAgainLater();
    } else if (notices.closed && held) {
        lookAgainLater();  // a holder may have let go
    }
}

void HolderWatch::takeLook()
{
    if (!lookup.ready())
        return;
    held = !lookup.holders().empty();
    answered = true;
}

void HolderWatch::lookAgainLater()
{
    // The look starts afresh with a new queue; until then nothing is known. The notifier may be
    // the one calling: it is only switched off here.
    if (notifier)
        notifier->setEnabled(false);
    node.clear();
    settle.start();
}
