#pragma once

#include "Thread/LockRank.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

namespace Corvane
{
/** A recursive lock that lets its waiters in by the order in which they came, and where a thread
    may take its place in that order before it needs the lock (`Place`). Work that must happen in
    turn can then do what needs no lock while those before it still hold it, and nobody who came
    later gets in first. Meets the standard Lockable requirements.

    A thread that holds a place it has not used yet must not wait for a thread that waits for the
    lock: that one waits for the place. */
class TurnLock
{
public:
    /** The calling thread's place in the line, taken when it is made: the thread's next `lock`
        of this lock waits for this place instead of joining the end of the line. An unused place
        is given up when it goes, and the next in line goes in. A place taken by a thread that holds
        the lock already, or a place in it, is none: its `lock` works as without it. */
    class Place
    {
    public:
        explicit Place (TurnLock& lock);
        ~Place();

        Place (const Place&) = delete;
        Place& operator= (const Place&) = delete;

    private:
        friend class TurnLock;
        TurnLock& turns;
        std::uint64_t ticket = 0;
        /** Holds a ticket not yet used by a `lock`. */
        bool waiting = false;
        /** The thread's place before this one (of any lock), if any. */
        Place* const outer;
    };

    /** A free lock of this rank in the lock order (the sound library's write lock unless told). */
    explicit TurnLock (LockRank lockRank = LockRank::libraryWrite, const char* lockName = "sound library write lock") noexcept
        : rank (lockRank), name (lockName)
    {
    }
    TurnLock (const TurnLock&) = delete;
    TurnLock& operator= (const TurnLock&) = delete;

    /** Waits for the caller's turn (its place, or the end of the line) and takes the lock; again
        on the thread that holds it, at once. */
    void lock();
    /** Gives up one `lock`; the last one lets the next in line in. */
    void unlock();
    /** Takes the lock when nobody holds it or waits for it, or when the caller holds it. */
    bool try_lock();
    /** Whether the calling thread holds the lock or an unused place in its line. */
    bool isHeldOrAwaitedByCurrentThread();
    /** Whether the calling thread holds the lock (a place in its line does not count). */
    bool isHeldByCurrentThread();

    /** Waits, taking nothing, until everybody who held the lock or had a place in its line when
        it was called has had their turn; at once for a thread that holds it or has a place. */
    void waitForThoseInLine();
    /** Whether nobody holds the lock or waits for it. */
    bool isFree();
    /** Whether a thread other than the holder waits for the lock or holds a place in its line. */
    bool othersWaiting();

private:
    /** Moves the turn past the tickets given up. Call with the mutex held. */
    void advance();
    /** The calling thread's unused place in this lock, or null. */
    Place* placeOfThisThread() const;

    std::mutex mutex;
    std::condition_variable turnChanged;
    std::uint64_t nextTicket = 0;
    std::uint64_t serving = 0;
    /** Tickets of places given up before their turn. */
    std::set<std::uint64_t> givenUp;
    std::thread::id owner;
    int depth = 0;
    const LockRank rank;
    const char* const name;
};
} // namespace Corvane
