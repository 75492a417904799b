#pragma once

#include "quorix_comm.h"
#include "receive_forwarder.h"
#include "recording_messages.h"
#include "scoped_com_mapping.h"
#include "sim_device.h"

#include <optional>
#include <utility>

// A simulated device behind COMn; started says whether its pseudo-terminal came up.
struct DeviceOnPort {
    explicit DeviceOnPort(int comNumber, SimOptions options = {}) : device(std::move(options))
    {
        started = device.start();
        if (started)
            mapping.emplace(comNumber, device.devicePath());
    }
    SimDevice device;
    std::optional<ScopedComMapping> mapping;
    bool started = false;
};

// The simulated device behind COM1 and a connection to it whose reader notifies through Qt
// events, as in the tool. The connection is not opened until open() is called.
struct SimulatedConnection {
    explicit SimulatedConnection(SimOptions options = {}) : com1(1, std::move(options))
    {
        comm.SetNotifyWindow(&forwarder);
    }
    ~SimulatedConnection()
    {
        comm.Close();
        comm.SetNotifyWindow(nullptr);
    }
    SimulatedConnection(const SimulatedConnection&) = delete;
    SimulatedConnection& operator=(const SimulatedConnection&) = delete;

    bool started() const { return com1.started; }
    // Opens the connection; when that fails, failure names what stood in the way.
    bool open()
    {
        failure = !started() ? "no pseudo-terminal"
            : !comm.Open()   ? "the port does not open"
                             : nullptr;
        return failure == nullptr;
    }

    DeviceOnPort com1;
    SimDevice& sim = com1.device;
    RecordingMessages messages;
    QuorixComm comm{0, messages};
    ReceiveForwarder forwarder{comm};
    const char* failure = nullptr;
};
