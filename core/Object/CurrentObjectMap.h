#pragma once

#include "Thread/DeletedAtShutdown.h"
#include "Utility/ObjectMap.h"

namespace Corvane
{
class ServerObject;

/** The process-wide registry of every live server object, across all trees. Server objects
    register themselves when they are built (ids from 2 upward, never reused) and unregister
    when they die. Deleted in the shut-down pass; objects dying after it skip the map. */
class CurrentObjectMap : public ObjectMap<ServerObject>, public DeletedAtShutdown
{
public:
    /** The map, created on first use; null when called again while it is being created. */
    static CurrentObjectMap* getInstance();

    /** The map while it exists, without creating it. */
    static CurrentObjectMap* getInstanceIfAlive() noexcept;

    /** Clears the instance pointer when it points at this map. */
    ~CurrentObjectMap() override;

private:
    CurrentObjectMap() = default;
};
} // namespace Corvane
