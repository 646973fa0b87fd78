#pragma once

#include "Pool/PoolObject.h"
#include "Thread/LockRank.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{
class BackgroundLoader;
class DynamicObjectPoolManager;
class ProductContext;

/** Keeps pool objects of one type by an int64 key, so that every user of a key shares one object
    that loads once in the background. Idle objects stay in memory, listed with the pool manager,
    until a full pool evicts them. The object-tree lock is always taken before the pool's own.

    The pool owns the objects it keeps under their keys. An object it gives up (its last use
    released when it is no longer its key's object or with unloading, a discard, an eviction, the
    pool's own end) goes to the background loader's `retire`, which destroys it once no queued
    job or running load holds it; the pool never deletes one itself. */
class DynamicObjectPoolBase
{
public:
    /** An empty pool named name, loading through loader and listing idle objects with manager. */
    DynamicObjectPoolBase (std::string name, ProductContext& context, BackgroundLoader& loader,
                           DynamicObjectPoolManager& manager);
    /** Under the object-tree lock: releases the pinned objects and unloads every object. */
    virtual ~DynamicObjectPoolBase();

    DynamicObjectPoolBase (const DynamicObjectPoolBase&) = delete;
    DynamicObjectPoolBase& operator= (const DynamicObjectPoolBase&) = delete;

    /** Hands back an object whose last use was released; true when it left the pool (retired to
        the loader: destroyed here when nothing else holds it). */
    virtual bool release (PoolObject* object, bool unload);
    /** Makes a new object of the pool's type; null when none can be made. */
    virtual PoolObject* createObject() = 0;

    /** The object for key, created and queued for loading in mode when missing; the caller owns
        one use of it. The listener, when given, watches it until it has loaded. */
    PoolObject* acquire (std::int64_t key, std::int32_t mode, PoolObject::LoadStatusListener* listener);
    /** Makes sure an object exists for key without taking a use. */
    void preload (std::int64_t key);
    /** Drops the object from the pool and retires it to the loader. */
    void discard (PoolObject* object);
    /** Drops the object from the pool and leaves its unloading to the loader thread. */
    void discardLater (PoolObject* object);
    /** Drops the object's key without marking it for discarding. */
    void forget (PoolObject* object);
    /** Whether the pool holds this very object under its key. */
    bool isCurrent (const PoolObject* object);
    /** Whether the pool holds an object under key. */
    bool containsKey (std::int64_t key);
    /** Moves the object from oldKey to newKey. An object that newKey held leaves the pool: an
        idle one is retired to the loader at once, one in use at its last release. A retired
        object takes no key. */
    void rekey (PoolObject* object, std::int64_t oldKey, std::int64_t newKey);
    /** Swaps a pinned object for another, moving the pool's use. */
    void replacePinned (PoolObject* oldObject, PoolObject* newObject);
    /** Puts replacement, made by `createObject` and kept by nobody, under the key of object in its
        place and retires object; false, with nothing changed, when object is no longer its key's
        or is used or watched. */
    bool replaceIdle (PoolObject* object, PoolObject* replacement);
    /** Keeps the object in use by the pool itself. */
    void pin (PoolObject* object);
    /** The object under key, or null. */
    PoolObject* find (std::int64_t key);
    /** Whether an acquire of key would load an object: none is there yet, or it is not loaded. */
    bool loadsOnAcquire (std::int64_t key);
    /** Counts a change of the stored rows that the pool was told of (under the object tree). */
    void noteChangeTold() noexcept { changesTold.fetch_add (1); }
    /** How many changes the pool was told of so far. */
    std::uint64_t getChangesTold() const noexcept { return changesTold.load(); }
    /** The objects held now. They are deleted only under the object-tree lock, so they stay
        valid while the caller holds it; the pool's mutex is not held on return. */
    std::vector<PoolObject*> getObjects();

    /** The pool's name. */
    const std::string& getName() const noexcept { return name; }
    /** The product context. */
    ProductContext& getContext() const noexcept { return context; }
    /** The background loader. */
    BackgroundLoader& getLoader() const noexcept { return loader; }
    /** The pool manager. */
    DynamicObjectPoolManager& getManager() const noexcept { return manager; }
    /** The pool's mutex. */
    RankedMutex<std::recursive_mutex>& getMutex() noexcept { return mutex; }
    /** Number of keys held. */
    std::size_t getNumObjects();
    /** Most objects kept before idle ones are evicted; 0 = no limit. */
    std::int32_t getMaxObjects() const noexcept { return maxObjects; }

protected:
    /** Sets the most objects kept; 0 = no limit. */
    void setMaxObjects (std::int32_t max) noexcept { maxObjects = max; }

private:
    PoolObject* createObjectForKey (std::int64_t key);

    const std::string name;
    ProductContext& context;
    BackgroundLoader& loader;
    DynamicObjectPoolManager& manager;
    std::map<std::int64_t, PoolObject*> objects;
    // After the tree lock and the library's write lock in the lock order (Thread/LockRank.h).
    RankedMutex<std::recursive_mutex> mutex { LockRank::pool, "pool lock" };
    std::int32_t maxObjects = 0;
    std::vector<PoolObject*> pinned;
    std::atomic<std::uint64_t> changesTold { 0 };
};
} // namespace Corvane
