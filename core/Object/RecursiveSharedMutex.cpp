/*
 * Lets one writer or many readers in, with a flag, a reader count and two condition variables
 * under one short-held mutex. A writer first passes writerGate and sets writerEntered, then waits
 * on readersGone until the readers inside have left. Repeated holds by the owner touch only the
 * recursion count, which no other thread changes meanwhile. Each acquisition and release is also
 * reported to LockOrder.
 */
#include "Object/RecursiveSharedMutex.h"

#include "Thread/Thread.h"

#include <thread>

namespace Corvane
{
namespace
{
constexpr const char* lockName = "object tree lock";

// Counts a thread among those waiting for the lock while it lives.
struct Waiting
{
    explicit Waiting (std::atomic<std::int32_t>& waiting) : count (waiting) { ++count; }
    ~Waiting() { --count; }
    Waiting (const Waiting&) = delete;
    Waiting& operator= (const Waiting&) = delete;
    std::atomic<std::int32_t>& count;
};
} // namespace

void RecursiveSharedMutex::lock()
{
    const auto self = Thread::getCurrentThreadId();
    LockOrder::entering (this, LockRank::objectTree, lockName);

    // This needs no mutex: the id can equal the caller's only if the caller stored it itself.
    if (ownerThread.load() == self)
    {
        ++recursion;
        return;
    }

    {
        const Waiting waiter (waiting);
        std::unique_lock<std::mutex> guard (mutex);
        writerGate.wait (guard, [this] { return ! writerEntered; });
        // Set before the readers have left, so that newcomers stay outside and a stream of them
        // cannot starve the writer.
        writerEntered = true;
        readersGone.wait (guard, [this] { return readerCount == 0; });
    }

    ownerThread.exchange (self);
    recursion = 1;
}

bool RecursiveSharedMutex::tryLockFor (std::chrono::milliseconds limit)
{
    const auto self = Thread::getCurrentThreadId();

    if (ownerThread.load() == self)
    {
        ++recursion;
        LockOrder::entered (this, LockRank::objectTree, lockName);
        return true;
    }

    {
        const Waiting waiter (waiting);
        std::unique_lock<std::mutex> guard (mutex);
        if (! writerGate.wait_for (guard, limit, [this] { return ! writerEntered; }))
            return false;
        writerEntered = true;
        if (! readersGone.wait_for (guard, limit, [this] { return readerCount == 0; }))
        {
            // Readers held back by this attempt must be let in again, so the gate is reopened and
            // all of them are woken.
            writerEntered = false;
            guard.unlock();
            writerGate.notify_all();
            return false;
        }
    }

    ownerThread.exchange (self);
    recursion = 1;
    LockOrder::entered (this, LockRank::objectTree, lockName);
    return true;
}

void RecursiveSharedMutex::unlock()
{
    LockOrder::left (this);
    if (recursion >= 2)
    {
        --recursion;
        return;
    }

    // The owner is cleared before the gate opens; afterwards the zero could overwrite the id of
    // the next owner.
    ownerThread.exchange (0);
    recursion = 0;

    {
        const std::lock_guard<std::mutex> guard (mutex);
        writerEntered = false;
    }

    writerGate.notify_all();
}

void RecursiveSharedMutex::lockShared()
{
    LockOrder::entering (this, LockRank::objectTree, lockName);
    // The exclusive holder would otherwise wait for itself.
    if (ownerThread.load() == Thread::getCurrentThreadId())
    {
        ++recursion;
        return;
    }

    const Waiting waiter (waiting);
    std::unique_lock<std::mutex> guard (mutex);
    writerGate.wait (guard, [this] { return ! writerEntered && readerCount != maxReaders; });
    ++readerCount;
}

void RecursiveSharedMutex::unlockShared()
{
    if (ownerThread.load() == Thread::getCurrentThreadId())
    {
        unlock();
        return;
    }

    LockOrder::left (this);
    std::uint32_t remaining = 0;
    bool writerWaiting = false;

    {
        const std::lock_guard<std::mutex> guard (mutex);
        remaining = --readerCount;
        writerWaiting = writerEntered;
    }

    if (writerWaiting)
    {
        // Only the last reader out wakes the writer, of which at most one is past the gate.
        if (remaining == 0)
            readersGone.notify_one();
    }
    else if (remaining == maxReaders - 1)
    {
        // Without a writer, readers wait only at the full count, so one freed place wakes one
        // thread.
        writerGate.notify_one();
    }
}

bool RecursiveSharedMutex::isLockedByCurrentThread() const noexcept
{
    return ownerThread.load() == Thread::getCurrentThreadId();
}

void RecursiveSharedMutex::letWaitersIn()
{
    if (! isLockedByCurrentThread() || waiting.load() == 0)
        return;
    // Saved because unlock() counts recursion down: with three holds, the third unlock opens the
    // gate, and three locks restore the depth.
    const auto holds = recursion;
    for (std::int32_t i = 0; i < holds; ++i)
        unlock();
    // The waiters are woken and must be scheduled before they count as in: bounded, so that a
    // stream of newcomers cannot hold the work off.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds (3);
    while (waiting.load() > 0 && std::chrono::steady_clock::now() < giveUpAt)
        std::this_thread::sleep_for (std::chrono::microseconds (20));
    for (std::int32_t i = 0; i < holds; ++i)
        lock();
}
} // namespace Corvane
