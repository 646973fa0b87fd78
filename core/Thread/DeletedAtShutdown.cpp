#include "Thread/DeletedAtShutdown.h"

#include <algorithm>
#include <list>
#include <mutex>

namespace Corvane
{
namespace
{
struct Registry
{
    std::recursive_mutex mutex; // recursive: instances are deleted while it is held
    std::list<DeletedAtShutdown*> instances; // newest first
};

Registry* registry = nullptr;

// Guards the creation and the forgetting of the registry; any thread may build a singleton.
std::mutex& registryPointerMutex()
{
    static std::mutex mutex;
    return mutex;
}

Registry& getInstanceList()
{
    const std::lock_guard<std::mutex> lock (registryPointerMutex());

    if (registry == nullptr)
        registry = new Registry();

    return *registry;
}
} // namespace

DeletedAtShutdown::DeletedAtShutdown()
{
    auto& list = getInstanceList();
    const std::lock_guard<std::recursive_mutex> lock (list.mutex);
    list.instances.push_front (this);
}

DeletedAtShutdown::~DeletedAtShutdown()
{
    auto& list = getInstanceList();
    const std::lock_guard<std::recursive_mutex> lock (list.mutex);
    const auto found = std::find (list.instances.begin(), list.instances.end(), this);

    if (found != list.instances.end())
        list.instances.erase (found);
}

void DeletedAtShutdown::deleteAll()
{
    auto& list = getInstanceList();

    for (;;)
    {
        std::unique_lock<std::recursive_mutex> lock (list.mutex);

        if (list.instances.empty())
            break;

        // Its destructor unregisters it; one it creates meanwhile lands at the front.
        delete list.instances.front();
    }

    const std::lock_guard<std::mutex> lock (registryPointerMutex());

    if (registry == &list)
    {
        delete registry;
        registry = nullptr;
    }
}

} // namespace Corvane
