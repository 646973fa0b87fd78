#include "Thread/ParallelLoop.h"

#include <algorithm>

namespace Corvane
{
ParallelLoop::ParallelLoop (int helperCount, std::chrono::milliseconds idle)
    : numHelpers (std::max (helperCount, 0)), idleLimit (idle), helpers (static_cast<std::size_t> (numHelpers)),
      running (static_cast<std::size_t> (numHelpers), false)
{
}

ParallelLoop::~ParallelLoop()
{
    {
        const std::lock_guard lock (mutex);
        stopping = true;
    }
    wake.notify_all();
    for (auto& helper : helpers)
        if (helper.joinable())
            helper.join();
}

int ParallelLoop::helpersForFileWork()
{
    const auto cores = static_cast<int> (std::thread::hardware_concurrency());
    return std::clamp (cores / 2 - 1, 0, 1);
}

int ParallelLoop::helpersForChecks()
{
    const auto cores = static_cast<int> (std::thread::hardware_concurrency());
    return std::clamp (cores / 4, 0, 3);
}

int ParallelLoop::runningHelpers() const
{
    const std::lock_guard lock (mutex);
    return static_cast<int> (std::count (running.begin(), running.end(), true));
}

void ParallelLoop::startHelpers()
{
    for (std::size_t slot = 0; slot < helpers.size(); ++slot)
    {
        if (running[slot])
            continue;
        // An idle helper that ended has let go of the mutex for good; only its return is left.
        if (helpers[slot].joinable())
            helpers[slot].join();
        helpers[slot] = std::thread ([this, slot] { helperLoop (slot); });
        running[slot] = true;
    }
}

void ParallelLoop::beginLoop (std::size_t iterations, const std::function<void (std::size_t)>& loopBody)
{
    {
        const std::lock_guard lock (mutex);
        startHelpers();
        body = &loopBody;
        count = iterations;
        nextIndex = 0;
        numDone = 0;
        ++loopNumber;
    }
    wake.notify_all();
}

void ParallelLoop::run (std::size_t iterations, const std::function<void (std::size_t)>& loopBody)
{
    if (iterations <= 1 || numHelpers == 0)
    {
        for (std::size_t i = 0; i < iterations; ++i)
            loopBody (i);
        return;
    }

    const std::lock_guard turn (runMutex);
    beginLoop (iterations, loopBody);
    runIterations();

    std::unique_lock lock (mutex);
    finished.wait (lock, [this] { return numDone == count; });
    body = nullptr;
}

bool ParallelLoop::runIterations()
{
    std::unique_lock lock (mutex);
    while (runNextIteration (lock))
        if (numDone == count)
            return true;
    return false;
}

bool ParallelLoop::runNextIteration (std::unique_lock<std::mutex>& lock)
{
    if (nextIndex >= count)
        return false;
    const auto index = nextIndex++;
    const auto* loopBody = body;
    lock.unlock();
    (*loopBody) (index);
    lock.lock();
    ++numDone;
    return true;
}

void ParallelLoop::helperLoop (std::size_t slot)
{
    std::unique_lock lock (mutex);
    // A helper started for a loop takes part in it.
    std::uint64_t seen = loopNumber - 1;
    for (;;)
    {
        if (! wake.wait_for (lock, idleLimit, [&] { return stopping || loopNumber != seen; }) || stopping)
        {
            running[slot] = false;
            return;
        }
        seen = loopNumber;
        lock.unlock();
        if (runIterations())
            finished.notify_one();
        lock.lock();
    }
}
} // namespace Corvane
