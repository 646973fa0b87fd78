#pragma once

#include "Object/Object.h"

#include <cstdint>
#include <mutex>
#include <set>

namespace Corvane
{
/** What one tree of objects shares for its notifications: the mutex that guards every listener
    list of the tree, the nesting depth of running deliveries, the objects whose listener lists
    wait for compaction, and the optional observer told of every change of published objects.

    The depth, the set and the observer are used with the listener mutex held. */
struct NotificationContext
{
    /** Guards every listener list of the tree and the fields below. */
    std::mutex listenerMutex;
    /** How many deliveries run, nested, in this tree. */
    std::int32_t depth = 0;
    /** Objects whose listener lists hold removed entries, compacted when the depth is 0 again. */
    std::set<Object*> pendingCompactions;
    /** Told of every change of a published object, after its own listeners; null when none. */
    Object::Listener* observer = nullptr;

    /** The context of objects that are not below any product context. */
    static NotificationContext& getProcessWide();
};
} // namespace Corvane
