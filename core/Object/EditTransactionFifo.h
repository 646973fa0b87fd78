#pragma once

#include "Object/EditTransactionRing.h"
#include "Thread/WakeSignal.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Corvane
{
class Object;
class ProductContext;

/** The queue of deferred edits of one product context. Threads that must not change the tree
    themselves push transactions without waiting; the edit-transaction thread runs them in order
    under the object-tree lock.

    The owner thread of the audio thread manager writes the main ring, registered worker threads
    their own rings, and every other thread the fallback ring under a mutex. */
class EditTransactionFifo
{
public:
    /** An empty queue with its main and fallback rings and no thread-local rings. */
    explicit EditTransactionFifo (ProductContext& context);

    /** Destroys waiting transactions without running them. */
    ~EditTransactionFifo();

    EditTransactionFifo (const EditTransactionFifo&) = delete;
    EditTransactionFifo& operator= (const EditTransactionFifo&) = delete;

    /** Gives the calling thread a ring of its own; worker threads call it when they start. */
    void createThreadLocalFifo();

    /** Queues a transaction for the target object (null: no target) and wakes `waitForWork`;
        never blocks except on the fallback ring's mutex. A transaction that finds its ring full
        is dropped, and false returned. */
    bool push (const Object* target, const std::function<void()>& function);

    /** Runs every waiting transaction: main ring, thread-local rings in registration order, then
        the fallback ring. Called by the edit-transaction thread only. */
    void processAll();

    /** Sleeps until a transaction was pushed since the last return, `wake` was called, or
        `timeout` has passed. Called by the edit-transaction thread only, before `processAll`. */
    void waitForWork (std::chrono::milliseconds timeout);

    /** Ends a `waitForWork` now (or the next one), for a thread that is asked to stop. */
    void wake() noexcept;

private:
    EditTransactionRing* findOwnRing() const noexcept;
    bool pushToRing (const Object* target, const std::function<void()>& function);

    ProductContext& context;
    const std::uint64_t serial; // tells this queue's thread-local rings from another queue's
    EditTransactionRing mainRing { "AudioThreadManager EditTransactionFifo" };
    std::vector<std::unique_ptr<EditTransactionRing>> threadRings;
    EditTransactionRing fallbackRing { "EditTransaction fallbackFifo" };
    std::mutex fallbackMutex;
    std::mutex registrationMutex;
    // Set by the first push after a wait; the signal is woken only then, so that a burst of
    // pushes from an audio thread costs one wake-up, and an idle queue none.
    std::atomic<bool> workPending { false };
    WakeSignal workSignal;
    std::uint32_t seenSequence = 0; // the edit-transaction thread's
};
} // namespace Corvane
