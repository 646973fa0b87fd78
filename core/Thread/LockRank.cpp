#include "Thread/LockRank.h"

#include "Thread/FatalMessage.h"

#if CORVANE_LOCK_RANKS
#include <cstdio>
#include <cstdlib>
#include <type_traits>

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

/** The locks a thread holds. Trivially destructible, so that it still serves the locks taken by
    the destructors of statics, which run after the thread's own thread-locals are gone. */
struct HeldLocks
{
    static constexpr int capacity = 512;
    Held entries[capacity];
    int count;
    // Holds beyond the capacity, kept unchecked.
    int untracked;

    const Held* begin() const noexcept { return entries; }
    const Held* end() const noexcept { return entries + count; }

    void add (const Held& held) noexcept
    {
        if (count < capacity)
            entries[count++] = held;
        else
            ++untracked;
    }

    void remove (const void* lock) noexcept
    {
        for (int i = count - 1; i >= 0; --i)
            if (entries[i].lock == lock)
            {
                for (int j = i + 1; j < count; ++j)
                    entries[j - 1] = entries[j];
                --count;
                return;
            }
        if (untracked > 0)
            --untracked;
    }
};

static_assert (std::is_trivially_destructible_v<HeldLocks>);

HeldLocks& heldByThisThread() noexcept
{
    thread_local HeldLocks held {};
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
    held.add ({ lock, rank, name });
}

void LockOrder::entered (const void* lock, LockRank rank, const char* name)
{
    heldByThisThread().add ({ lock, rank, name });
}

void LockOrder::left (const void* lock) noexcept { heldByThisThread().remove (lock); }
} // namespace Corvane
#endif
