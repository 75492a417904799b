/*
 * Counts nested holds. While any hold is active, OK-only messages are queued instead of shown, and
 * the last release hands the queue to the target in order. HeldMessages takes one hold for a scope
 * and releases it on exit.
 */
#include "message_hold.h"

#include <utility>

MessageHold::MessageHold(MessageSink& sink) : target(sink) {}

MessageAnswer MessageHold::show(const UserMessage& message)
{
    if (depth == 0 || message.buttons != MessageButtons::Ok)
        return target.show(message);
    held.push_back(message);
    return MessageAnswer::Ok;
}

void MessageHold::hold()
{
    ++depth;
}

void MessageHold::release()
{
    // A release without a matching hold does nothing.
    if (depth == 0 || --depth > 0)
        return;
    // A box's own event loop may start another operation: it holds its messages anew.
    const std::vector<UserMessage> waiting = std::exchange(held, {});
    for (const UserMessage& message : waiting)
        target.show(message);
}

HeldMessages::HeldMessages(MessageHold* messageHold) : hold(messageHold)
{
    if (hold)
        hold->hold();
}

HeldMessages::~HeldMessages()
{
    if (hold)
        hold->release();
}
