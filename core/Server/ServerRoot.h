#pragma once

#include "Object/ProductContext.h"
#include "Parameter/ParameterDescriptor.h"

namespace Corvane
{
class DynamicObjectPoolBase;
class EventManager;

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
        the engine's queued calls held off. False when a file could not be written; nothing (true)
        in the base. */
    virtual bool writeGlobalSettings() { return true; }
    /** The performance pool "Performances" (performances by database row id); null in the base. */
    virtual DynamicObjectPoolBase* findPerformancePool() { return nullptr; }
};
} // namespace Corvane
