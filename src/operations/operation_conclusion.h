#pragma once

#include "exchange_log.h"
#include "operation_outcome.h"

#include <string>
#include <vector>

// The words a log ends an operation with: its verdict as the command line names it, and how far
// it went: "outcome: done (7 of 7 lines sent)", "outcome: refused (7 of 7 lines sent, 2 refused)",
// "outcome: no answer (3 of 7 lines sent)", "outcome: not opened (nothing sent)". An operation a
// stop request ended names that in place of the verdict: "outcome: stopped by SIGINT (2 of 7 ...)".
std::string ConclusionText(const OperationOutcome& outcome, const std::string& stoppedBy = {});

// Tells the log how the operation of these records ended, on the port of its last record, in
// English and in the window's language; tells nothing when there are no records (no port was
// involved).
void ConcludeOperation(ExchangeLog& log, const std::vector<ExchangeRecord>& records,
                       int expectedLines, const std::string& stoppedBy = {});
