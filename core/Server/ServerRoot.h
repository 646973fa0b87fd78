#pragma once

#include "Object/ProductContext.h"
#include "Parameter/ParameterDescriptor.h"

#include <memory>

namespace rpcz
{
class service;
}

namespace Corvane
{
class DynamicObjectPoolBase;
class EventManager;
class Server;

/** What the object server needs of the instrument's root: the product context of the tree it
    serves, the MIDI input for clients' events and the observer slot for descriptor changes. The
    system root implements it, so the server never depends on the instrument model. */
class ServerRoot : public ProductContext
{
public:
    /** The MIDI input for events from clients. */
    virtual EventManager& getEventManager() = 0;

    /** Sets the observer of published descriptors' changes (null: none). */
    virtual void setDescriptorNotificationObserver (ParameterDescriptor::Listener* observer) = 0;

    /** Writes the instrument-wide settings files now (when the product keeps them); called with
        the engine's queued calls held off. Nothing in the base. */
    virtual void writeGlobalSettings() {}
    /** The performance pool "Performances" (performances by database row id); null in the base. */
    virtual DynamicObjectPoolBase* findPerformancePool() { return nullptr; }
    /** The product's own RPC service for this server, served beside the server's services, or
        null (the base: a server without product service answers its calls NO_SUCH_SERVICE). */
    virtual std::unique_ptr<rpcz::service> createProductService (Server& server);
};
} // namespace Corvane
