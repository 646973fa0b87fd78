#pragma once

#include "Object/Object.h"
#include "Object/ObjectReference.h"

#include <mutex>

namespace Corvane
{
/** Keeps one instrument object alive and listens to it; the target can be exchanged safely while
    its notifications arrive on the client connection's thread. */
class ClientObjectListener : public Object::Listener
{
public:
    /** Holds target (may be null) and listens to it. */
    explicit ClientObjectListener (ObjectReference<Object> target = {});
    /** Stops listening under the mutex and releases the target. */
    ~ClientObjectListener() override;

    /** Forgets the dying target without calling it back. */
    void objectDeleted (Object* object) override;

    /** Exchanges the target: the old one (unless already gone) loses this listener, the new one
        (when not null) gains it. Nothing when newTarget is the current target. */
    virtual void setObject (ObjectReference<Object> newTarget, bool targetAlreadyGone);
    /** setObject with the old target still alive. */
    void setObject (ObjectReference<Object> newTarget) { setObject (std::move (newTarget), false); }

    /** The target, or null. */
    ObjectReference<Object> getObject() const;
    /** The mutex that guards the target. */
    std::recursive_mutex& getMutex() const noexcept { return mutex; }

protected:
    /** The target; guarded by mutex. */
    ObjectReference<Object> target;
    /** Guards the target (the connection mutex of parameter connections). */
    mutable std::recursive_mutex mutex;
};
} // namespace Corvane
