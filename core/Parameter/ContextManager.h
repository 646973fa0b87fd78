#pragma once

#include "Parameter/ParameterDescriptor.h"

#include <mutex>
#include <vector>

namespace Corvane
{
/** The process-wide list of the server's contexts. Published descriptors also notify the
    descriptor listener of every active context, so that clients hear about descriptor changes.

    Stand-in: it knows only the system root; the system root of the full instrument completes it. */
class ContextManager
{
public:
    /** What the manager needs of a registered context. */
    class ManagedContext
    {
    public:
        /** Destroys the context; it must have been removed from the manager first. */
        virtual ~ManagedContext() = default;
        /** True while the context takes notifications. */
        virtual bool isActive() const = 0;
        /** The listener that forwards descriptor changes to the context's clients, or null. */
        virtual ParameterDescriptor::Listener* getDescriptorListener() const = 0;
    };

    /** The instance, created on first use under a global mutex. */
    static ContextManager& getInstance();

    /** The instance when it exists, else null. */
    static ContextManager* getInstanceWithoutCreating() noexcept;

    /** Deletes the instance (at shutdown); a later `getInstance` makes a new one. */
    static void deleteInstance();

    /** Clears the instance pointer when it points here. */
    ~ContextManager();

    ContextManager (const ContextManager&) = delete;
    ContextManager& operator= (const ContextManager&) = delete;

    /** Appends a context; one already present is not added twice. */
    void addContext (ManagedContext* context);

    /** Removes a context. */
    void removeContext (ManagedContext* context);

    /** Calls `callback` with every active context's descriptor listener, under the manager's mutex. */
    void forEachDescriptorListener (const std::function<void (ParameterDescriptor::Listener&)>& callback);

    /** The manager's mutex (recursive), held while the contexts are visited. */
    std::recursive_mutex& getMutex() noexcept { return mutex; }

private:
    ContextManager() = default;

    std::recursive_mutex mutex;
    std::vector<ManagedContext*> contexts;
};
} // namespace Corvane
