/*
 * Watches one device node through inotify and drains its queue on request. set resolves links with
 * realpath, opens a non-blocking queue and adds a watch on the resolved node itself; the node's
 * identity is recorded so that leadsHere can later tell whether a path still reaches the same
 * node. take reads every queued event without waiting and folds them into counts and flags. clear,
 * or a new set, drops the queue and with it any unread notices.
 */
#include "node_watch.h"

#include "unique_fd_posix.h"

#include <sys/inotify.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t Wanted = IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_ATTRIB
    | IN_DELETE_SELF | IN_MOVE_SELF;
// A changed mode or owner, a removed or moved node, a dropped watch or queue: the node the
// answer was about may not be the one a port opens any more.
constexpr std::uint32_t Spoiling = IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED
    | IN_UNMOUNT | IN_Q_OVERFLOW;

// Two nodes are the same only when file system, inode and device number all match, so a node
// re-created in place with a different device number counts as different.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    dev_t special = 0;
    bool operator==(const Identity&) const = default;
};

bool identify(const std::string& path, Identity& identity)
{
    struct stat file {};
    if (path.empty() || stat(path.c_str(), &file) != 0)
        return false;
    identity = {file.st_dev, file.st_ino, file.st_rdev};
    return true;
}

}  // namespace

struct NodeWatch::State {
    UniqueFd queue;
    Identity node;
};

NodeWatch::NodeWatch() : impl(std::make_unique<State>()) {}
NodeWatch::~NodeWatch() = default;

bool NodeWatch::set(const std::string& path)
{
    // Clearing first means a failed set leaves nothing watched, not the previous node.
    clear();
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return false;
    const std::string target(resolved);
    std::free(resolved);
    Identity before;
    Identity after;
    // If the node is replaced between the two stats, the identities differ and set fails, so the
    // watch is known to be on the recorded node.
    UniqueFd queue(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    // The node is the same one before and after the watch was set: the watch is on it.
    if (!queue.valid() || !identify(target, before)
        || inotify_add_watch(queue.get(), target.c_str(), Wanted | IN_DONT_FOLLOW) < 0
        || !identify(target, after) || !(before == after))
        return false;
    impl->queue = std::move(queue);
    impl->node = after;
    return true;
}

void NodeWatch::clear()
{
    impl->queue.reset();
    impl->node = {};
}

bool NodeWatch::isSet() const { return impl->queue.valid(); }

int NodeWatch::descriptor() const { return impl->queue.get(); }

bool NodeWatch::leadsHere(const std::string& path) const
{
    Identity now;
    return isSet() && identify(path, now) && now == impl->node;
}

NodeWatch::Notices NodeWatch::take()
{
    Notices notices;
    if (!isSet())
        return notices;
    // The header is copied out with memcpy, and each step skips the header plus the event's
    // trailing name of len bytes.
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t length = read(impl->queue.get(), events, sizeof events);
        // The queue is non-blocking, so once it is empty read fails and the loop ends with what
        // was gathered.
        if (length <= 0)
            return notices;
        for (ssize_t at = 0; at < length;) {
            inotify_event event {};
            std::memcpy(&event, events + at, sizeof event);
            at += ssize_t(sizeof event + event.len);
            notices.opens += (event.mask & IN_OPEN) ? 1 : 0;
            notices.closed = notices.closed || (event.mask & IN_CLOSE);
            notices.lost = notices.lost || (event.mask & Spoiling);
        }
    }
}
