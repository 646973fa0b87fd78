#pragma once

namespace Corvane
{
class BackgroundLoader;
class DynamicObjectPoolBase;
class PoolObject;
class ProductContext;

/** The list of idle pool objects (use count 0) of a product context, least recently released
    first, from which full pools evict. */
class DynamicObjectPoolManager
{
public:
    /** An empty list; loader tells which object is being loaded. */
    DynamicObjectPoolManager (ProductContext& context, BackgroundLoader& loader);

    DynamicObjectPoolManager (const DynamicObjectPoolManager&) = delete;
    DynamicObjectPoolManager& operator= (const DynamicObjectPoolManager&) = delete;

    /** Lists the object as the most recently released one. */
    void touch (PoolObject* object);
    /** Unlists the object (nothing when it is not listed). */
    void remove (PoolObject* object);
    /** Discards the least recently released object of the pool (any pool when null), skipping the
        object being loaded when called on the loader thread; false when none was found. With
        `unloadLater` (a pool given) the object leaves the pool at once and the loader thread
        unloads it. */
    bool evictOne (DynamicObjectPoolBase* pool, bool unloadLater = false);
    /** Discards every listed object, least recently released first. */
    void evictAll();

    /** The least recently released listed object, or null. */
    PoolObject* getOldest() const noexcept { return head; }
    /** Whether the object is listed. */
    static bool isListed (const PoolObject* object) noexcept;

private:
    void unlink (PoolObject* object);

    ProductContext& context;
    BackgroundLoader& loader;
    PoolObject* head = nullptr;
    PoolObject* tail = nullptr;
};
} // namespace Corvane
