#include "Performance/PerformancePool.h"

#include "Library/SoundLibrary.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/Performance.h"
#include "Performance/ProductBase.h"
#include "Pool/BackgroundLoader.h"

namespace Corvane
{
PerformancePool::PerformancePool (ProductContext& context, BackgroundLoader& loader, DynamicObjectPoolManager& manager)
    : DynamicObjectPoolBase ("Performances", context, loader, manager)
{
    SoundLibrary::getInstance()->addListener (this);
    if (auto* product = ProductBase::getInstance())
        setMaxObjects (product->getPerformancePoolLimit());
}

PerformancePool::~PerformancePool()
{
    if (auto* library = SoundLibrary::getInstanceIfCreated())
        library->removeListener (this);
}

PoolObject* PerformancePool::createObject() { return new Performance ("Pool Object", getContext()); }

bool PerformancePool::release (PoolObject* object, bool unload)
{
    const RecursiveSharedMutex::ScopedWriteLock treeLock (getContext().getObjectTreeLock());
    std::lock_guard lock (getMutex());
    const bool kept = isCurrent (object) && ! unload;
    auto* performance = kept ? dynamic_cast<Performance*> (object) : nullptr;
    const bool left = DynamicObjectPoolBase::release (object, unload);
    if (performance != nullptr && ! left && ! shuttingDown.load())
        performance->revertIfChanged();
    return left;
}

Performance* PerformancePool::acquirePerformance (std::int64_t rowId, std::int32_t mode)
{
    // The object-tree lock comes before the pool's own everywhere.
    const RecursiveSharedMutex::ScopedWriteLock lock (getContext().getObjectTreeLock());
    return dynamic_cast<Performance*> (acquire (rowId, mode, nullptr));
}

void PerformancePool::storedObjectChanged (SoundLibraryBase&, std::int64_t rowId, bool metadataOnly)
{
    if (! containsKey (rowId))
        return;
    auto* performance = acquirePerformance (rowId, BackgroundLoader::loadNow);
    if (performance == nullptr)
        return;
    performance->setDatabaseId (rowId);
    if (metadataOnly)
    {
        performance->refreshInfoFromDatabase (rowId);
        performance->notifyInfoChanged();
    }
    else
    {
        performance->setLoadStatus (PoolObject::notLoaded);
        getLoader().requestLoad (performance, BackgroundLoader::background);
    }
    performance->releaseUse();
}
} // namespace Corvane
