#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{
class BackgroundLoader;
class BinaryFileRead;
class DynamicObjectPoolBase;
class DynamicObjectPoolManager;
class ProductContext;

/** An object whose data is expensive to bring into memory. A dynamic object pool creates it and
    shares it by use count; the background loader loads it; load-status listeners are told when
    its load has ended.

    A pooled object belongs to its pool while the pool keeps it under its key; a user holds it by
    a use, the background loader by a hold (a queued job, a running load). Once its pool gives it
    up (a release of an object that is no longer the key's, a discard, an eviction, the pool's
    end) it is retired to the loader, which destroys it when it holds it no more; nobody else
    deletes it. */
class PoolObject
{
public:
    /** Load status values. */
    enum LoadStatus : std::int32_t
    {
        notLoaded = 0,
        loading = 1,
        loaded = 2,
        notEnoughMemory = 3,
        failed = 4,
        cancelled = 5
    };

    /** Anything that waits for pool objects: sees a progress percentage and hears when everything
        it waits for has loaded or when something failed. The base destructor stops watching every
        object still pending, so a destroyed listener is never called. */
    class LoadStatusListener
    {
    public:
        /** What shows the percentage of the watched load. */
        class Progress
        {
        public:
            virtual ~Progress() = default;
            /** Sets the total number of steps; restart starts the done count again. */
            virtual void setTotal (std::int32_t total, bool restart) = 0;
            /** Adds steps to the done count. */
            virtual void advance (std::int64_t steps) = 0;
            /** Shows the load as complete (100 percent, change type 2). */
            virtual void setComplete() = 0;
        };

        LoadStatusListener() = default;
        /** Stops watching every object still pending. */
        virtual ~LoadStatusListener();

        LoadStatusListener (const LoadStatusListener&) = delete;
        LoadStatusListener& operator= (const LoadStatusListener&) = delete;

        /** Called when nothing is pending any more. */
        virtual void loadingFinished() {}
        /** Called when a watched object ended with status 3 or 4. */
        virtual void loadFailed (PoolObject* object, std::int32_t status);
        /** Starts waiting for an object: at once reports a failed one, ignores a loaded one. */
        virtual void watch (PoolObject* object);

        /** Stops watching every pending object (leaving their listener lists) and completes the progress. */
        void clearPending();
        /** Stops watching like `clearPending`, then waits until no other thread is still calling
            into this listener. A subclass calls it first in its destructor, so that no call reaches
            it half destroyed; its callbacks must not wait for a lock the destroying thread holds. */
        void stopListening();
        /** Forgets every pending object without touching their listener lists. */
        void resetPending();
        /** Handles the end of a watched object's load. */
        void statusChanged (PoolObject* object, std::int32_t status);
        /** Erases the object from the pending list. */
        void forget (PoolObject* object);
        /** Forwards progress steps to the progress item. */
        void advanceProgress (std::int64_t steps);

        /** Sets what shows the progress (null: nothing). */
        void setProgressItem (Progress* item);
        /** Number of objects still pending. */
        std::size_t getNumPending() const;
        /** Sum of the load weights watched since the pending list was last empty. */
        std::int32_t getTotalWeight() const;

    private:
        friend class PoolObject;
        mutable std::mutex mutex;
        Progress* progressItem = nullptr;
        std::vector<PoolObject*> pending;
        std::int32_t totalWeight = 0;
    };

    PoolObject() = default;
    /** Unlists the object from the pool manager, drops any queued load job and leaves the pending
        lists of its listeners. A subclass that may be loading cancels and waits in its own destructor. */
    virtual ~PoolObject();

    PoolObject (const PoolObject&) = delete;
    PoolObject& operator= (const PoolObject&) = delete;

    /** Hook after the pool created the object. */
    virtual void addedToPool() {}
    /** The owning pool's name; empty without a pool. */
    virtual std::string getPoolName() const;
    /** The owning pool's product context; null without a pool. */
    virtual ProductContext* getPoolContext() const;
    /** Asks the pool to discard this object. */
    virtual void discard();
    /** Loads the data, polling *cancel; answers the new status. */
    virtual std::int32_t load (const std::atomic<bool>* cancel) = 0;
    /** Weight of this object in a listener's progress. */
    virtual std::int32_t getLoadWeight() { return 0; }
    /** Drops the data; by default deletes the object. */
    virtual void unload();
    /** True when a load that the background loader has begun cannot go on while the calling
        thread waits for it (it holds what the load needs): that thread then loads the object
        itself, and the loader's load finds it done. False by default. */
    virtual bool loadWaitsForThisThread() const { return false; }

