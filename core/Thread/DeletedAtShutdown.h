#pragma once

namespace Corvane
{
/** Base of the process-wide singletons. Each instance registers itself when it is built, and
    one call of `deleteAll` at shutdown deletes every registered instance, newest first. */
class DeletedAtShutdown
{
public:
    /** Registers the instance (at the front: newest first). */
    DeletedAtShutdown();

    /** Unregisters the instance. */
    virtual ~DeletedAtShutdown();

    DeletedAtShutdown (const DeletedAtShutdown&) = delete;
    DeletedAtShutdown& operator= (const DeletedAtShutdown&) = delete;

    /** Deletes every registered instance, newest first, including instances that other
        instances' destructors create meanwhile; then forgets the registry. */
    static void deleteAll();
};
} // namespace Corvane
