/*
 * Hands callables from any thread to one worker through a mutex-guarded deque and an auto-reset
 * event. Posting appends an entry and sets the event; the worker waits in waitForWork, then drains
 * with runOne or runFor. A blocked caller is released through the completion pointer in its entry,
 * which is set after the run or on discard.
 */
#include "Engine/TaskQueue.h"

#include "Thread/Thread.h"
#include "Thread/TimeCounters.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace Corvane
{
TaskQueue::TaskQueue (Owner& queueOwner)
    : owner (queueOwner)
{
}

TaskQueue::~TaskQueue()
{
    workEvent.set();
    const std::lock_guard<std::mutex> lock (mutex);
    // A caller still waiting must not block for ever on a task that will never run.
    for (auto& entry : tasks)
        if (entry.completion != nullptr)
            entry.completion->set();
    tasks.clear();
}

bool TaskQueue::post (Task task, bool allowInline)
{
    if (isStopping())
        return false;

    if (allowInline && ! owner.hasWorkerThread (*this))
    {
        task();
        return true;
    }

    {
        // The stopping flag is checked again under the mutex, so that no task slips in after
        // shutdown has discarded the queue.
        const std::lock_guard<std::mutex> lock (mutex);
        if (stopping)
            return false;
        tasks.push_back ({ std::move (task), nullptr });
    }
    workEvent.set();
    return true;
}

bool TaskQueue::postAndWait (Task task)
{
    if (isStopping())
        return false;

    // A worker waiting on its own queue would block for ever, since the task could only run on the
    // thread that waits.
    if (owner.isOnWorkerThread (*this) || ! owner.hasWorkerThread (*this))
    {
        task();
        return true;
    }

    // Lives on this stack while the entry points to it, so once the task is queued the function
    // must not return before the event is set.
    Poco::Event done (Poco::Event::EVENT_AUTORESET);
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (stopping)
            return false;
        tasks.push_back ({ std::move (task), &done });
    }
    workEvent.set();
    done.wait();
    return true;
}

bool TaskQueue::waitForWork (std::int32_t milliseconds)
{
    // Several posts can collapse into one wake-up of the auto-reset event, so leftover tasks are
    // found by count first. The event may also still be set from tasks already run, so true does
    // not promise a task.
    if (getNumQueued() > 0)
        return true;

    return workEvent.tryWait (std::max<std::int32_t> (milliseconds, 0));
}

void TaskQueue::signal()
{
    workEvent.set();
}

bool TaskQueue::takeFirst (Entry& entry)
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (tasks.empty())
        return false;
    entry = std::move (tasks.front());
    tasks.pop_front();
    return true;
}

bool TaskQueue::runOne()
{
    Entry entry;
    if (! takeFirst (entry))
        return false;

    // The caller waits until the task has run, also when it throws.
    struct Completion
    {
        Poco::Event* event;
        ~Completion()
        {
            if (event != nullptr)
                event->set();
        }
    } completion { entry.completion };

    entry.task();
    return true;
}

std::int32_t TaskQueue::runFor (std::int32_t cycles)
{
    const auto start = getTimeStampCounter();
    std::int64_t elapsed = 0;

    // The budget is checked only between tasks: with 1000 cycles and two tasks of 600 each, both
    // run and the answer is -200.
    while (elapsed < cycles && runOne())
        elapsed = static_cast<std::int64_t> (std::min<std::uint64_t> (getTimeStampCounter() - start, 0xFFFFFFFFu));

    return static_cast<std::int32_t> (std::max<std::int64_t> (cycles - elapsed, std::numeric_limits<std::int32_t>::min()));
}

void TaskQueue::shutdown (std::int32_t milliseconds)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }

    const auto start = std::chrono::steady_clock::now();
    // With the flag set the queue can only shrink. A task already taken is no longer counted, so
    // it may still be running when this returns.
    while (getNumQueued() > 0
           && std::chrono::steady_clock::now() - start < std::chrono::milliseconds (milliseconds))
        Thread::sleep (100);

    const std::lock_guard<std::mutex> lock (mutex);
    while (! tasks.empty())
    {
        if (auto* completion = tasks.back().completion)
            completion->set();
        tasks.pop_back();
    }
}

bool TaskQueue::isStopping() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return stopping;
}

std::size_t TaskQueue::getNumQueued() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return tasks.size();
}
} // namespace Corvane
