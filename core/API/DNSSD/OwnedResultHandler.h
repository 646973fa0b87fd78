#pragma once

#include "API/DNSSD/ProcessResultHandler.h"

#include <mutex>

namespace Bonjour
{
/** A handler whose replies go to one owner (a browser or a service). The owner detaches itself
    before it releases the handler; a reply that arrives afterwards reaches nobody, and detaching
    waits for a reply being delivered on the "Bonjour" thread, so an owner never goes away under
    one. A reply may detach its own handler. */
template <typename Owner>
class OwnedResultHandler : public ProcessResultHandler
{
public:
    /** A handler that reports to `newOwner`. */
    explicit OwnedResultHandler (Owner& newOwner)
        : owner (&newOwner)
    {
    }

    /** Stops replies from reaching the owner; waits for one being delivered. */
    void detachOwner()
    {
        const std::lock_guard lock (ownerMutex);
        owner = nullptr;
    }

    /** Calls `deliver` with the owner, unless it has detached itself. */
    template <typename Deliver>
    void deliverToOwner (Deliver&& deliver)
    {
        const std::lock_guard lock (ownerMutex);
        if (owner != nullptr)
            deliver (*owner);
    }

private:
    std::recursive_mutex ownerMutex;
    Owner* owner;
};
} // namespace Bonjour
