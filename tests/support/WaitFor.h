#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace CorvaneTest
{
/** True once `condition` holds, polling every millisecond for at most `ms` milliseconds. */
inline bool waitFor (const std::function<bool()>& condition, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}
} // namespace CorvaneTest
