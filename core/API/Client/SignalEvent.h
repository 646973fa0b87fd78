#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Corvane
{
/** A waitable event in the manner of the system's events: signalled, reset, and waited on with a
    time limit. An auto-reset event releases one waiter and resets itself; a manual-reset event
    stays signalled until reset. */
class SignalEvent
{
public:
    /** An unsignalled event. */
    explicit SignalEvent (bool manualReset);

    /** Sets the event and wakes the waiters. */
    void signal();

    /** Clears the event. */
    void reset();

    /** Waits until the event is set; a negative time-out waits without limit. True when it was set
        in time (an auto-reset event is then reset). */
    bool wait (std::int32_t timeoutMs);

private:
    const bool manual;
    bool signalled = false;
    std::mutex mutex;
    std::condition_variable condition;
};
} // namespace Corvane
