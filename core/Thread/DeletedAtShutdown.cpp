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
    std::recursive_mutex mutex; // recursive: a destructor may create or delete another instance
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
        DeletedAtShutdown* next = nullptr;
        {
            const std::lock_guard<std::recursive_mutex> lock (list.mutex);

            if (list.instances.empty())
                break;

            next = list.instances.front();
            list.instances.pop_front();
        }

        // Deleted outside the list's lock: a destructor takes its singleton's own mutex, which
        // that singleton's getInstance holds while it registers here. One created meanwhile
        // lands at the front.
        delete next;
    }

    const std::lock_guard<std::mutex> lock (registryPointerMutex());

    if (registry == &list)
    {
        delete registry;
        registry = nullptr;
    }
}

} // namespace Corvane
