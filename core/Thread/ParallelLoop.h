#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Corvane
{
/** A few threads that share the iterations of a loop with the thread that runs it. They are
    started with the first loop that has more than one iteration and wait between loops, so
    that a loop of ten short iterations costs no thread start; after `idleLimit` without a loop
    they end, so that an idle program keeps no threads for work it did once. */
class ParallelLoop
{
public:
    /** A loop runner with this many threads besides the caller's (none: every loop runs on the caller). */
    explicit ParallelLoop (int numHelpers, std::chrono::milliseconds idleLimit = std::chrono::seconds (2));
    /** Waits for the threads to end; no loop may be running. */
    ~ParallelLoop();

    ParallelLoop (const ParallelLoop&) = delete;
    ParallelLoop& operator= (const ParallelLoop&) = delete;

    /** Calls `body` once for every index below `count`, on the caller's thread and the helpers',
        in no given order, and returns when every call has returned. `body` must not throw.
        Loops from several threads take turns. */
    void run (std::size_t count, const std::function<void (std::size_t)>& body);

    /** A helper count for work that writes small files: one, none on a machine of two cores.
        More helpers mostly contended in the file system's locks and raised the CPU time. */
    static int helpersForFileWork();

    /** A helper count for work that only computes (reading and checking stored sounds): a
        quarter of the cores, at most three, so that the audio and the other clients keep theirs. */
    static int helpersForChecks();

    /** The helper threads running now, waiting for a loop or in one. */
    int runningHelpers() const;

private:
    /** Starts the helpers that are not running (those that ended when idle are joined first); call
        with `mutex` held. */
    void startHelpers();
    void helperLoop (std::size_t slot);
    /** Starts a loop of `body` on the helpers; call with the turn held. */
    void beginLoop (std::size_t iterations, const std::function<void (std::size_t)>& body);
    /** Runs iterations until none is left; true when this call ran the last one to finish. */
    bool runIterations();
    /** Runs the next iteration not yet begun, if any; false when there was none. */
    bool runNextIteration (std::unique_lock<std::mutex>& lock);

    const int numHelpers;
    const std::chrono::milliseconds idleLimit;
    std::vector<std::thread> helpers;
    std::mutex runMutex;

    mutable std::mutex mutex;
    /** Per helper: whether its thread runs (an idle one clears it as it ends). */
    std::vector<bool> running;
    std::condition_variable wake;
    std::condition_variable finished;
    const std::function<void (std::size_t)>* body = nullptr;
    std::size_t count = 0;
    std::size_t nextIndex = 0;
    std::size_t numDone = 0;
    std::uint64_t loopNumber = 0;
    bool stopping = false;
};
} // namespace Corvane
