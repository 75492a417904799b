#pragma once

#include <algorithm>
#include <vector>

// The middle of the measured values (the upper one of an even count); -1 when there are none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
