#pragma once

#include "Object/ProductContext.h"
#include "Object/Object.h"
#include "Parameter/ParameterDescriptor.h"

#include <cstdint>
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

    /** Writes the instrument-wide settings files now (when the product keeps them); called
        holding no lock of the object tree. False when a file could not be written; nothing (true)
        in the base. */
    virtual bool writeGlobalSettings() { return true; }
    /** The performance pool "Performances" (performances by database row id); null in the base. */
    virtual DynamicObjectPoolBase* findPerformancePool() { return nullptr; }
    /** The product's own RPC service for this server, served beside the server's services, or
        null (the base: a server without product service answers its calls NO_SUCH_SERVICE). */
    virtual std::unique_ptr<rpcz::service> createProductService (Server& server);

    //==============================================================================
    // What the object server reads of the sound that plays now, on the engine thread.

    /** Opens the legacy sample-transfer service where the root's options say; called by the
        server's start, which fails when this does (its port cannot be bound). Nothing (true) in
        the base. */
    virtual bool openLegacySampleServer() { return true; }
    /** Closes the legacy sample-transfer service; called by the server's stop. */
    virtual void closeLegacySampleServer() {}
    /** Whether a performance sounds in the engine now (the current one of the sound transitions,
        not idle); false in the base. */
    virtual bool hasLivePerformance() { return false; }
    /** The control position 0..1 of the object's value as it sounds now: a modulatable one for a
        representative voice of its patch (its stored value with no voice sounding); in the base,
        and for anything else, the position of its current value. */
    virtual float getSoundingControlPosition (Object& object)
    {
        const auto* descriptor = object.getParameterDescriptor();
        return descriptor != nullptr ? descriptor->getControlPosition (object.getValue()) : 0.0f;
    }
    /** The value of modulation source `sourceId` as the object hears it now (in the lane of the
        voice `getSoundingControlPosition` takes); 0 for a source the object's context does not
        know, and in the base. */
    virtual float getSoundingSourceValue (Object& object, std::int32_t sourceId)
    {
        (void) object, (void) sourceId;
        return 0.0f;
    }
};
} // namespace Corvane
