#pragma once

#include "holder_lookup.h"
#include "node_watch.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

class QSocketNotifier;

// Keeps the answer to "does another program hold this device without a lock?" ready before a
// press asks for it. The kernel is asked for notice of every open of the device node first,
// then a look is made in the background. Its "none" stays true while nothing but this program
// has opened the node since; an open by anyone else, a changed or replaced node or lost notices
// spoil it, and a fresh look follows once things have settled. A look that found holders is
// never kept: the port looks again itself and names them. Notices are read by the event loop
// and at each question; nothing runs while idle. Main thread only.
class HolderWatch : public QObject {
public:
    explicit HolderWatch(QObject* parent = nullptr);
    ~HolderWatch() override;

    // Watches the device at path and looks for its holders, unless that is done already for the
    // node path leads to. Empty: watches nothing.
    void follow(const std::string& path);
    // This program is about to open the device / has opened the device at path: its own opens
    // are no one else's. Notices are read before, so that the kernel, which merges back-to-back
    // opens, folds no other program's open into this one.
    void beforeOwnOpen();
    void ownOpened(const std::string& path);
    // Whether it is known, without a look now, that no other program holds the device at path.
    bool knownFree(const std::string& path);

private:
    void restart();
    void readNotices();
    void takeLook();
    void lookAgainLater();

    std::string path;
    NodeWatch node;
    std::unique_ptr<QSocketNotifier> notifier;
    HolderLookup lookup;
    QTimer settle;
    int ownOpens = 0;       // this program's opens whose notices have not been read yet
    bool spoiled = false;   // someone else opened the node, or it changed, since the watch began
    bool answered = false;  // the look has ended and been taken
    bool held = false;      // it found holders
};
