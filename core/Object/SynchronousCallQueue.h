#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

#include "Thread/LockRank.h"

namespace Poco
{
class Semaphore;
}

namespace Corvane
{
class ProductContext;

/** Hands work to the engine thread and waits for it. Callers queue a function; the engine runs
    the pending functions once per control tick. After `shutdown`, or once the engine has been
    found not to process the queue in time, functions run on the calling thread instead; so they
    do while the engine's periods come in steps that nobody renders (its driver has stopped, or
    the stepping thread waits). */
class SynchronousCallQueue
{
public:
    /** The number of slots of the ring; at most one less wait at a time. */
    static constexpr int numSlots = 256;

    /** One waiting call; it lives on the caller's stack. */
    struct PendingCall
    {
        Poco::Semaphore* semaphore = nullptr; ///< released once the function has run
        const std::function<void()>* function = nullptr; ///< the work
        std::exception_ptr failure; ///< what the function threw, passed back to the caller
    };

    /** A queue in the normal state, owned by the product context. */
    explicit SynchronousCallQueue (ProductContext& context);

    SynchronousCallQueue (const SynchronousCallQueue&) = delete;
    SynchronousCallQueue& operator= (const SynchronousCallQueue&) = delete;

    /** Runs the function on the engine side and returns after it has run; an exception it
        throws is rethrown here. Runs it directly once bypassed or stalled, and when called on
        an engine thread; a caller serves the queue itself while a stepped engine is free. */
    void callAndWait (const std::function<void()>& function);

    /** Like `callAndWait` while the engine's periods run; otherwise nobody would serve the queue,
        so `function` runs here at once. */
    void callOnEngine (const std::function<void()>& function);

    /** Runs the function on the calling thread while no other call can be queued, after letting
        the engine finish what is already queued (or running that itself: the queue then stalls). */
    void callDirectly (const std::function<void()>& function);

    /** Runs every pending call. */
    void processPending();

    /** The engine's turn, once per control tick: a queue marked stalled returns to normal (the
        engine serves it again), then every pending call runs. */
    void serve();

    /** Switches to direct calls for good and runs what is pending. */
    void shutdown();

    /** Raw access: queues a pending call, sleeping 1 ms at a time while the ring is full. */
    void enqueue (PendingCall* call);

    /** Raw access: takes the next pending call (null when withdrawn); false when none waits. */
    bool tryDequeue (PendingCall*& call);

    /** Runs the function at once and answers true when bypassed or stalled; false otherwise. */
    bool callIfBypassed (const std::function<void()>& function);

    /** True once shut down. */
    bool isBypassed() const noexcept { return bypassed.load(); }

    /** True once a direct call found the engine not processing in time. */
    bool isStalled() const noexcept { return stalled.load(); }

    /** True while calls wait in the ring. */
    bool hasPendingCalls() const noexcept { return readIndex.load() != writeIndex.load(); }

    /** The product context that owns the queue. */
    ProductContext& getContext() const noexcept { return context; }

private:
    static std::int32_t nextIndex (std::int32_t index) noexcept { return index == numSlots - 1 ? 0 : index + 1; }
    void runPending (PendingCall& call);

    ProductContext& context;
    std::atomic<bool> bypassed { false };
    // Held while a direct call runs: after the object tree's lock and before the library's write
    // lock in the lock order (Thread/LockRank.h).
    RankedMutex<std::mutex> queueMutex { LockRank::synchronousCalls, "synchronous call queue" };
    std::atomic<std::int32_t> writeIndex { 0 };
    std::atomic<std::int32_t> readIndex { 0 };
    std::array<std::atomic<PendingCall*>, numSlots> slots {};
    std::mutex processMutex;
    std::atomic<bool> stalled { false };
};
} // namespace Corvane
