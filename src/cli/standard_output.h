#pragma once

#include <QByteArray>

// Standard output carries the report. A write that fails there is remembered, so that the
// program does not end as if the report had been delivered.
void WriteOut(const QByteArray& bytes);

// Standard output was closed when the program started: whatever it writes there is lost.
void MarkStandardOutputClosed();

// The status to end with: code, or ReportLost when something written to standard output was
// lost (the cause is then printed on standard error). A higher code stays.
int WithReportStatus(int code);
