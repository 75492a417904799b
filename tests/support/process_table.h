#pragma once

#include <QtGlobal>

#include <chrono>
#include <vector>

// The machine's processes as the tests look at them.

// The state letter of a process ('S', 'R', 'Z' for a zombie ...); 0 when it is gone.
char ProcessState(qint64 pid);
// The processes whose parent this one is.
std::vector<qint64> ChildProcesses(qint64 parent);
// The user id it runs as; -1 when it is gone.
qint64 ProcessUid(qint64 pid);

enum class ProcessEnd {
    Ended,   // gone, or a zombie: it holds nothing any more but its id
    Reaped,  // gone, its id free
};
// Waits until it has ended so, up to atMost; false when it has not.
bool WaitForProcessEnd(qint64 pid, ProcessEnd end, std::chrono::milliseconds atMost);
