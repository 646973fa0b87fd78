#pragma once

#include <Poco/Semaphore.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace Corvane
{
/** Base of every long-running thread of the system. A subclass supplies `run`, which should
    return soon after `threadShouldExit` becomes true.

    Threads are stopped cooperatively: there is no forced termination, and the object is never
    freed while its thread still runs (the destructor waits for it). A subclass whose `run` uses
    its own members stops the thread in its own destructor, before those members go. */
class Thread
{
public:
    /** The longest thread name kept; longer names are cut. */
    static constexpr std::size_t maxNameLength = 15;

    /** Makes a thread object with this name (first 15 characters); no thread runs yet. */
    explicit Thread (const std::string& name);

    /** Asks the thread to stop and waits until it has ended (a warning is logged after 5000 ms). */
    virtual ~Thread();

    Thread (const Thread&) = delete;
    Thread& operator= (const Thread&) = delete;

    /** The thread's body. */
    virtual void run() = 0;

    /** Starts a new run; a run still going is stopped first. `priority` is 0 to 10;
        `secondPriority` is not used on this platform; `startArgument` is only stored. */
    void startThread (std::int32_t priority = 5, std::int32_t secondPriority = 2, std::int32_t startArgument = -1);

    /** Sets the stop flag and waits up to `timeoutMs` (negative: without limit) for the run to end.
        A run that does not end in time keeps running and is logged; it is joined later. */
    void stopThread (std::int32_t timeoutMs);

    /** Sets the stop flag without waiting. */
    void signalThreadShouldExit() noexcept { stopFlag.store (true); }

    /** True from `startThread` until `run` has returned. */
    bool isThreadRunning() const;

    /** True once a stop was asked for; `run` polls it to end its loop. */
    bool threadShouldExit() const noexcept { return stopFlag.load(); }

    /** Applies a priority (0 to 10) to the calling thread; false when not called on this thread. */
    bool setPriority (std::int32_t priority);

    /** The name, at most 15 characters. */
    const std::string& getThreadName() const noexcept { return name; }

    /** The operating-system id of the running thread; 0 while no thread runs. */
    std::uint64_t getThreadId() const noexcept { return threadId.load(); }

    /** The start argument of the last `startThread`, -1 before the first. */
    std::int32_t getStartArgument() const noexcept { return startArgument.load(); }

    /** Suspends the calling thread. */
    static void sleep (std::int32_t milliseconds);

    /** Suspends for microseconds / 1000 milliseconds; below 1000 microseconds it only yields. */
    static void sleepMicroseconds (std::int64_t microseconds);

    /** Gives up the rest of the time slice. */
    static void yield();

    /** The calling thread's operating-system id (never 0). */
    static std::uint32_t getCurrentThreadId();

    /** Names the calling thread for debuggers and system tools (first 15 characters). */
    static void setCurrentThreadName (const std::string& name);

    /** Always "name lookup not implemented". */
    static std::string getCurrentThreadName();

private:
    void threadEntry();
    bool waitForEnd (std::int32_t timeoutMs);
    void joinEndedThread();
    static void applyPriority (std::uint32_t osThreadId, std::int32_t priority);

    const std::string name;
    std::atomic<bool> stopFlag { false };
    std::atomic<std::uint64_t> threadId { 0 };
    std::atomic<std::int32_t> startArgument { -1 };
    Poco::Semaphore startSemaphore { 0, 1 };
    Poco::Semaphore idReady { 0, 1 };

    std::mutex controlMutex; // serialises start, stop and the final join
    mutable std::mutex stateMutex;
    std::condition_variable endedCondition;
    bool running = false; // the handle cell is not empty
    std::thread handle;
};
} // namespace Corvane
