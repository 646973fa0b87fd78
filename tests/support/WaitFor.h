#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace CorvaneTest
{
/** How long a test waits for an event that a loaded machine may delay, in milliseconds: far
    above any normal run, since the machine is shared and often busy. A wait ends on its event,
    so the deadline costs nothing when all goes well. */
constexpr int eventDeadlineMs = 60000;
/** The same deadline as a duration. */
constexpr std::chrono::milliseconds eventDeadline { eventDeadlineMs };

/** True once `condition` holds, polling every millisecond for at most `ms` milliseconds. */
inline bool waitFor (const std::function<bool()>& condition, int ms = eventDeadlineMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return condition();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}
} // namespace CorvaneTest
