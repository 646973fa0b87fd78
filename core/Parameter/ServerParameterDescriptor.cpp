/*
 * Ties each descriptor's lifetime to an entry in the ParameterDescriptorMap and widens its
 * listener calls to the contexts' listeners after publication.
 */
#include "Parameter/ServerParameterDescriptor.h"

#include "Parameter/ContextManager.h"
#include "Parameter/ParameterDescriptorMap.h"

namespace Corvane
{
ServerParameterDescriptor::ServerParameterDescriptor (const char* descriptorName)
    : ParameterDescriptor (descriptorName)
{
    setId (ParameterDescriptorMap::getInstance().add (this));
}

ServerParameterDescriptor::~ServerParameterDescriptor()
{
    // A descriptor with static lifetime can outlive the map; then there is no entry left to
    // remove.
    if (auto* map = ParameterDescriptorMap::getInstanceIfAlive())
        map->remove (getId());
}

void ServerParameterDescriptor::forEachListener (const ListenerCallback& callback)
{
    callOwnListeners (callback);

    if (! isPublished())
        return;

    ContextManager::getInstance().forEachDescriptorListener ([this, &callback] (Listener& listener)
                                                             { callback (listener, *this); });
}
} // namespace Corvane
