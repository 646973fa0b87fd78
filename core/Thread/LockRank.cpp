#include "Thread/LockRank.h"

#include "Thread/FatalMessage.h"

#if CORVANE_LOCK_RANKS
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Corvane
{
namespace
{
struct Held
{
    const void* lock;
    LockRank rank;
    const char* name;
};

std::vector<Held>& heldByThisThread()
{
    thread_local std::vector<Held> held;
    return held;
}
} // namespace

void LockOrder::entering (const void* lock, LockRank rank, const char* name)
{
    auto& held = heldByThisThread();
    const Held* highest = nullptr;
    for (const auto& entry : held)
    {
        if (entry.lock == lock)
        {
            highest = nullptr;
            break;
        }
        if (entry.rank > rank && (highest == nullptr || entry.rank > highest->rank))
            highest = &entry;
    }
    if (highest != nullptr)
    {
        char message[512];
        std::snprintf (message, sizeof (message), "Lock order broken: taking the %s (rank %d) while holding the %s (rank %d)\n", name,
                       static_cast<int> (rank), highest->name, static_cast<int> (highest->rank));
        writeFatalMessage (message);
        std::abort();
    }
    held.push_back ({ lock, rank, name });
}

void LockOrder::entered (const void* lock, LockRank rank, const char* name)
{
    heldByThisThread().push_back ({ lock, rank, name });
}

void LockOrder::left (const void* lock) noexcept
{
    auto& held = heldByThisThread();
    for (auto entry = held.rbegin(); entry != held.rend(); ++entry)
        if (entry->lock == lock)
        {
            held.erase (std::next (entry).base());
            return;
        }
}
} // namespace Corvane
#endif
