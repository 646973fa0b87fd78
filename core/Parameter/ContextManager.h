#pragma once

#include "Parameter/ParameterDescriptor.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace Corvane
{
/** The process-wide list of the live system roots, in registration order. The first root to
    register creates the objects every root shares; the last one to leave ends them. Published
    descriptors also notify the descriptor listener of every active root, so that clients hear
    about descriptor changes. */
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
        /** True when the context is active, its audio threads run and the caller is one of them. */
        virtual bool isOwnAudioThread() const { return false; }
        /** Creates the process-wide objects; called for the first context, under the manager's mutex. */
        virtual void createProcessWideObjects() {}
        /** Lets the product prepare for the end of the process-wide objects. */
        virtual void prepareProductForShutdown() {}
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

    /** Under the mutex: when no context is registered, lets this one create the process-wide
        objects (an exception leaves it unregistered); then appends it. One already present is
        not added twice. */
    void addContext (ManagedContext* context);

    /** Under the mutex: removes a context; when it was the last one, ends the process-wide
        objects (`shutdownProcessWide`). Unknown contexts are ignored. */
    void removeContext (ManagedContext* context);

    /** True when some active context's audio threads run and the caller is one of them. */
    bool isAudioThread();

    /** Lets `last` prepare the product, then deletes every process-wide singleton. */
    void shutdownProcessWide (ManagedContext& last);

    /** The number of registered contexts. */
    std::size_t getNumContexts();

    /** While set, the last context to leave keeps the process-wide objects: for a process in which
        others (an editor's client beside an in-process instrument) share them beyond the roots. */
    void setKeepsProcessWideObjects (bool shouldKeep) noexcept { keepsProcessWideObjects.store (shouldKeep); }

    /** Calls `callback` with every active context's descriptor listener, under the manager's mutex. */
    void forEachDescriptorListener (const std::function<void (ParameterDescriptor::Listener&)>& callback);

    /** The manager's mutex (recursive), held while the contexts are visited. */
    std::recursive_mutex& getMutex() noexcept { return mutex; }

private:
    ContextManager() = default;

    std::recursive_mutex mutex;
    std::vector<ManagedContext*> contexts;
    std::atomic<bool> keepsProcessWideObjects { false };
};
} // namespace Corvane
