/*
 * Builds a waitable event from a flag, a mutex and a condition variable; the flag keeps a signal
 * that comes before the wait.
 */
#include "API/Client/SignalEvent.h"

#include <chrono>

namespace Corvane
{
SignalEvent::SignalEvent (bool manualReset)
    : manual (manualReset)
{
}

void SignalEvent::signal()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        signalled = true;
    }

    condition.notify_all();
}

void SignalEvent::reset()
{
    const std::lock_guard<std::mutex> lock (mutex);
    signalled = false;
}

bool SignalEvent::wait (std::int32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock (mutex);

    if (timeoutMs < 0)
        condition.wait (lock, [this] { return signalled; });
    else if (! condition.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return signalled; }))
        return false;

    // Cleared under the lock still held from the wake-up, so only one of the waiters woken by
    // notify_all gets through.
    if (! manual)
        signalled = false;

    return true;
}
} // namespace Corvane
