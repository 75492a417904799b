/*
 * Opens the port index given by a callback, either in one step or in two (begin, then finish).
 * Every failure goes through failed, which reports the result, shows the open-failure box and logs
 * the end of the operation. Results reach an optional target.
 */
#include "device_access.h"

#include "message_hold.h"
#include "open_failure_words.h"
#include "operation_conclusion.h"
#include "operation_records.h"
#include "operation_result.h"
#include "quorix_comm.h"

#include <utility>

DeviceAccess::DeviceAccess(QuorixComm& comm, std::function<int()> portIndex)
    : comm_(comm), selectedPortIndex(std::move(portIndex))
{
}

bool DeviceAccess::openSelectedPort()
{
    // Without a callback the index is -1. It is kept so that failed shows the box for the index
    // actually opened.
    openingIndex = selectedPortIndex ? selectedPortIndex() : -1;
    comm_.SetPort(openingIndex);
    return comm_.Open() || failed();
}

bool DeviceAccess::beginOpenSelectedPort()
{
    openingIndex = selectedPortIndex ? selectedPortIndex() : -1;
    comm_.SetPort(openingIndex);
    return comm_.BeginOpen() || failed();
}

bool DeviceAccess::finishOpen()
{
    return comm_.FinishOpen() || failed();
}

bool DeviceAccess::failed()
{
    const HeldMessages held(messageHold_);
    reportResult(OpenFailureResult(comm_.portName(), comm_.openFailure()));
    // The press that wanted the port ends here: the log says so as it says a transfer's end.
    OperationRecords opening(comm_.exchangeLog());
    comm_.ShowOpenError(openingIndex, OpenFailureMessage);
    ConcludeOperation(comm_.exchangeLog(), opening.records(), 1);
    return false;
}

void DeviceAccess::close()
{
    comm_.Close();
}

void DeviceAccess::watchSelectedPort()
{
    comm_.WatchPort(selectedPortIndex ? selectedPortIndex() : -1);
}

void DeviceAccess::setResultTarget(ResultTarget target)
{
    resultTarget = std::move(target);
}

void DeviceAccess::reportResult(const OperationResult& result, const StillCurrent& stillCurrent)
{
    // Without a target, results are dropped.
    if (resultTarget)
        resultTarget(result, stillCurrent);
}
