#include "Pool/DynamicObjectPoolBase.h"

#include "Object/ProductContext.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPoolManager.h"

#include <algorithm>

namespace Corvane
{
DynamicObjectPoolBase::DynamicObjectPoolBase (std::string poolName, ProductContext& productContext,
                                              BackgroundLoader& backgroundLoader, DynamicObjectPoolManager& poolManager)
    : name (std::move (poolName)), context (productContext), loader (backgroundLoader), manager (poolManager)
{
}

DynamicObjectPoolBase::~DynamicObjectPoolBase()
{
    RecursiveSharedMutex::ScopedWriteLock treeLock (context.getObjectTreeLock());
    for (auto* object : std::vector<PoolObject*> (pinned))
        object->releaseUse (true);
    pinned.clear();
    loader.unloadWaiting (*this);

    while (true)
    {
        PoolObject* object;
        {
            std::lock_guard lock (mutex);
            if (objects.empty())
                break;
            object = objects.begin()->second;
            objects.erase (objects.begin());
        }
        if (object == nullptr)
            continue;
        manager.remove (object);
        // The object may outlive the pool while its load is being cancelled.
        object->pool = nullptr;
        loader.retire (object);
    }
}

std::size_t DynamicObjectPoolBase::getNumObjects()
{
    std::lock_guard lock (mutex);
    return objects.size();
}

PoolObject* DynamicObjectPoolBase::createObjectForKey (std::int64_t key)
{
    // The caller may be a request that holds the engine's call queue, which the evicted
    // object's destruction waits for: the loader thread destroys it.
    if (maxObjects > 0 && objects.size() >= std::size_t (maxObjects))
        manager.evictOne (this, true);

    PoolObject* object = createObject();
    if (object == nullptr)
        return nullptr;
    object->poolKey = key;
    object->pool = this;
    object->notePooled();
    object->addedToPool();
    objects[key] = object;
    return object;
}

PoolObject* DynamicObjectPoolBase::acquire (std::int64_t key, std::int32_t mode, PoolObject::LoadStatusListener* listener)
{
    // The manager's lock is the object-tree lock: taken before the pool's own, as everywhere.
    RecursiveSharedMutex::ScopedWriteLock treeLock (context.getObjectTreeLock());
    PoolObject* object = nullptr;
    bool load = false;
    {
        std::lock_guard lock (mutex);
        auto it = objects.find (key);
        object = it != objects.end() ? it->second : nullptr;
        if (object == nullptr)
        {
            object = createObjectForKey (key);
            if (object == nullptr)
                return nullptr;
            load = mode != BackgroundLoader::neverLoad;
        }
        else
        {
            manager.remove (object);
            load = mode != BackgroundLoader::neverLoad && object->getLoadStatus() != PoolObject::loaded;
        }
    }
    // A load builds the object and waits for the engine: not under the pool's own lock, which is
    // after the synchronous call queue in the lock order. The tree lock keeps the object here.
    if (load)
        loader.requestLoad (object, mode);
    object->addUse();
    if (listener != nullptr && object->getLoadStatus() != PoolObject::loaded)
        listener->watch (object);
    return object;
}

void DynamicObjectPoolBase::preload (std::int64_t key)
{
    RecursiveSharedMutex::ScopedWriteLock treeLock (context.getObjectTreeLock());
    std::lock_guard lock (mutex);
    auto it = objects.find (key);
    PoolObject* object = it != objects.end() ? it->second : nullptr;
    if (object == nullptr)
    {
        object = createObjectForKey (key);
        if (object == nullptr)
            return;
        loader.requestLoad (object, BackgroundLoader::background);
    }
    if (object->getUseCount() == 0)
        manager.touch (object);
}

bool DynamicObjectPoolBase::release (PoolObject* object, bool unload)
{
    // Decided under the pool's lock, done after it: an object's destruction may wait for the
    // engine's call queue, which comes before the pool in the lock order. The tree lock keeps
    // the object and the pool's map as they were decided.
    RecursiveSharedMutex::ScopedWriteLock treeLock (context.getObjectTreeLock());
    bool current;
    {
        std::lock_guard lock (mutex);
        auto it = objects.find (object->poolKey);
        current = it != objects.end() && it->second == object;
    }
    if (current && ! unload)
    {
        manager.touch (object);
        return false;
    }
    // Another key's object (an import replaced its row, a save moved another object onto its
    // key) may still be queued or loading: the loader destroys it once it is done with it.
    discard (object);
    return true;
}

void DynamicObjectPoolBase::discard (PoolObject* object)
{
    {
        std::lock_guard lock (mutex);
        auto it = objects.find (object->poolKey);
        if (it != objects.end() && it->second == object)
            objects.erase (it);
    }
    manager.remove (object);
    loader.retire (object);
}

void DynamicObjectPoolBase::discardLater (PoolObject* object)
{
    {
        std::lock_guard lock (mutex);
        auto it = objects.find (object->poolKey);
        if (it != objects.end() && it->second == object)
            objects.erase (it);
    }
    manager.remove (object);
    loader.unloadLater (object);
}

void DynamicObjectPoolBase::forget (PoolObject* object)
{
    {
        std::lock_guard lock (mutex);
        auto it = objects.find (object->poolKey);
        if (it != objects.end() && it->second == object)
            objects.erase (it);
    }
    loader.cancelRequest (object, false);
}

bool DynamicObjectPoolBase::isCurrent (const PoolObject* object)
{
    std::lock_guard lock (mutex);
    auto it = objects.find (object->poolKey);
    return it != objects.end() && it->second == object;
}

bool DynamicObjectPoolBase::containsKey (std::int64_t key)
{
    std::lock_guard lock (mutex);
    return objects.count (key) != 0;
}

void DynamicObjectPoolBase::rekey (PoolObject* object, std::int64_t oldKey, std::int64_t newKey)
{
    // Under the tree lock no use of the displaced object is taken or given back meanwhile.
    RecursiveSharedMutex::ScopedWriteLock treeLock (context.getObjectTreeLock());
    PoolObject* displaced = nullptr;
    {
        std::lock_guard lock (mutex);
        if (auto it = objects.find (oldKey); it != objects.end() && it->second == object)
            objects.erase (it);
        // A given-up object saved meanwhile (its save waits for the disk holding no lock) is on
        // its way to destruction: under a key it would outlive itself there.
        if (object->isRetired())
            return;
        auto& entry = objects[newKey];
        if (entry != object)
            displaced = entry;
        entry = object;
    }
    // The key's former object is no longer its key's: one in use goes at its last release, an
    // idle one now, on the loader thread (the writer may hold what its destruction waits for).
    if (displaced != nullptr && displaced->getUseCount() == 0)
    {
        manager.remove (displaced);
        loader.unloadLater (displaced);
    }
}

void DynamicObjectPoolBase::replacePinned (PoolObject* oldObject, PoolObject* newObject)
{
    RecursiveSharedMutex::ScopedWriteLock treeLock (context.getObjectTreeLock());
    {
        std::lock_guard lock (mutex);
        auto it = std::find (pinned.begin(), pinned.end(), oldObject);
        if (it == pinned.end())
            return;
        *it = newObject;
        newObject->addUse();
    }
    // The pool's use of the old object may be its last: given back outside the pool's lock.
    oldObject->releaseUse (false);
}

bool DynamicObjectPoolBase::replaceIdle (PoolObject* object, PoolObject* replacement)
{
    // Under the tree lock nobody takes a use of object or watches it meanwhile.
    RecursiveSharedMutex::ScopedWriteLock treeLock (context.getObjectTreeLock());
    {
        std::lock_guard lock (mutex);
        auto it = objects.find (object->poolKey);
        if (it == objects.end() || it->second != object || object->isRetired() || object->getUseCount() != 0
            || object->getNumListeners() != 0)
            return false;
        replacement->poolKey = object->poolKey;
        replacement->pool = this;
        replacement->notePooled();
        it->second = replacement;
    }
    manager.remove (object);
    manager.touch (replacement);
    loader.retire (object);
    return true;
}

void DynamicObjectPoolBase::pin (PoolObject* object)
{
    std::lock_guard lock (mutex);
    pinned.push_back (object);
    object->addUse();
}

PoolObject* DynamicObjectPoolBase::find (std::int64_t key)
{
    std::lock_guard lock (mutex);
    auto it = objects.find (key);
    return it != objects.end() ? it->second : nullptr;
}

bool DynamicObjectPoolBase::loadsOnAcquire (std::int64_t key)
{
    // An object the map holds is not retired, so it is still there to be asked.
    std::lock_guard lock (mutex);
    auto it = objects.find (key);
    return it == objects.end() || it->second->getLoadStatus() != PoolObject::loaded;
}

std::vector<PoolObject*> DynamicObjectPoolBase::getObjects()
{
    std::lock_guard lock (mutex);
    std::vector<PoolObject*> held;
    for (const auto& [key, object] : objects)
        if (object != nullptr)
            held.push_back (object);
    return held;
}
} // namespace Corvane
