/*
 * Loads pool objects on a background thread or at once on the caller's thread, and unloads them
 * when nothing here needs them any more. Requests become jobs that run takes one by one through
 * loadNext into loadObject; objects given up with unloadLater wait in a second list, which run
 * empties before it starts another load. Both lists, the current object and the holds are guarded
 * by queueMutex. A hold is taken before an object is queued or loaded, and whoever gives back the
 * last hold of a retired object unloads it. That unloading takes the object-tree lock, so it has
 * to happen after queueMutex is released.
 */
#include "Pool/BackgroundLoader.h"

#include "Object/ProductContext.h"
#include "Pool/PoolObject.h"

#include <algorithm>
#include <exception>
#include <iostream>

namespace Corvane
{
namespace
{
// The polling loops give up after 40 steps of 20 ms, so about 800 ms, whether or not the load has
// ended.
constexpr int waitSteps = 40;
constexpr int waitStepMs = 20;
constexpr int memoryRetryDelayMs = 60;

// A function-local static exists from its first use, so an observer can be set before any loader
// is constructed.
std::mutex& loadObserverMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void (PoolObject&)>& loadObserver()
{
    static std::function<void (PoolObject&)> observer;
    return observer;
}
} // namespace

void BackgroundLoader::setLoadObserver (std::function<void (PoolObject&)> observer)
{
    std::lock_guard lock (loadObserverMutex());
    loadObserver() = std::move (observer);
}

BackgroundLoader::BackgroundLoader (ProductContext& productContext)
    : Thread ("Background Loader"), context (productContext)
{
    // Members are initialised before the body runs, so the new thread finds the queue and the
    // event ready.
    startThread (5, 2, -1);
}

// The thread has to end here, while the queue and event that run uses still exist; the base
// destructor would be too late.
BackgroundLoader::~BackgroundLoader() { stop(); }

// Both callbacks change under one lock, and loadObject copies both under the same lock, so it gets
// a matching pair.
void BackgroundLoader::setMemoryReleaser (std::function<bool()> releaser, std::function<void()> reclaimer)
{
    std::lock_guard lock (queueMutex);
    memoryReleaser = std::move (releaser);
    memoryReclaimer = std::move (reclaimer);
}

// The answer may be outdated as soon as the lock is released; the waiting loops compare the
// pointer and do not dereference it.
PoolObject* BackgroundLoader::getCurrent() const
{
    std::lock_guard lock (queueMutex);
    return current;
}

// The copied jobs take no holds, so their object pointers may outlive the objects.
std::deque<BackgroundLoader::Job> BackgroundLoader::getJobs() const
{
    std::lock_guard lock (queueMutex);
    return jobs;
}

bool BackgroundLoader::isLoaderThread() const { return getThreadId() == Thread::getCurrentThreadId(); }

// Call with queueMutex held and use the iterator before releasing it. An object has at most one
// job, so the first match is the one.
std::deque<BackgroundLoader::Job>::iterator BackgroundLoader::findJob (PoolObject* object)
{
    return std::find_if (jobs.begin(), jobs.end(), [object] (const Job& j) { return j.object == object; });
}

void BackgroundLoader::signal() { wakeEvent.set(); } // throws "cannot signal event" on failure

void BackgroundLoader::hold (PoolObject* object)
{
    object->holder.store (this);
    ++object->loaderHolds;
    ++held;
}

bool BackgroundLoader::letGo (PoolObject* object)
{
    --held;
    // The decrement comes first so that it happens for unretired objects too. With two holds on a
    // retired object, the first call leaves 1 and answers false, the second leaves 0 and answers
    // true.
    return --object->loaderHolds == 0 && object->isRetired();
}

void BackgroundLoader::requestLoad (PoolObject* object, std::int32_t mode)
{
    if (object == nullptr || ! isThreadRunning() || threadShouldExit() || mode == neverLoad
        || object->getLoadStatus() == PoolObject::loaded || object->isRetired())
        return;

    // A job queued from inside a load could not start until that load returned, so requests made
    // on the loader thread load in place, except with backgroundAlways.
    const bool onLoaderThread = mode != backgroundAlways && isLoaderThread();
    if (mode == loadNow || onLoaderThread)
    {
        std::int32_t status;
        {
            std::lock_guard lock (queueMutex);
            if (object->isRetired())
                return;
            status = object->getLoadStatus();
            // Testing the status and setting it to loading under one lock lets a single caller
            // start the load; others take the waiting paths below.
            if (status != PoolObject::loading)
            {
                // The load's hold; the job's goes with it.
                hold (object);
                object->setLoadStatus (PoolObject::loading);
                eraseJob (object);
            }
        }
        if (status != PoolObject::loading)
        {
            // A loadNow load gets its own flag, so cancelling the loader's current load does not
            // abort it. A load nested in the loader's own shares cancelCurrent and is cancelled
            // along with the outer one.
            if (mode == loadNow)
            {
                std::atomic<bool> ownCancel { false };
                loadObject (object, mode, &ownCancel);
            }
            else
                loadObject (object, mode, &cancelCurrent);
            return;
        }
        // A load that needs what this thread holds would only end once this wait gave up.
        if (mode == loadNow && ! onLoaderThread && object->loadWaitsForThisThread())
        {
            {
                std::lock_guard lock (queueMutex);
                if (object->isRetired() || object->getLoadStatus() != PoolObject::loading)
                    return;
                hold (object);
            }
            // The loader keeps the object as its current load: its own load finds it done.
            std::atomic<bool> ownCancel { false };
            loadObject (object, mode, &ownCancel);
            return;
        }
        // Another load is already running, so this waits for its result. The caller has to check
        // the status afterwards, since the wait can run out.
        for (int i = 0; i < waitSteps; ++i)
        {
            Thread::sleep (waitStepMs);
            if (object->getLoadStatus() != PoolObject::loading)
                break;
        }
        return;
    }

    {
        std::lock_guard lock (queueMutex);
        if (object->getLoadStatus() == PoolObject::loading || object->isRetired())
            return;
        auto job = findJob (object);
        // An urgent request moves an existing job to the front and keeps its count and hold: a job
        // with 2 requests comes back with 3. Other modes leave a queued job's place and mode alone
        // and just raise its count.
        if (mode == urgent)
        {
            std::int32_t count = 0;
            if (job != jobs.end())
            {
                count = job->requestCount;
                jobs.erase (job);
            }
            else
                hold (object);
            jobs.push_front ({ object, urgent, count + 1 });
        }
        else if (job == jobs.end())
        {
            hold (object);
            jobs.push_back ({ object, mode, 1 });
        }
        else
            ++job->requestCount;
    }
    signal();
}

void BackgroundLoader::cancelRequest (PoolObject* object, bool force)
{
    {
        std::lock_guard lock (queueMutex);
        if (object == current)
        {
            // The job left the queue when the load began, so there is no count to lower. A
            // requested discard stays set for loadObject to act on when the load ends.
            cancelCurrent = true;
            return;
        }
        auto job = findJob (object);
        // With 2 requests, the first unforced cancel leaves 1 and the job stays; the second
        // reaches 0 and removes it.
        if (job != jobs.end() && (--job->requestCount <= 0 || force))
        {
            jobs.erase (job);
            // Not retired: only a job of an object that still has its pool is in the queue.
            (void) letGo (object);
        }
    }
    if (object->isDiscardRequested())
    {
        object->setDiscardRequested (false);
        unloadObject (object);
    }
}

void BackgroundLoader::cancelAndWait (PoolObject* object)
{
    std::unique_lock lock (queueMutex);
    // Cleared before cancelRequest, which would otherwise unload the object, and so take the
    // object-tree lock, while queueMutex is still held here.
    object->setDiscardRequested (false);
    cancelRequest (object, true);
    if (current != object)
        return;
    // The loader needs this mutex to finish its load, so waiting with it held would block the very
    // end being waited for.
    lock.unlock();
    for (int i = 0; i < waitSteps && isThreadRunning(); ++i)
    {
        if (object->getLoadStatus() != PoolObject::loading || getCurrent() != object)
            break;
        Thread::sleep (waitStepMs);
    }
    // Cancels again in case a request was queued during the wait or the load outlasted it.
    cancelRequest (object, true);
}

bool BackgroundLoader::waitWhileLoading (PoolObject* object)
{
    if (! isThreadRunning() || object->getLoadStatus() != PoolObject::loading)
        return true;
    for (int i = 0; i < waitSteps && getCurrent() == object; ++i)
    {
        Thread::sleep (waitStepMs);
        if (object->getLoadStatus() != PoolObject::loading)
            return true;
    }
    return object->getLoadStatus() != PoolObject::loading;
}

// Drops the job whatever its request count. The mutex is recursive, so callers may already hold
// it.
void BackgroundLoader::eraseJob (PoolObject* object)
{
    std::lock_guard lock (queueMutex);
    auto job = findJob (object);
    if (job != jobs.end())
    {
        jobs.erase (job);
        (void) letGo (object); // a retired object has no job
    }
}

void BackgroundLoader::unloadObject (PoolObject* object)
{
    eraseJob (object);
    RecursiveSharedMutex::ScopedWriteLock treeLock (context.getObjectTreeLock());
    object->unload();
}

void BackgroundLoader::retire (PoolObject* object) { retireObject (object, false); }

void BackgroundLoader::unloadLater (PoolObject* object) { retireObject (object, true); }

void BackgroundLoader::retireObject (PoolObject* object, bool onLoaderThread)
{
    {
        std::lock_guard lock (queueMutex);
        if (object->isRetired())
            return;
        eraseJob (object);
        // Set under queueMutex, where requestLoad tests it again before taking a hold, so no new
        // load can begin from here on.
        object->retired.store (true);
        if (object == current)
            cancelCurrent = true;
        if (object->loaderHolds.load() > 0)
            return; // the end of its load unloads it
        // Once the thread is ending, nothing may come back to the waiting list, so the object is
        // then unloaded on this thread.
        if (onLoaderThread && isThreadRunning() && ! threadShouldExit())
        {
            hold (object);
            unloads.push_back (object);
            signal();
            return;
        }
    }
    unloadObject (object);
}

void BackgroundLoader::unloadWaiting (const DynamicObjectPoolBase& pool)
{
    std::vector<PoolObject*> owned;
    {
        std::lock_guard lock (queueMutex);
        // Moves this pool's objects to the end: a1, b1, a2 becomes b1, a1, a2 for pool a. They
        // leave the list in the same locked step that gives back their holds, so the loader thread
        // cannot take them as well.
        const auto others = std::stable_partition (unloads.begin(), unloads.end(), [&pool] (PoolObject* o) { return o->getPool() != &pool; });
        for (auto it = others; it != unloads.end(); ++it)
            if (letGo (*it))
                owned.push_back (*it);
        unloads.erase (others, unloads.end());
    }
    for (auto* object : owned)
        unloadObject (object);
}

std::size_t BackgroundLoader::getNumWaitingUnloads() const
{
    std::lock_guard lock (queueMutex);
    return unloads.size();
}

std::size_t BackgroundLoader::getNumHeld() const
{
    std::lock_guard lock (queueMutex);
    return held;
}

// Answers whether anything was waiting, which run uses to put unloads ahead of loads.
bool BackgroundLoader::unloadWaitingObjects()
{
    std::vector<PoolObject*> waiting;
    {
        std::lock_guard lock (queueMutex);
        for (auto* object : unloads)
            if (letGo (object))
                waiting.push_back (object);
        if (unloads.empty())
            return false;
        unloads.clear();
    }
    for (auto* object : waiting)
        unloadObject (object);
    return true;
}

void BackgroundLoader::stop()
{
    if (isThreadRunning())
    {
        cancelCurrent = true;
        signalThreadShouldExit();
        // Comes after the exit flag: a thread woken earlier could find the flag unset and go back
        // to sleep.
        signal();
        stopThread (-1);
    }
    {
        std::lock_guard lock (queueMutex);
        for (const auto& job : jobs)
            (void) letGo (job.object); // queued objects are not retired
        jobs.clear();
    }
    unloadWaitingObjects();
}

bool BackgroundLoader::loadNext()
{
    PoolObject* object;
    std::int32_t mode;
    {
        // The job's hold becomes the load's.
        std::lock_guard lock (queueMutex);
        if (jobs.empty())
            return false;
        object = jobs.front().object;
        mode = jobs.front().mode;
        jobs.pop_front();

        const auto status = object->getLoadStatus();
        // requestLoad tests for loaded before it takes the mutex, so a load ending in between can
        // leave a job with nothing to do. It still counts as a step.
        if (status == PoolObject::loading || status == PoolObject::loaded)
        {
            (void) letGo (object); // queued, so not retired
            return true;
        }
        if (status == PoolObject::notLoaded || status == PoolObject::notEnoughMemory || status == PoolObject::failed)
        {
            current = object;
            // Clears a cancel meant for an earlier load, which would otherwise abort this one.
            cancelCurrent = false;
            object->setLoadStatus (PoolObject::loading);
        }
    }

    std::function<void (PoolObject&)> observer;
    {
        std::lock_guard lock (loadObserverMutex());
        // Copied so that the observer runs without the mutex, which is not recursive: an observer
        // calling setLoadObserver would otherwise deadlock.
        observer = loadObserver();
    }
    if (observer)
        observer (*object);

    loadObject (object, mode, &cancelCurrent);

    std::lock_guard lock (queueMutex);
    // The object may be destroyed by now, so only its address is compared. Off the loader thread,
    // loadObject leaves current set and this clears it.
    if (current == object)
        current = nullptr;
    cancelCurrent = false;
    return true;
}

void BackgroundLoader::run()
{
    context.getEditTransactionFifo().createThreadLocalFifo();
    while (! threadShouldExit())
    {
        bool empty;
        {
            std::lock_guard lock (queueMutex);
            empty = jobs.empty() && unloads.empty();
        }
        // The event stays set until a wait consumes it, so a job queued after the check above
        // still wakes the thread.
        if (empty)
            wakeEvent.wait();
        else if (! unloadWaitingObjects())
            loadNext();
    }
}

// Any exception becomes failed, std::bad_alloc included; the memory retry in loadObject needs load
// to return notEnoughMemory.
std::int32_t BackgroundLoader::loadCatching (PoolObject* object, std::atomic<bool>* cancel)
{
    try
    {
        return object->load (cancel);
    }
    catch (const std::exception& e)
    {
        // One broken object must not stop every later load, nor keep its hold.
        std::cerr << "Background Loader: loading failed: " << e.what() << std::endl;
    }
    catch (...)
    {
        std::cerr << "Background Loader: loading failed" << std::endl;
    }
    return PoolObject::failed;
}

void BackgroundLoader::loadObject (PoolObject* object, std::int32_t mode, std::atomic<bool>* cancel)
{
    // The caller took the load's hold; it is given back at the end, and the object unloaded then
    // when it was retired meanwhile.
    auto status = loadCatching (object, cancel);
    bool cancelled = cancel->load();

    if (status == PoolObject::notEnoughMemory && (mode == urgent || mode == loadNow))
    {
        std::function<bool()> releaser;
        std::function<void()> reclaimer;
        {
            std::lock_guard lock (queueMutex);
            // Copied so that both run without queueMutex: the synchronous call queue comes before
            // the pool locks in the lock order.
            releaser = memoryReleaser;
            reclaimer = memoryReclaimer;
        }
        bool released = false;
        if (releaser)
            context.getSynchronousCallQueue().callAndWait ([&] { released = releaser(); });
        if (released)
        {
            Thread::sleep (memoryRetryDelayMs);
            if (reclaimer)
                reclaimer();
            // There is one retry; a second notEnoughMemory becomes the final status. The cancel
            // flag is read again because it may have been set during the delay.
            status = loadCatching (object, cancel);
            cancelled = cancel->load();
        }
    }

    {
        std::lock_guard lock (queueMutex);
        // Only the loader's own load ends its current one: a thread that took a load over
        // leaves the loader's load of it to end it.
        if (current == object && isLoaderThread())
            current = nullptr;
        if (object->isRetired())
        {
            if (! letGo (object))
                return; // another load of it unloads it
        }
        else
        {
            (void) letGo (object);
            // A discard that came after the load ended still unloads it: the pool no longer has it.
            const bool discarded = object->isDiscardRequested() && (cancelled || cancel->load());
            if (! discarded)
            {
                // A cancel seen right after the load outranks its result, even loaded. One
                // arriving later matters here only together with a discard.
                object->setLoadStatus (cancelled ? std::int32_t (PoolObject::cancelled) : status);
                return;
            }
        }
    }
    unloadObject (object);
}
} // namespace Corvane
