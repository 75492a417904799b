#pragma once

#include <functional>

class MessageHold;
class QuorixComm;
struct OperationResult;

// The one device connection as the device controls use it: one exchange on a freshly opened port.
class DeviceAccess {
public:
    DeviceAccess(QuorixComm& comm, std::function<int()> selectedPortIndex);

    // SetPort with the selected index, then Open; shows the open-failure message when it fails.
    bool openSelectedPort();
    // The same in two steps, for a press and its click: the first holds the port and starts the
    // look for programs holding it without a lock, the second takes the answer and starts the
    // port. Each shows the open-failure message when it fails.
    bool beginOpenSelectedPort();
    bool finishOpen();
    void close();
    // The look for programs holding the selected port is kept ready before a press asks.
    void watchSelectedPort();
    QuorixComm& comm() { return comm_; }
    // The hold an operation keeps its boxes in until its end is logged and shown; may be null.
    void setMessageHold(MessageHold* hold) { messageHold_ = hold; }
    MessageHold* messageHold() { return messageHold_; }

    // Whether a result still describes the values on the pages; none: it is about no values.
    using StillCurrent = std::function<bool()>;
    using ResultTarget = std::function<void(const OperationResult&, const StillCurrent&)>;

    // Where the controls report how their exchange ended (the main window's result field).
    void setResultTarget(ResultTarget target);
    void reportResult(const OperationResult& result, const StillCurrent& stillCurrent = {});

private:
    bool failed();  // reports and shows the open failure; false

    QuorixComm& comm_;
    std::function<int()> selectedPortIndex;
    ResultTarget resultTarget;
    MessageHold* messageHold_ = nullptr;
    int openingIndex = -1;  // the index the port was opened with
};
