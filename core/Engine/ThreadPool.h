#pragma once

#include "Engine/ThreadPoolJob.h"
#include "Thread/Thread.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{
class EditTransactionFifo;

/** One thread that polls its jobs in the order added, pausing when none had work. The thread
    runs while the pool has jobs. */
class ThreadPool : public Thread
{
public:
    /** A pool whose thread is not started. `secondPriority` is handed to the thread start;
        the idle pause is in microseconds and slept in whole milliseconds (below 1000: a yield).
        Jobs may queue object edits on `editFifo` (null: the thread gets no ring of its own). */
    ThreadPool (const std::string& name, std::int32_t priority, std::int32_t secondPriority,
                std::int32_t idlePauseMicroseconds, EditTransactionFifo* editFifo = nullptr);

    /** Stops the thread; the jobs are not deleted. */
    ~ThreadPool() override;

    /** Appends the job (not owned) and starts the thread when it is not running. */
    void addJob (ThreadPoolJob& job);

    /** Removes the job when present; the last removal stops the thread. */
    void removeJob (ThreadPoolJob& job);

    /** The number of jobs. */
    std::size_t getNumJobs() const;

    /** The polling loop. */
    void run() override;

private:
    const std::int32_t priority;
    const std::int32_t secondPriority;
    const std::int32_t idlePauseMicroseconds;
    EditTransactionFifo* editFifo;
    mutable std::mutex mutex;
    std::vector<ThreadPoolJob*> jobs;
};
} // namespace Corvane
