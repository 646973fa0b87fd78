#include "Library/PooledLoadReading.h"

#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Pool/DynamicObjectPoolBase.h"

namespace Corvane
{
PooledLoadReading::PooledLoadReading (DynamicObjectPoolBase* objectPool, std::int64_t key) : PooledLoadReading (objectPool, key, false) {}

PooledLoadReading::PooledLoadReading (DynamicObjectPoolBase* objectPool, std::int64_t key, bool always) : pool (objectPool)
{
    if (pool == nullptr || pool->getContext().getObjectTreeLock().isLockedByCurrentThread() || ! (always || pool->loadsOnAcquire (key)))
        return;
    // Counted before the rows are taken: a change told after this may be one they lack.
    changesTold = pool->getChangesTold();
    reading = SoundLibrary::readBeforeTheTree();
}

void PooledLoadReading::keepIfCurrent() noexcept
{
    if (reading != nullptr && pool->getChangesTold() != changesTold)
        reading.reset();
}
} // namespace Corvane
