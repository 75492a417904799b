/*
 * Collects the records of one operation while it is the log's current operation. The previous
 * current operation is restored on destruction.
 */
#include "operation_records.h"

OperationRecords::OperationRecords(ExchangeLog& exchangeLog)
    : log(exchangeLog), operation(exchangeLog.newOperation()),
      outer(exchangeLog.setCurrentOperation(operation))
{
    log.addObserver(this);
}

OperationRecords::~OperationRecords()
{
    log.removeObserver(this);
    log.setCurrentOperation(outer);
}

void OperationRecords::recordExchange(const ExchangeRecord& record)
{
    if (record.operation == operation)
        collected.push_back(record);
}
