#pragma once

#include "start_options.h"

#include <QString>

#include <memory>

class InstanceChannel;
class Quorix;

// One window per user and settings folder: a program started while one runs hands its port and
// file to that window, which opens the file as File > Open does and comes to the front. Test
// runs and the demo have settings folders of their own, so they never meet a technician's
// window.
class SingleInstance {
public:
    // Hands the options over to the running window, or becomes the one later starts reach.
    explicit SingleInstance(const StartOptions& options);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Whether the running window took the options: this program then ends.
    bool handedOver() const { return handed; }
    // The window takes what later starts hand over, until it is gone.
    void serve(Quorix& window);

    // The channel's name for this user and settings folder.
    static QString channelName();
    // A start's options as one line and back.
    static QByteArray encode(const StartOptions& options);
    static StartOptions decode(const QByteArray& message);

private:
    bool handed = false;
    std::unique_ptr<InstanceChannel> channel;
};

// Brings the window to the front and applies the options as at start, once no box or exchange
// is in the way.
void ApplyHandedOver(Quorix& window, const StartOptions& options);
