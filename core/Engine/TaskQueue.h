#pragma once

#include <Poco/Event.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace Corvane
{
/** Carries work from any thread to one worker thread. A caller may wait for its task; a task
    runs at once on the calling thread when no worker exists (or the caller is the worker).
    Once shut down it accepts nothing more. */
class TaskQueue
{
public:
    /** A task: no arguments, no result. */
    using Task = std::function<void()>;

    /** The object that owns the queue and knows its worker thread. */
    class Owner
    {
    public:
        /** Nothing to release. */
        virtual ~Owner() = default;
        /** True while the worker thread exists. */
        virtual bool hasWorkerThread (const TaskQueue& queue) const = 0;
        /** True when called on the worker thread. */
        virtual bool isOnWorkerThread (const TaskQueue& queue) const = 0;
    };

    /** An empty queue that accepts tasks. */
    explicit TaskQueue (Owner& owner);

    /** Wakes a waiting worker and destroys the tasks still queued without calling them. */
    virtual ~TaskQueue();

    TaskQueue (const TaskQueue&) = delete;
    TaskQueue& operator= (const TaskQueue&) = delete;

    /** Queues the task for the worker; with `allowInline` and no worker it runs here at once.
        False once shut down. */
    bool post (Task task, bool allowInline);

    /** Runs the task on the worker and returns once it has run (or was discarded at shutdown);
        runs it here at once on the worker or without one. False once shut down. */
    bool postAndWait (Task task);

    /** True at once while a task waits; otherwise waits up to the time for a new task. */
    bool waitForWork (std::int32_t milliseconds);

    /** Wakes a waiting worker. */
    void signal();

    /** Runs the first queued task; false when none waits. */
    bool runOne();

    /** Runs queued tasks until none is left or the time-stamp counter has advanced by the
        cycles; answers the cycles left (not below the smallest int32). */
    std::int32_t runFor (std::int32_t cycles);

    /** Refuses new tasks, waits up to the time for the queue to empty, then discards what is
        left, releasing every caller still waiting. */
    void shutdown (std::int32_t milliseconds);

    /** True once `shutdown` has begun. */
    bool isStopping() const;

    /** The number of tasks waiting. */
    std::size_t getNumQueued() const;

private:
    struct Entry
    {
        Task task;
        Poco::Event* completion = nullptr; // the waiting caller's, not owned
    };

    bool takeFirst (Entry& entry);

    Owner& owner;
    mutable std::mutex mutex;
    std::deque<Entry> tasks;
    Poco::Event workEvent { Poco::Event::EVENT_AUTORESET };
    bool stopping = false;
};
} // namespace Corvane
