/*
 * Runs a shared list of jobs in turn on one thread, started when a job is added and stopped when
 * the last is removed. Each pass of run calls the jobs under the mutex that also guards the list,
 * so a job must not add or remove jobs from within runJob.
 */
#include "Engine/ThreadPool.h"

#include "Object/EditTransactionFifo.h"

#include <algorithm>
#include <exception>
#include <iostream>

namespace Corvane
{
namespace
{
constexpr std::int32_t stopTimeoutMs = 5000;
} // namespace

ThreadPool::ThreadPool (const std::string& name, std::int32_t threadPriority, std::int32_t secondValue,
                        std::int32_t idlePause, EditTransactionFifo* fifo)
    : Thread (name), priority (threadPriority), secondPriority (secondValue), idlePauseMicroseconds (idlePause),
      editFifo (fifo)
{
}

ThreadPool::~ThreadPool()
{
    stopThread (stopTimeoutMs);
}

void ThreadPool::addJob (ThreadPoolJob& job)
{
    bool startNeeded = false;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // The pointer is not owned, so the job must outlive its place in the list. Added twice, it
        // runs twice per pass and needs two removals.
        jobs.push_back (&job);
        startNeeded = ! isThreadRunning();
    }

    if (startNeeded)
        startThread (priority, secondPriority);
}

void ThreadPool::removeJob (ThreadPoolJob& job)
{
    bool nowEmpty = false;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto found = std::find (jobs.begin(), jobs.end(), &job);
        if (found == jobs.end())
            return;
        jobs.erase (found);
        nowEmpty = jobs.empty();
    }

    // Stopping happens outside the lock, because run needs the mutex to finish its pass and see
    // the exit request.
    if (nowEmpty)
        stopThread (stopTimeoutMs);
}

std::size_t ThreadPool::getNumJobs() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return jobs.size();
}

void ThreadPool::run()
{
    if (editFifo != nullptr)
        editFifo->createThreadLocalFifo();

    try
    {
        while (! threadShouldExit())
        {
            bool worked = false;
            {
                const std::lock_guard<std::mutex> lock (mutex);
                // runJob stands left of the || so that later jobs are still called once one has
                // worked.
                for (auto* job : jobs)
                    worked = job->runJob() || worked;
            }

            if (! worked)
                Thread::sleepMicroseconds (idlePauseMicroseconds);
        }
    }
    catch (const std::exception& error)
    {
        std::cerr << getThreadName() << ": a job failed, the pool stops: " << error.what() << '\n';
    }
}
} // namespace Corvane
