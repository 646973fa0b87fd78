/*
 * Keeps an intrusive doubly linked list threaded through the lru fields of the pool objects, so
 * listing and unlisting need no search and no allocation. Released objects join at the tail and
 * eviction starts at the head. The public methods that change the list hold the context's
 * object-tree write lock, and the private unlink relies on its caller holding it.
 */
#include "Pool/DynamicObjectPoolManager.h"

#include "Object/ProductContext.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPoolBase.h"
#include "Pool/PoolObject.h"

namespace Corvane
{
DynamicObjectPoolManager::DynamicObjectPoolManager (ProductContext& productContext, BackgroundLoader& backgroundLoader)
    : context (productContext), loader (backgroundLoader)
{
}

bool DynamicObjectPoolManager::isListed (const PoolObject* object) noexcept { return object->lruListed; }

void DynamicObjectPoolManager::unlink (PoolObject* object)
{
    // An object at an end of the list has no neighbour on that side, so head or tail takes the
    // link instead; unlinking the only entry leaves both null.
    if (! object->lruListed)
        return;
    (object->lruPrevious != nullptr ? object->lruPrevious->lruNext : head) = object->lruNext;
    (object->lruNext != nullptr ? object->lruNext->lruPrevious : tail) = object->lruPrevious;
    object->lruPrevious = object->lruNext = nullptr;
    object->lruListed = false;
}

void DynamicObjectPoolManager::touch (PoolObject* object)
{
    RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
    // Moves an already listed object to the tail instead of linking it twice.
    unlink (object);
    object->lruPrevious = tail;
    (tail != nullptr ? tail->lruNext : head) = object;
    tail = object;
    object->lruListed = true;
}

void DynamicObjectPoolManager::remove (PoolObject* object)
{
    RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
    unlink (object);
}

bool DynamicObjectPoolManager::evictOne (DynamicObjectPoolBase* pool, bool unloadLater)
{
    RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
    PoolObject* skip = loader.isLoaderThread() ? loader.getCurrent() : nullptr;
    for (PoolObject* object = head; object != nullptr; object = object->lruNext)
    {
        if (object == skip || (pool != nullptr && object->getPool() != pool))
            continue;
        // Unlinked first because the object may not outlive the discard; returning at once means
        // its lruNext is not read afterwards.
        unlink (object);
        if (unloadLater && pool != nullptr)
            pool->discardLater (object);
        else
            object->discard();
        return true;
    }
    return false;
}

void DynamicObjectPoolManager::evictAll()
{
    RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
    // Starts again from head each round, so no link is read from a discarded object.
    while (head != nullptr)
    {
        PoolObject* object = head;
        unlink (object);
        object->discard();
    }
}
} // namespace Corvane
