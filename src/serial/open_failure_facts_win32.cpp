// The facts of a failed open on Windows: the system's code and its own words for it (the back
// end takes them from FormatMessageW). Windows answers "access denied" both for a port another
// program has open and for one the user may not open, so the words are told beside the cause.
// Nobody else can hold a port opened without sharing: there are no holders to look for.
#include "open_failure_facts.h"


OpenFailureFacts GatherOpenFailure(const std::string& portName, const std::string& devicePath,
                                   const PortFailure& failure)
{
    OpenFailureFacts facts = FactsOfTheOpen(portName, devicePath, failure);
    // A code of 0 is a failure this program found itself (no device assigned, open already).
    if (facts.failure.systemCode != 0)
        facts.systemWords = facts.failure.systemText;
    return facts;
}
