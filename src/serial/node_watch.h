#pragma once

#include <memory>
#include <string>

// The kernel's notices about one device node: every open of it, by anyone, and its change or
// replacement. Linux only (inotify); elsewhere nothing can be watched and set() fails.
class NodeWatch {
public:
    NodeWatch();
    ~NodeWatch();
    NodeWatch(const NodeWatch&) = delete;
    NodeWatch& operator=(const NodeWatch&) = delete;

    // Watches the node path leads to (links followed), with a fresh queue of notices; false when
    // there is no such node or it cannot be watched.
    bool set(const std::string& path);
    void clear();
    bool isSet() const;
    int descriptor() const;  // readable while notices wait; -1 when nothing is watched
    // Whether path leads to the watched node now.
    bool leadsHere(const std::string& path) const;

    struct Notices {
        int opens = 0;       // opens of the node seen (the kernel merges back-to-back ones)
        bool closed = false;  // a descriptor of it was closed
        bool lost = false;    // it changed or went away, or notices were dropped
    };
    // Everything queued since the last call; does not wait.
    Notices take();

private:
    struct State;
    std::unique_ptr<State> impl;
};
