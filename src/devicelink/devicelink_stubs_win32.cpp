// Stand-ins that let the Windows programs link until the Windows side of two device facts is
// written: why a port did not open (the message then keeps to its first paragraph) and the
// device nodes behind the COM names (none are listed; Windows names its ports itself).
#include "open_failure.h"
#include "ports_linux.h"
#include "rs232.h"

OpenFailureFacts GatherOpenFailure(const Rs232Class& port)
{
    OpenFailureFacts facts;
    facts.failure = port.lastFailure();
    return facts;
}

std::string ExplainOpenFailure(const OpenFailureFacts&)
{
    return {};
}

std::vector<std::string> SerialDeviceNodes(const DeviceRoots&, bool)
{
    return {};
}

bool SysfsDescribesDev(const DeviceRoots&)
{
    return false;
}
