#pragma once

#include <functional>

class QuorixComm;
struct ExchangeResult;

// The one device connection as the device controls use it: one exchange on a freshly opened port.
class DeviceAccess {
public:
    DeviceAccess(QuorixComm& comm, std::function<int()> selectedPortIndex);

    // SetPort with the selected index, then Open; shows the open-failure message when it fails.
    bool openSelectedPort();
    void close();
    QuorixComm& comm() { return comm_; }

    // Where the controls report how their exchange ended (the main window's result field).
    void setResultTarget(std::function<void(const ExchangeResult&)> target);
    void reportResult(const ExchangeResult& result);

private:
    QuorixComm& comm_;
    std::function<int()> selectedPortIndex;
    std::function<void(const ExchangeResult&)> resultTarget;
};
