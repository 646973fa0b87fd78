/*
 * Publishes the registry singleton through an atomic pointer, so callers can reach it without
 * creating it.
 */
#include "Parameter/ParameterDescriptorMap.h"

#include <atomic>

namespace Corvane
{
namespace
{
std::atomic<ParameterDescriptorMap*> aliveInstance { nullptr };
}

ParameterDescriptorMap::ParameterDescriptorMap()
{
    aliveInstance.store (this);
}

ParameterDescriptorMap::~ParameterDescriptorMap()
{
    // The exchange needs its expected value in a modifiable variable; it clears the pointer only
    // while that still names this object.
    ParameterDescriptorMap* self = this;
    aliveInstance.compare_exchange_strong (self, nullptr);
}

ParameterDescriptorMap& ParameterDescriptorMap::getInstance()
{
    static ParameterDescriptorMap instance;
    return instance;
}

ParameterDescriptorMap* ParameterDescriptorMap::getInstanceIfAlive() noexcept
{
    return aliveInstance.load();
}
} // namespace Corvane
