/*
 * Keeps one process-wide list of contexts and ties the life of the shared objects to it: the list
 * going from empty to one entry creates them, and going back to empty ends them unless the keep
 * flag is set. The instance has its own creation mutex, while the list is guarded by a recursive
 * member mutex.
 */
#include "Parameter/ContextManager.h"

#include "Thread/DeletedAtShutdown.h"

#include <algorithm>
#include <atomic>

namespace Corvane
{
namespace
{
std::mutex creationMutex;
std::atomic<ContextManager*> instance { nullptr };
} // namespace

ContextManager& ContextManager::getInstance()
{
    if (auto* existing = instance.load())
        return *existing;

    // The second look is needed because two threads can both find null above; the one that gets
    // the mutex later must use the first one's instance.
    std::lock_guard lock (creationMutex);
    if (auto* existing = instance.load())
        return *existing;
    auto* created = new ContextManager();
    instance.store (created);
    return *created;
}

ContextManager* ContextManager::getInstanceWithoutCreating() noexcept
{
    return instance.load();
}

void ContextManager::deleteInstance()
{
    std::lock_guard lock (creationMutex);
    // The destructor clears `instance`, and it runs with `creationMutex` held, so it must not lock
    // that non-recursive mutex itself. Deleting null does nothing.
    delete instance.load();
}

ContextManager::~ContextManager()
{
    ContextManager* self = this;
    instance.compare_exchange_strong (self, nullptr);
}

void ContextManager::addContext (ManagedContext* context)
{
    if (context == nullptr)
        return;
    std::lock_guard lock (mutex);
    if (std::find (contexts.begin(), contexts.end(), context) != contexts.end())
        return;
    // This runs before the context is listed, so an exception leaves the list empty and the next
    // context to register tries again. After a last removal with the keep flag set, the list is
    // empty too, so the next context gets this call again.
    if (contexts.empty())
        context->createProcessWideObjects();
    contexts.push_back (context);
}

void ContextManager::removeContext (ManagedContext* context)
{
    std::lock_guard lock (mutex);
    const auto found = std::find (contexts.begin(), contexts.end(), context);
    if (found == contexts.end())
        return;
    contexts.erase (found);
    // The context is already off the list here but is still used, so it must stay alive until this
    // call returns. `shutdownProcessWide` locks the same mutex again, which works only because it
    // is recursive.
    if (contexts.empty() && ! keepsProcessWideObjects.load())
        shutdownProcessWide (*context);
}

bool ContextManager::isAudioThread()
{
    std::lock_guard lock (mutex);
    return std::any_of (contexts.begin(), contexts.end(), [] (const ManagedContext* context) { return context->isOwnAudioThread(); });
}

void ContextManager::shutdownProcessWide (ManagedContext& last)
{
    std::lock_guard lock (mutex);
    last.prepareProductForShutdown();
    DeletedAtShutdown::deleteAll();
}

std::size_t ContextManager::getNumContexts()
{
    std::lock_guard lock (mutex);
    return contexts.size();
}

void ContextManager::forEachDescriptorListener (const std::function<void (ParameterDescriptor::Listener&)>& callback)
{
    std::lock_guard lock (mutex);
    // Indexed, so a callback on this thread may add or remove contexts without breaking the loop.
    for (std::size_t i = 0; i < contexts.size(); ++i)
        if (auto* context = contexts[i]; context->isActive())
            if (auto* listener = context->getDescriptorListener())
                callback (*listener);
}
} // namespace Corvane
