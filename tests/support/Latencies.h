#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace CorvaneTest
{
/** Milliseconds from `start` until now. */
inline double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

/** The value at this share (0 to 1) of the sorted times; 0 for none. */
inline double percentileOf (std::vector<double> times, double fraction)
{
    if (times.empty())
        return 0;
    std::sort (times.begin(), times.end());
    return times[std::min (times.size() - 1, static_cast<std::size_t> (fraction * static_cast<double> (times.size())))];
}
} // namespace CorvaneTest