    /** Gives back one use; the last one hands the object back to its pool. */
    void releaseUse (bool unload);
    /** releaseUse (false) on a possibly null object. */
    static void releaseIfNotNull (PoolObject* object);
    /** Moves the object to a new key in its pool. */
    void setPoolKey (std::int64_t key);
    /** Whether the pool still holds this object under its key. */
    bool isPoolCurrent() const;
    /** Stores the status and, when the load has ended (status above 1), tells the listeners. */
    void setLoadStatus (std::int32_t status);
    /** Advances the progress of every listener. */
    void reportProgress (std::int64_t steps);
    /** Reads byteCount bytes of the file in chunks, reporting progress; false when short or cancelled. */
    bool readFileWithProgress (BinaryFileRead& file, void* destination, std::int64_t byteCount,
                               const std::atomic<bool>* cancel);

    /** Reads in chunks of at most 8192 bytes with read (true when the chunk came whole), calling progress after each full chunk and
        with the rest when cancelled; true only when every chunk was whole and no cancel was seen. */
    static bool readInChunks (const std::function<bool (void*, std::int64_t)>& read, void* destination,
                              std::int64_t byteCount, const std::function<void (std::int64_t)>& progress,
                              const std::atomic<bool>* cancel);

    /** The current load status. */
    std::int32_t getLoadStatus() const noexcept { return loadStatus.load(); }
    /** The number of users. */
    std::int32_t getUseCount() const noexcept { return useCount.load(); }
    /** Adds one user. */
    void addUse() noexcept { ++useCount; }
    /** The owning pool, null until the pool creates the object. */
    DynamicObjectPoolBase* getPool() const noexcept { return pool; }
    /** The key in the pool's map. */
    std::int64_t getPoolKey() const noexcept { return poolKey; }
    /** Whether the pool discarded the object and the next cancellation point unloads it. */
    bool isDiscardRequested() const noexcept { return discardRequested.load(); }
    /** Sets or clears the discard request. */
    void setDiscardRequested (bool requested) noexcept { discardRequested.store (requested); }
    /** Number of listeners in the listener list. */
    std::size_t getNumListeners() const;
    /** Whether its pool gave it up: the background loader unloads it once it holds it no more. */
    bool isRetired() const noexcept { return retired.load(); }
    /** The background loader's holds on it: its queued job, running loads, a waiting unload. */
    std::int32_t getNumLoaderHolds() const noexcept { return loaderHolds.load(); }
    /** Objects made by pools that are alive in the process: none once every pool has gone and
        the loader has unloaded what they gave up. */
    static std::int64_t getNumPooledObjects() noexcept;

private:
    friend class BackgroundLoader;
    friend class DynamicObjectPoolBase;
    friend class DynamicObjectPoolManager;
    friend class LoadStatusListener;

    void addListener (LoadStatusListener* listener);
    void removeListener (LoadStatusListener* listener);
    void notePooled() noexcept;

    DynamicObjectPoolBase* pool = nullptr;
    std::int64_t poolKey = -1;
    std::atomic<std::int32_t> useCount { 0 };
    std::atomic<std::int32_t> loadStatus { notLoaded };
    std::atomic<bool> discardRequested { false };
    // Kept by the loader under its queue's lock.
    std::atomic<std::int32_t> loaderHolds { 0 };
    std::atomic<BackgroundLoader*> holder { nullptr };
    std::atomic<bool> retired { false };
    bool pooled = false;

    // Listener list: entries are nulled while the list is being iterated and erased afterwards.
    mutable std::mutex listenerMutex;
    std::vector<LoadStatusListener*> listeners;
    int listenerDepth = 0;
    bool listenersNeedCompaction = false;

    PoolObject* lruPrevious = nullptr;
    PoolObject* lruNext = nullptr;
    bool lruListed = false;
};
} // namespace Corvane
