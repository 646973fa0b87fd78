#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Thread/LockRank.h"

namespace Corvane
{
/** The object-tree lock: a reader/writer lock that prefers writers and whose exclusive side is
    recursive per thread. The thread holding the exclusive side may also take the shared side;
    that counts as one more exclusive hold. It comes first in the lock order (Thread/LockRank.h):
    a thread that holds the library's write lock, a pool's or a listener list's never takes it. */
class RecursiveSharedMutex
{
public:
    /** An unlocked mutex. */
    RecursiveSharedMutex() = default;

    RecursiveSharedMutex (const RecursiveSharedMutex&) = delete;
    RecursiveSharedMutex& operator= (const RecursiveSharedMutex&) = delete;

    /** Takes the exclusive side; the owner takes it again by counting up. */
    void lock();

    /** Takes the exclusive side unless that takes longer than `limit`; answers whether it did.
        For threads that must give up when whoever holds the lock waits for them. */
    bool tryLockFor (std::chrono::milliseconds limit);

    /** Releases one exclusive hold; the last one lets readers and writers in. */
    void unlock();

    /** Takes the shared side; waits while a writer holds or waits for the exclusive side. */
    void lockShared();

    /** Releases one shared hold. */
    void unlockShared();

    /** True when the calling thread holds the exclusive side. */
    bool isLockedByCurrentThread() const noexcept;

    /** For the exclusive holder amid long work that nobody else can reach: when other threads
        wait for the lock, gives back every hold of the calling thread until they have taken it
        (at most a few milliseconds), then takes the holds again. Nothing without waiters. The
        caller holds no lock that comes later in the order. */
    void letWaitersIn();

    /** Holds the exclusive side for its lifetime. */
    class ScopedWriteLock
    {
    public:
        /** Takes the exclusive side. */
        explicit ScopedWriteLock (RecursiveSharedMutex& mutex) : lock (&mutex), owns (true) { mutex.lock(); }
        /** Releases it. */
        ~ScopedWriteLock() { if (owns) lock->unlock(); }
        ScopedWriteLock (const ScopedWriteLock&) = delete;
        ScopedWriteLock& operator= (const ScopedWriteLock&) = delete;

    private:
        RecursiveSharedMutex* lock;
        bool owns;
    };

    /** Holds the shared side for its lifetime. */
    class ScopedReadLock
    {
    public:
        /** Takes the shared side. */
        explicit ScopedReadLock (RecursiveSharedMutex& mutex) : lock (&mutex), owns (true) { mutex.lockShared(); }
        /** Releases it. */
        ~ScopedReadLock() { if (owns) lock->unlockShared(); }
        ScopedReadLock (const ScopedReadLock&) = delete;
        ScopedReadLock& operator= (const ScopedReadLock&) = delete;

    private:
        RecursiveSharedMutex* lock;
        bool owns;
    };

private:
    static constexpr std::uint32_t maxReaders = 0xffffffffu;

    std::mutex mutex;
    std::condition_variable readersGone;
    std::condition_variable writerGate;
    std::uint32_t readerCount = 0;
    bool writerEntered = false;
    std::atomic<std::uint32_t> ownerThread { 0 };
    std::int32_t recursion = 0;
    // Threads in lock(), lockShared() or tryLockFor() that have not got the lock yet.
    std::atomic<std::int32_t> waiting { 0 };
};
} // namespace Corvane
