/*
 * Creates the process-wide map on first use and hands it out through an atomic pointer, so that
 * calls after creation take no lock.
 */
#include "Object/CurrentObjectMap.h"

#include <atomic>
#include <mutex>

namespace Corvane
{
namespace
{
std::atomic<CurrentObjectMap*> instance { nullptr };
bool beingCreated = false;

// Server objects are built on several threads during start-up, so creation is serialised.
std::recursive_mutex& creationMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}
} // namespace

CurrentObjectMap* CurrentObjectMap::getInstance()
{
    if (auto* existing = instance.load())
        return existing;

    const std::lock_guard<std::recursive_mutex> lock (creationMutex());

    // Another thread may have finished the map while this one waited for the mutex.
    if (auto* existing = instance.load())
        return existing;

    // The mutex is recursive, so a call made from inside the map's constructor gets here and
    // returns null instead of starting a second map.
    if (beingCreated)
        return nullptr;

    beingCreated = true;
    auto* created = new CurrentObjectMap();
    instance.store (created);
    beingCreated = false;
    return created;
}

CurrentObjectMap* CurrentObjectMap::getInstanceIfAlive() noexcept
{
    return instance.load();
}

CurrentObjectMap::~CurrentObjectMap()
{
    auto* self = this;
    instance.compare_exchange_strong (self, nullptr);
}
} // namespace Corvane
