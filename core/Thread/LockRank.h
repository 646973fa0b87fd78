#pragma once

#include <mutex>

namespace Corvane
{
/** The instrument side's one lock order. A thread takes these locks only in this order: the
    product's sound-data preload lock (held while the preload takes the tree and the bank
    registry), then the object tree's `RecursiveSharedMutex`, then the synchronous call queue, then the sound
    library's write `TurnLock` (a place in its line counts as holding it), then the pools, the
    sample bank registry and the background loader's queue (ranked with the pools: each guards its
    own state alone and takes nothing while held), then the listener lists. Nothing that holds a later lock waits for an earlier one: the library
    tells its listeners after its commit, with the tree lock taken first, and a request that
    needs the tree and the library takes the tree first (once the library's running writes are
    over, Server/TreeLockForLibraryWrite.h, so that readers of the tree do not wait behind them).

    In the sanitizer and debug builds (CORVANE_LOCK_RANKS) each thread keeps the locks it holds,
    and taking a lock of a lower rank while one of a higher rank is held aborts, naming both.
    Taking again a lock the thread holds already is fine. Release builds keep nothing. */
enum class LockRank : int
{
    soundDataPreload = 0,
    objectTree = 1,
    synchronousCalls = 2,
    libraryWrite = 3,
    pool = 4,
    listeners = 5
};

/** The held-lock bookkeeping of the rank check; every call is empty in a release build. */
class LockOrder
{
public:
    /** Whether this build checks the order. */
    static constexpr bool isChecked() noexcept
    {
#if CORVANE_LOCK_RANKS
        return true;
#else
        return false;
#endif
    }

#if CORVANE_LOCK_RANKS
    /** Before waiting for `lock`: aborts when the thread holds a lock of a higher rank (and not
        `lock` itself), then notes `lock` as held. */
    static void entering (const void* lock, LockRank rank, const char* name);
    /** Notes a lock taken without waiting (a try) as held, unchecked. */
    static void entered (const void* lock, LockRank rank, const char* name);
    /** Forgets the last hold of `lock`. */
    static void left (const void* lock) noexcept;
#else
    static void entering (const void*, LockRank, const char*) noexcept {}
    static void entered (const void*, LockRank, const char*) noexcept {}
    static void left (const void*) noexcept {}
#endif
};

/** A standard mutex (plain or recursive) that carries its rank in the lock order. */
template <typename Mutex>
class RankedMutex
{
public:
    /** A mutex of this rank; `name` (a literal) is what an inversion reports. */
    RankedMutex (LockRank lockRank, const char* lockName) noexcept : rank (lockRank), name (lockName) {}

    RankedMutex (const RankedMutex&) = delete;
    RankedMutex& operator= (const RankedMutex&) = delete;

    void lock()
    {
        LockOrder::entering (this, rank, name);
        mutex.lock();
    }

    bool try_lock()
    {
        if (! mutex.try_lock())
            return false;
        LockOrder::entered (this, rank, name);
        return true;
    }

    void unlock()
    {
        mutex.unlock();
        LockOrder::left (this);
    }

private:
    Mutex mutex;
    const LockRank rank;
    const char* const name;
};
} // namespace Corvane
