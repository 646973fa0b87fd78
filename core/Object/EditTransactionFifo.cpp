#include "Object/EditTransactionFifo.h"

#include "Thread/AudioThreadRegistry.h"
#include "Object/ProductContext.h"
#include "Thread/Thread.h"

#include <atomic>

namespace Corvane
{
namespace
{
struct OwnRing
{
    std::uint64_t fifoSerial = 0;
    EditTransactionRing* ring = nullptr;
};

// Each thread's own ring, tagged with the queue it belongs to, so that a ring registered with
// one product context is never written through another.
thread_local OwnRing ownRing;

std::atomic<std::uint64_t> nextSerial { 1 };
} // namespace

EditTransactionFifo::EditTransactionFifo (ProductContext& owner)
    : context (owner), serial (nextSerial.fetch_add (1))
{
}

EditTransactionFifo::~EditTransactionFifo() = default;

void EditTransactionFifo::createThreadLocalFifo()
{
    const std::lock_guard<std::mutex> lock (registrationMutex);
    threadRings.push_back (std::make_unique<EditTransactionRing> ("thread-local EditTransactionFifo"));
    ownRing.fifoSerial = serial;
    ownRing.ring = threadRings.back().get();
}

bool EditTransactionFifo::push (const Object* target, const std::function<void()>& function)
{
    const auto pushed = pushToRing (target, function);
    if (pushed)
        wake();
    return pushed;
}

void EditTransactionFifo::wake() noexcept
{
    if (! workPending.exchange (true))
        workSignal.wake();
}

void EditTransactionFifo::waitForWork (std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::duration_cast<std::chrono::nanoseconds> ((std::chrono::steady_clock::now() + timeout).time_since_epoch());
    (void) workSignal.sleepUntil (deadline.count(), seenSequence);
    seenSequence = workSignal.getSequence();
    // Cleared before the rings are read: a push that the following processAll misses sets it again.
    workPending.store (false);
}

bool EditTransactionFifo::pushToRing (const Object* target, const std::function<void()>& function)
{
    const auto ownerThread = context.getAudioThreadRegistry().getOwnerThreadId();

    if (ownerThread != 0 && ownerThread == Thread::getCurrentThreadId())
    {
        return mainRing.push (&context, target, function);
    }

    if (auto* ring = findOwnRing())
    {
        return ring->push (&context, target, function);
    }

    const std::lock_guard<std::mutex> lock (fallbackMutex);
    return fallbackRing.push (&context, target, function);
}

void EditTransactionFifo::processAll()
{
    // A transaction may wait for the engine, whose audio threads register their rings as they
    // start: the registration lock is held only while the rings are listed, never while they run.
    // One thread (the engine's edit-transaction thread) processes a FIFO.
    std::vector<EditTransactionRing*> rings;
    {
        const std::lock_guard<std::mutex> lock (registrationMutex);
        rings.reserve (threadRings.size());
        for (auto& ring : threadRings)
            rings.push_back (ring.get());
    }
    mainRing.processAll();

    for (auto* ring : rings)
        ring->processAll();

    fallbackRing.processAll();
}

EditTransactionRing* EditTransactionFifo::findOwnRing() const noexcept
{
    return ownRing.fifoSerial == serial ? ownRing.ring : nullptr;
}
} // namespace Corvane
