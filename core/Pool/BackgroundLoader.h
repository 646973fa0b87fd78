#pragma once

#include "Thread/LockRank.h"
#include "Thread/Thread.h"

#include <Poco/Event.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace Corvane
{
class DynamicObjectPoolBase;
class PoolObject;
class ProductContext;

/** The thread "Background Loader" of a product context: loads pool objects one after another
    from a queue of jobs, or on the caller's thread when asked to load now.

    The loader holds every object that it can reach: each queued job, each running load and each
    object waiting to be unloaded counts one hold on it (`getNumHeld`). An object that its pool
    gives up is retired here and unloaded (for a pooled object: destroyed) only once it has no
    hold left: at once when it has none, else by whoever ends its last load, after the load. No
    other thread destroys a pooled object. */
class BackgroundLoader : public Thread
{
public:
    /** Request modes. */
    enum Mode : std::int32_t
    {
        background = 0,        ///< queued at the back, or counted on the existing job
        backgroundAlways = 1,  ///< queued even when asked on the loader thread
        urgent = 2,            ///< queued at the front
        loadNow = 3,           ///< loaded on the calling thread with a cancel flag of its own
        neverLoad = 4          ///< acquire only
    };

    /** One queued load; it holds its object until it leaves the queue. */
    struct Job
    {
        PoolObject* object;        ///< what to load
        std::int32_t mode;         ///< mode of the request that queued it
        std::int32_t requestCount; ///< requests not yet cancelled
    };

    /** Starts the loader thread at once. */
    explicit BackgroundLoader (ProductContext& context);
    /** Stops the thread as stop does. */
    ~BackgroundLoader() override;

    /** Asks for the object to be loaded in the given mode. */
    void requestLoad (PoolObject* object, std::int32_t mode);
    /** Withdraws one request (all with force), or cancels the object's running load. An object
        whose discard was requested is unloaded here unless it is being loaded. */
    void cancelRequest (PoolObject* object, bool force);
    /** Cancels every request and waits (at most 800 ms) for a running load of the object to end. */
    void cancelAndWait (PoolObject* object);
    /** Waits (at most 800 ms) while the object is being loaded; false when it still is. */
    bool waitWhileLoading (PoolObject* object);
    /** Runs one step of the loader loop on the calling thread; false when the queue was empty. */
    bool loadNext();
    /** Cancels the running load, ends the thread and clears the queue. */
    void stop();

    /** Removes the object's job from the queue, if any. */
    void eraseJob (PoolObject* object);
    /** Drops the queued job of the object and unloads it under the object-tree lock. */
    void unloadObject (PoolObject* object);
    /** Takes an object that its pool gave up (or that outlives its pool): its job goes, a running
        load of it is cancelled, and it is unloaded under the object-tree lock once the loader
        holds it no more: here when nothing holds it, else after its load, on the thread that
        loaded it. Retiring it again does nothing; it is never queued again. */
    void retire (PoolObject* object);
    /** Retires the object like `retire`, but the loader thread unloads it ahead of any load
        (after its load when it is being loaded; here when the thread has ended): the thread that
        evicts it may hold what its destruction waits for. */
    void unloadLater (PoolObject* object);
    /** Unloads at once the objects of the pool still waiting for `unloadLater`. */
    void unloadWaiting (const DynamicObjectPoolBase& pool);
    /** Number of objects waiting for `unloadLater`. */
    std::size_t getNumWaitingUnloads() const;
    /** Number of holds on objects: queued jobs, running loads and objects waiting to be
        unloaded. 0 once the loader has stopped. */
    std::size_t getNumHeld() const;

    /** Called on the loader thread with each object it takes from the queue, before loading it
        (null: nothing). Tests widen the time between the two with it. */
    static void setLoadObserver (std::function<void (PoolObject&)> observer);

    /** Sets what frees memory after a failed urgent or immediate load: `releaser` runs through
        the synchronous call queue and answers whether anything was released (the sound-transition
        manager cutting its held performances); `reclaimer`, when given, runs on the loading thread
        after the retry delay and before the retry, and hands back what the release ended (their
        slots, which the manager's timer cannot free while the caller holds the object-tree lock). */
    void setMemoryReleaser (std::function<bool()> releaser, std::function<void()> reclaimer = nullptr);

    /** The object being loaded by the loader thread, else null. */
    PoolObject* getCurrent() const;
    /** A copy of the queue, front first. */
    std::deque<Job> getJobs() const;
    /** Whether the calling thread is the loader thread. */
    bool isLoaderThread() const;

    /** The thread body. */
    void run() override;

private:
    void loadObject (PoolObject* object, std::int32_t mode, std::atomic<bool>* cancel);
    std::int32_t loadCatching (PoolObject* object, std::atomic<bool>* cancel);
    std::deque<Job>::iterator findJob (PoolObject* object);
    void signal();
    bool unloadWaitingObjects();
    void retireObject (PoolObject* object, bool onLoaderThread);
    // Under queueMutex. hold takes one hold; letGo gives one back and answers whether the
    // object is retired and nothing holds it any more: the caller then unloads it, after the mutex.
    void hold (PoolObject* object);
    [[nodiscard]] bool letGo (PoolObject* object);

    ProductContext& context;
    Poco::Event wakeEvent { Poco::Event::EVENT_AUTORESET };
    // Ranked with the pools: it guards the queue and the holds alone and takes nothing while held.
    mutable RankedMutex<std::recursive_mutex> queueMutex { LockRank::pool, "background loader queue" };
    std::deque<Job> jobs;
    // Retired objects the loader thread unloads next; each holds its object.
    std::vector<PoolObject*> unloads;
    std::size_t held = 0;
    PoolObject* current = nullptr;
    std::atomic<bool> cancelCurrent { false };
    std::function<bool()> memoryReleaser;
    std::function<void()> memoryReclaimer;
};
} // namespace Corvane
