#pragma once

#include "message_sink.h"
#include "open_failure_facts.h"

#include <string>

class ComPort;
class Rs232Class;

// The one place that words a port that did not open, from the facts of its failure: the
// window's message with the paragraph of its cause, and the command line's one line.

// The message for a port that did not open: for a COM name the specified words and, when the
// port tried was this one and failed, a paragraph with the cause and its fix; for a device path
// (only the command line names one) "Couldn't open <path>." and that paragraph.
UserMessage OpenFailureMessage(const ComPort& shown, const Rs232Class& port);

// What a user denied a device can do about it, read from the groups.
enum class PermissionFix {
    JoinDialout,       // the device is the group dialout's, the user is not in it
    LogInAgain,        // the account is in the device's group, this session is not yet
    AskAdministrator,  // the group is another, unknown, or of no help
};
PermissionFix PermissionFixOf(const OpenFailureFacts& facts);

// One paragraph for the open-failure message, in the terms a technician acts on: the device the
// port stands for and why it did not open, with the fix where there is one (for a device of
// the group dialout: "sudo adduser <user> dialout", then log in again). A port named by its
// device path gets the same causes and fixes. Lines end with CR LF; empty when nothing failed.
std::string ExplainOpenFailure(const OpenFailureFacts& facts);

// The paragraph that names the service which most likely took a plugged-in adapter's serial
// device, with the exact fix; empty when no adapter lacks its device or no taker is known.
// Lines end with CR LF.
std::string ExplainLikelyTaker(const TakerFacts& facts);

// The command line's own words for a port that did not open: one line, without the port's
// name, saying what failed, the cause and, in brackets, the fix. E.g. for COM5 standing for no
// device: "no device assigned (add COM5=/dev/ttyUSB0 under [Ports] in
// ~/.config/Hallestad/Morvalo.ini, or use --port /dev/ttyUSB0)". Empty when nothing failed.
std::string OpenFailureWords(const OpenFailureFacts& facts);

// The service that most likely took a plugged-in adapter's serial device, with the fix, in the
// same form; empty when no adapter lacks its device or no taker is known.
std::string TakerWords(const TakerFacts& facts);
