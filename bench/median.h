#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// The middle of the measured values (the upper one of an even count); -1 when there are none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The value that share (0..1) of the measured values do not exceed (nearest rank); -1 when there
// are none.
inline double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(share * double(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}
