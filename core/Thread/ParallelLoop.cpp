#include "Thread/ParallelLoop.h"

#include <algorithm>

namespace Corvane
{
ParallelLoop::ParallelLoop (int helperCount) : numHelpers (std::max (helperCount, 0)) {}

ParallelLoop::~ParallelLoop()
{
    {
        const std::lock_guard lock (mutex);
        stopping = true;
    }
    wake.notify_all();
    for (auto& helper : helpers)
        helper.join();
}

int ParallelLoop::helpersForFileWork()
{
    const auto cores = static_cast<int> (std::thread::hardware_concurrency());
    return std::clamp (cores / 2 - 1, 0, 1);
}

void ParallelLoop::startHelpers()
{
    helpers.reserve (static_cast<std::size_t> (numHelpers));
    for (int i = 0; i < numHelpers; ++i)
        helpers.emplace_back ([this] { helperLoop(); });
}

void ParallelLoop::beginLoop (std::size_t iterations, const std::function<void (std::size_t)>& loopBody)
{
    if (helpers.empty())
        startHelpers();
    {
        const std::lock_guard lock (mutex);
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

void ParallelLoop::helperLoop()
{
    std::uint64_t seen = 0;
    for (;;)
    {
        {
            std::unique_lock lock (mutex);
            wake.wait (lock, [&] { return stopping || loopNumber != seen; });
            if (stopping)
                return;
            seen = loopNumber;
        }
        if (runIterations())
            finished.notify_one();
    }
}
} // namespace Corvane
