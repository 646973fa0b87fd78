/*
 * Tracks the build of the calling thread through a thread-local pointer, so the static calls take
 * no build and have no effect on a thread without one. Ids recorded by hid stay hidden until
 * reveal, which the destructor also runs.
 */
#include "Object/AsideBuild.h"

#include "Object/CurrentObjectMap.h"
#include "Object/RecursiveSharedMutex.h"
#include "Object/ServerObject.h"

namespace Corvane
{
namespace
{
thread_local AsideBuild* current = nullptr;

// Long enough that letting others in costs little of the build, short against a knob move.
constexpr auto longestStep = std::chrono::microseconds (150);
} // namespace

AsideBuild::AsideBuild (RecursiveSharedMutex& treeLock)
    : tree (treeLock), stepBegan (std::chrono::steady_clock::now())
{
    current = this;
}

AsideBuild::~AsideBuild()
{
    reveal();
    // Goes back to null, not to an earlier build, so builds on one thread must not nest.
    current = nullptr;
}

void AsideBuild::reveal()
{
    hiding = false;
    if (hidden.empty())
        return;
    if (auto* map = CurrentObjectMap::getInstanceIfAlive())
        map->reveal (hidden);
    hidden.clear();
}

bool AsideBuild::isActive() noexcept
{
    return current != nullptr && current->hiding;
}

bool AsideBuild::engineCannotReach (const ServerObject& object)
{
    return isActive() && ! object.isLive();
}

void AsideBuild::hid (std::int64_t id)
{
    if (isActive())
        current->hidden.push_back (id);
}

void AsideBuild::mayLetOthersIn()
{
    auto* build = current;
    if (build == nullptr || ! build->hiding)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - build->stepBegan < longestStep)
        return;
    build->tree.letWaitersIn();
    // Reads the clock again because now predates the wait; time given to other threads must not
    // count towards the next step.
    build->stepBegan = std::chrono::steady_clock::now();
}
} // namespace Corvane
