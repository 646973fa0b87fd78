/*
 * Tests how queued tasks are run, waited for and given up, and how a thread pool runs its jobs.
 * The queue asks its owner whether a worker exists and whether the caller is on it, and those two
 * answers decide between running a task in place and leaving it for the worker. A test that never
 * starts the worker works the queue off on its own thread. Shared counters are atomic, or are read
 * only after a waiting call has returned.
 */
#include "Engine/TaskQueue.h"
#include "Engine/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace Corvane
{
namespace
{
using namespace std::chrono_literals;

// A queue with a worker thread of its own, started on demand, that works the queue off the
// way the engine's background-task thread does.
class QueueWithWorker : public TaskQueue::Owner
{
public:
    // Joins before the members go, since destroying a std::thread that is still joinable
    // terminates the program.
    ~QueueWithWorker() override { stopWorker(); }

    bool hasWorkerThread (const TaskQueue&) const override { return worker.joinable(); }
    bool isOnWorkerThread (const TaskQueue&) const override { return std::this_thread::get_id() == workerId.load(); }

    void startWorker()
    {
        worker = std::thread ([this] {
            // Stored by the thread itself before it takes any task, so even the first task is
            // recognised as running on the worker.
            workerId.store (std::this_thread::get_id());
            while (! stop.load())
                if (queue.waitForWork (1000))
                    queue.runOne();
        });
        while (workerId.load() == std::thread::id())
            std::this_thread::yield();
    }

    void stopWorker()
    {
        if (! worker.joinable())
            return;
        // The flag is set before the signal, so a worker woken by it sees the flag and leaves. It
        // is never cleared: an owner whose worker was stopped cannot run another one.
        stop.store (true);
        queue.signal();
        worker.join();
    }

    TaskQueue queue { *this };
    std::thread worker;
    std::atomic<std::thread::id> workerId {};
    std::atomic<bool> stop { false };
};

class CountingJob : public ThreadPoolJob
{
public:
    bool runJob() override
    {
        ++runs;
        // False does not take the job out of the pool; the pool test relies on ten runs after
        // adding a job once.
        return false;
    }
    std::atomic<int> runs { 0 };
};
} // namespace

TEST (TaskQueue, WithoutAWorkerInlineTasksRunAtOnceAndOthersWait)
{
    QueueWithWorker owner;
    int ran = 0;

    EXPECT_TRUE (owner.queue.post ([&] { ++ran; }, true));
    EXPECT_EQ (ran, 1);

    EXPECT_TRUE (owner.queue.post ([&] { ran += 10; }, false));
    EXPECT_EQ (ran, 1);
    EXPECT_TRUE (owner.queue.waitForWork (0)); // true at once while a task is queued

    // Runs ahead of the task still queued: 1 + 100 = 101. The queued one then brings it to 111, so
    // the sum shows which tasks have run.
    EXPECT_TRUE (owner.queue.postAndWait ([&] { ran += 100; })); // no worker: runs here
    EXPECT_EQ (ran, 101);

    EXPECT_TRUE (owner.queue.runOne());
    EXPECT_EQ (ran, 111);
    EXPECT_FALSE (owner.queue.runOne());
}

TEST (TaskQueue, TasksRunOnTheWorkerInOrderAndPostAndWaitFromTheWorkerRunsInline)
{
    QueueWithWorker owner;
    owner.startWorker();

    std::vector<int> order;
    // The tasks may run inline, but with a worker present they go to it in the order posted.
    for (int i = 0; i < 5; ++i)
        owner.queue.post ([&order, i] { order.push_back (i); }, true);

    bool nestedRanOnWorker = false;
    EXPECT_TRUE (owner.queue.postAndWait ([&] {
        // Waiting here for the worker would block the worker on itself, so the inner task has to
        // run in place.
        owner.queue.postAndWait ([&] { nestedRanOnWorker = owner.isOnWorkerThread (owner.queue); });
    }));

    EXPECT_EQ (order, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_TRUE (nestedRanOnWorker);
}

TEST (TaskQueue, ShutdownReleasesEveryWaitingCallerAndLaterPostsFail)
{
    QueueWithWorker owner;
    owner.startWorker();

    std::atomic<bool> release { false };
    // Keeps the worker busy, so that what the waiters post stays in the queue.
    owner.queue.post ([&] {
        while (! release.load())
            std::this_thread::sleep_for (1ms);
    }, false);

    std::atomic<int> waitersBack { 0 }, tasksRun { 0 };
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back ([&] {
            owner.queue.postAndWait ([&] { ++tasksRun; });
            ++waitersBack;
        });

    while (owner.queue.getNumQueued() < 3)
        std::this_thread::sleep_for (1ms);

    owner.queue.shutdown (150); // the blocking task keeps the queue full past the time
    // A caller that shutdown failed to release would make this join hang.
    for (auto& waiter : waiters)
        waiter.join();

    EXPECT_EQ (waitersBack.load(), 3);
    EXPECT_EQ (tasksRun.load(), 0);
    EXPECT_EQ (owner.queue.getNumQueued(), 0u);

    bool ran = false;
    EXPECT_FALSE (owner.queue.post ([&] { ran = true; }, true));
    EXPECT_FALSE (owner.queue.postAndWait ([&] { ran = true; }));
    EXPECT_FALSE (ran);
    // Lets the blocking task end; otherwise the owner's destructor would wait for the worker
    // forever.
    release.store (true);
}

TEST (TaskQueue, RunForStopsWhenTheCyclesAreSpentAndAnEmptyQueueKeepsThemAll)
{
    QueueWithWorker owner;
    EXPECT_EQ (owner.queue.runFor (5000), 5000);

    int ran = 0;
    // With no worker the tasks stay queued until runFor takes them on this thread. Sleeping 2 ms
    // makes each cost far more than one cycle, and the overspending comes back as a negative
    // remainder.
    for (int i = 0; i < 3; ++i)
        owner.queue.post ([&] { ++ran; std::this_thread::sleep_for (2ms); }, false);

    // A budget of one cycle is spent by the first task.
    EXPECT_LT (owner.queue.runFor (1), 0);
    EXPECT_EQ (ran, 1);
    EXPECT_EQ (owner.queue.getNumQueued(), 2u);
}

TEST (ThreadPool, RunsWhileItHasJobsAndIgnoresUnknownJobs)
{
    ThreadPool pool ("High Priority", 6, 3, 500);
    CountingJob first, second, stranger;
    EXPECT_FALSE (pool.isThreadRunning());

    pool.addJob (first);
    pool.addJob (second);
    EXPECT_TRUE (pool.isThreadRunning());
    while (second.runs.load() < 10)
        std::this_thread::yield();

    pool.removeJob (stranger);
    EXPECT_EQ (pool.getNumJobs(), 2u);

    pool.removeJob (first);
    EXPECT_TRUE (pool.isThreadRunning());
    pool.removeJob (second);
    EXPECT_FALSE (pool.isThreadRunning());

    // Read after the removal. Five milliseconds would be enough for further runs if the job were
    // still being called.
    const auto runs = second.runs.load();
    std::this_thread::sleep_for (5ms);
    EXPECT_EQ (second.runs.load(), runs);
}
} // namespace Corvane
