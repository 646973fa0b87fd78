/*
 * Keeps the listener registration in step with the held reference: setObject makes each exchange
 * under the recursive mutex, and objectDeleted goes through it too.
 */
#include "common/Parameter/ClientObjectListener.h"

namespace Corvane
{
ClientObjectListener::ClientObjectListener (ObjectReference<Object> initialTarget) : target (std::move (initialTarget))
{
    if (target != nullptr)
        target->addListener (this);
}

ClientObjectListener::~ClientObjectListener()
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);

    if (target != nullptr)
        target->removeListener (this);

    target = nullptr;
}

void ClientObjectListener::objectDeleted (Object*)
{
    setObject (nullptr, true);
}

void ClientObjectListener::setObject (ObjectReference<Object> newTarget, bool targetAlreadyGone)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);

    if (newTarget == target)
        return;

    if (target != nullptr && ! targetAlreadyGone)
        target->removeListener (this);

    // The old target is unregistered before this assignment, which gives up the reference to it.
    target = std::move (newTarget);

    if (target != nullptr)
        target->addListener (this);
}

ObjectReference<Object> ClientObjectListener::getObject() const
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    // The returned reference is copied while the lock is held, so an exchange on another thread
    // cannot overlap the copy.
    return target;
}
} // namespace Corvane
