#pragma once

#include "message_sink.h"

#include <vector>

// Passes messages on, except while held: then a message with only an OK button waits until the
// hold ends, so that an operation's end is logged and shown before any box about it. A question
// still goes out at once, since its answer is needed.
class MessageHold : public MessageSink {
public:
    explicit MessageHold(MessageSink& target);
    MessageAnswer show(const UserMessage& message) override;

    void hold();     // holds may nest
    void release();  // the last one shows what was held, in its order
    bool isHeld() const { return depth > 0; }

private:
    MessageSink& target;
    int depth = 0;
    std::vector<UserMessage> held;
};

// Holds the messages for its scope (none when given no hold).
class HeldMessages {
public:
    explicit HeldMessages(MessageHold* hold);
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

private:
    MessageHold* hold;
};
