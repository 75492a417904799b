/*
 * Reads the process's peak resident size through getrusage.
 */
#include "peak_memory.h"

#include <sys/resource.h>

long peakMemoryKilobytes()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return usage.ru_maxrss;  // kilobytes on Linux
}
