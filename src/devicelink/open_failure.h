#pragma once

#include "open_failure_facts.h"
#include "rs232.h"

// The facts of the port's last failed Open.
inline OpenFailureFacts GatherOpenFailure(const Rs232Class& port)
{
    return GatherOpenFailure(port.portName(), port.devicePath(), port.lastFailure());
}
