#include "Pool/PoolObject.h"

#include "File/BinaryFileRead.h"
#include "Object/ProductContext.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPoolBase.h"
#include "Pool/DynamicObjectPoolManager.h"
#include "Thread/LockRank.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace Corvane
{
namespace
{
/** Serialises status changes against watch, process-wide. Recursive because a listener callback
    may watch another object. */
std::recursive_mutex& loadStatusMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

/** The calls into load-status listeners that are running, process-wide, so that a listener that
    stops listening can wait for the ones it can no longer prevent. */
struct ListenerCalls
{
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<std::pair<const PoolObject::LoadStatusListener*, std::thread::id>> running;

    static ListenerCalls& get()
    {
        static ListenerCalls calls;
        return calls;
    }
};

/** Marks a call into a listener as running from its construction (under the object's listener
    lock, while the listener is still listed) to its destruction. */
class ListenerCall
{
public:
    explicit ListenerCall (const PoolObject::LoadStatusListener* callee) : listener (callee)
    {
        auto& calls = ListenerCalls::get();
        const std::lock_guard lock (calls.mutex);
        calls.running.emplace_back (listener, std::this_thread::get_id());
    }

    ~ListenerCall()
    {
        auto& calls = ListenerCalls::get();
        {
            const std::lock_guard lock (calls.mutex);
            const auto entry = std::find (calls.running.begin(), calls.running.end(), std::make_pair (listener, std::this_thread::get_id()));
            if (entry != calls.running.end())
                calls.running.erase (entry);
        }
        calls.ended.notify_all();
    }

    ListenerCall (const ListenerCall&) = delete;
    ListenerCall& operator= (const ListenerCall&) = delete;

private:
    const PoolObject::LoadStatusListener* listener;
};

constexpr std::int64_t chunkSize = 8192;

std::atomic<std::int64_t> pooledObjects { 0 };
} // namespace

//==============================================================================
PoolObject::LoadStatusListener::~LoadStatusListener() { clearPending(); }

void PoolObject::LoadStatusListener::stopListening()
{
    clearPending();
    // No object lists this listener any more, so no new call starts; calls already running on
    // other threads may still be inside it.
    auto& calls = ListenerCalls::get();
    std::unique_lock lock (calls.mutex);
    const auto self = std::this_thread::get_id();
    calls.ended.wait (lock, [&] {
        return std::none_of (calls.running.begin(), calls.running.end(),
                             [&] (const auto& call) { return call.first == this && call.second != self; });
    });
}

void PoolObject::LoadStatusListener::loadFailed (PoolObject*, std::int32_t) {}

void PoolObject::LoadStatusListener::watch (PoolObject* object)
{
    std::lock_guard statusLock (loadStatusMutex());
    const auto status = object->getLoadStatus();
    if (status == loaded)
        return;
    if (status == notEnoughMemory || status == failed)
    {
        loadFailed (object, status);
        return;
    }
    Progress* item;
    std::int32_t total;
    bool restart;
    {
        std::lock_guard lock (mutex);
        if (std::find (pending.begin(), pending.end(), object) != pending.end())
            return;
        pending.push_back (object);
        object->addListener (this);
        totalWeight += object->getLoadWeight();
        item = progressItem;
        total = totalWeight;
        restart = pending.size() == 1;
    }
    // The progress item takes the object-tree lock: never under our mutex, which a loader holding
    // that lock may be waiting for here.
    if (item != nullptr)
        item->setTotal (total, restart);
}

void PoolObject::LoadStatusListener::clearPending()
{
    Progress* item;
    {
        std::lock_guard lock (mutex);
        while (! pending.empty())
        {
            pending.back()->removeListener (this);
            pending.pop_back();
        }
        totalWeight = 0;
        item = progressItem;
    }
    if (item != nullptr)
        item->setComplete();
}

void PoolObject::LoadStatusListener::resetPending()
{
    Progress* item;
    {
        std::lock_guard lock (mutex);
        pending.clear();
        totalWeight = 0;
        item = progressItem;
    }
    if (item != nullptr)
        item->setComplete();
}

void PoolObject::LoadStatusListener::statusChanged (PoolObject* object, std::int32_t status)
{
    bool nothingPending;
    Progress* item;
    {
        std::lock_guard lock (mutex);
        object->removeListener (this);
        pending.erase (std::remove (pending.begin(), pending.end(), object), pending.end());
        nothingPending = pending.empty();
        if (nothingPending)
            totalWeight = 0;
        item = progressItem;
    }
    if (nothingPending && item != nullptr)
        item->setComplete();
    if (status == notEnoughMemory || status == failed)
        loadFailed (object, status);
    if (nothingPending)
        loadingFinished();
}

void PoolObject::LoadStatusListener::forget (PoolObject* object)
{
    std::lock_guard lock (mutex);
    pending.erase (std::remove (pending.begin(), pending.end(), object), pending.end());
}

void PoolObject::LoadStatusListener::advanceProgress (std::int64_t steps)
{
    Progress* item;
    {
        std::lock_guard lock (mutex);
        item = progressItem;
    }
    if (item != nullptr)
        item->advance (steps);
}

void PoolObject::LoadStatusListener::setProgressItem (Progress* item)
{
    std::lock_guard lock (mutex);
    progressItem = item;
}

std::size_t PoolObject::LoadStatusListener::getNumPending() const
{
    std::lock_guard lock (mutex);
    return pending.size();
}

std::int32_t PoolObject::LoadStatusListener::getTotalWeight() const
{
    std::lock_guard lock (mutex);
    return totalWeight;
}

//==============================================================================
PoolObject::~PoolObject()
{
    // A retired object left the manager's list as it left its pool, which may be gone by now.
    if (pool != nullptr && ! isRetired())
        pool->getManager().remove (this);
    if (loaderHolds.load() > 0)
        if (auto* loader = holder.load())
            loader->eraseJob (this);
    // A load or an unload of it is still ahead on some thread, which would use freed memory.
    if (LockOrder::isChecked() && loaderHolds.load() > 0)
    {
        std::fprintf (stderr, "a pool object was destroyed while the background loader still held it\n");
        std::abort();
    }
    if (pooled)
        --pooledObjects;

    std::unique_lock lock (listenerMutex);
    for (std::size_t i = 0; i < listeners.size(); ++i)
    {
        if (auto* listener = listeners[i])
        {
            const ListenerCall call (listener);
            lock.unlock();
            listener->forget (this);
            lock.lock();
        }
    }
}

std::int64_t PoolObject::getNumPooledObjects() noexcept { return pooledObjects.load(); }

void PoolObject::notePooled() noexcept
{
    if (! std::exchange (pooled, true))
        ++pooledObjects;
}

std::string PoolObject::getPoolName() const { return pool != nullptr ? pool->getName() : std::string(); }

ProductContext* PoolObject::getPoolContext() const { return pool != nullptr ? &pool->getContext() : nullptr; }

void PoolObject::discard()
{
    if (pool != nullptr)
        pool->discard (this);
}

void PoolObject::unload() { delete this; }

void PoolObject::releaseUse (bool unloadWhenIdle)
{
    auto count = useCount.load();
    while (count > 0 && ! useCount.compare_exchange_weak (count, count - 1))
    {
    }
    if (count > 1 || pool == nullptr)
        return;

    // Uses are taken from the pool under the tree lock, so under it a count of 0 stays 0. Not
    // under the pool's own lock: the release may destroy this, which may wait for the engine.
    DynamicObjectPoolBase* owner = pool;
    RecursiveSharedMutex::ScopedWriteLock treeLock (owner->getContext().getObjectTreeLock());
    if (useCount.load() == 0)
        owner->release (this, unloadWhenIdle); // may delete this
}

void PoolObject::releaseIfNotNull (PoolObject* object)
{
    if (object != nullptr)
        object->releaseUse (false);
}

void PoolObject::setPoolKey (std::int64_t key)
{
    const auto old = poolKey;
    poolKey = key;
    if (pool != nullptr)
        pool->rekey (this, old, key);
}

bool PoolObject::isPoolCurrent() const { return pool != nullptr && pool->isCurrent (this); }

void PoolObject::setLoadStatus (std::int32_t status)
{
    {
        // A watcher checks the status and joins the listeners under this lock, so it either sees
        // the new status or is told below. The listeners are told outside it: they take other
        // locks (the tree lock for progress), which a watcher may hold while it waits here.
        std::lock_guard statusLock (loadStatusMutex());
        loadStatus.store (status);
    }
    if (status <= loading)
        return;

    std::unique_lock lock (listenerMutex);
    ++listenerDepth;
    for (std::size_t i = 0; i < listeners.size(); ++i)
    {
        if (auto* listener = listeners[i])
        {
            const ListenerCall call (listener);
            lock.unlock();
            listener->statusChanged (this, status);
            lock.lock();
        }
    }
    if (--listenerDepth == 0 && listenersNeedCompaction)
    {
        listeners.erase (std::remove (listeners.begin(), listeners.end(), nullptr), listeners.end());
        listenersNeedCompaction = false;
    }
}

void PoolObject::reportProgress (std::int64_t steps)
{
    std::unique_lock lock (listenerMutex);
    ++listenerDepth;
    for (std::size_t i = 0; i < listeners.size(); ++i)
    {
        if (auto* listener = listeners[i])
        {
            const ListenerCall call (listener);
            lock.unlock();
            listener->advanceProgress (steps);
            lock.lock();
        }
    }
    if (--listenerDepth == 0 && listenersNeedCompaction)
    {
        listeners.erase (std::remove (listeners.begin(), listeners.end(), nullptr), listeners.end());
        listenersNeedCompaction = false;
    }
}

bool PoolObject::readFileWithProgress (BinaryFileRead& file, void* destination, std::int64_t byteCount,
                                       const std::atomic<bool>* cancel)
{
    return readInChunks ([&file] (void* to, std::int64_t count) { return file.read (to, std::uint64_t (count)); },
                         destination, byteCount, [this] (std::int64_t steps) { reportProgress (steps); }, cancel);
}

bool PoolObject::readInChunks (const std::function<bool (void*, std::int64_t)>& read, void* destination,
                               std::int64_t byteCount, const std::function<void (std::int64_t)>& progress,
                               const std::atomic<bool>* cancel)
{
    auto* to = static_cast<char*> (destination);
    std::int64_t remaining = byteCount;
    bool whole = true;
    while (remaining > 0 && ! (cancel != nullptr && cancel->load()))
    {
        const auto count = std::min (remaining, chunkSize);
        if (! read (to, count))
        {
            whole = false;
            break;
        }
        to += count;
        remaining -= count;
        progress (count);
    }
    const bool cancelled = cancel != nullptr && cancel->load();
    if (cancelled && remaining > 0)
        progress (remaining);
    return whole && ! cancelled;
}

std::size_t PoolObject::getNumListeners() const
{
    std::lock_guard lock (listenerMutex);
    return std::size_t (std::count_if (listeners.begin(), listeners.end(), [] (auto* l) { return l != nullptr; }));
}

void PoolObject::addListener (LoadStatusListener* listener)
{
    std::lock_guard lock (listenerMutex);
    if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void PoolObject::removeListener (LoadStatusListener* listener)
{
    std::lock_guard lock (listenerMutex);
    auto it = std::find (listeners.begin(), listeners.end(), listener);
    if (it == listeners.end())
        return;
    if (listenerDepth > 0)
    {
        *it = nullptr;
        listenersNeedCompaction = true;
    }
    else
        listeners.erase (it);
}
} // namespace Corvane
