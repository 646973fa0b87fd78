#include "Object/SynchronousCallQueue.h"

#include "Object/EngineBase.h"
#include "Object/ProductContext.h"

#include "Thread/AudioThreadRegistry.h"
#include "Thread/Thread.h"

#include <Poco/Semaphore.h>

#include <utility>

namespace Corvane
{
namespace
{
constexpr int stallWaitMilliseconds = 4;

// How often a waiting caller looks whether the periods come in steps that nobody renders.
constexpr long steppedCheckMilliseconds = 10;

// The queue whose pending calls this thread is running, if any.
thread_local const SynchronousCallQueue* servingQueue = nullptr;
} // namespace

SynchronousCallQueue::SynchronousCallQueue (ProductContext& owner)
    : context (owner)
{
    for (auto& slot : slots)
        slot.store (nullptr);
}

void SynchronousCallQueue::callAndWait (const std::function<void()>& function)
{
    // The engine, or whoever is running this queue's calls, would wait on itself.
    if (servingQueue == this || context.getAudioThreadRegistry().isEngineThread())
    {
        function();
        return;
    }
    if (callIfBypassed (function))
        return;

    Poco::Semaphore semaphore (0, 1);
    PendingCall call;
    call.semaphore = &semaphore;
    call.function = &function;

    {
        std::unique_lock queueLock (queueMutex);

        // A shut-down or a stall that happened while this caller waited for the mutex: nobody
        // may process the ring any more, so run the function here.
        if (bypassed.load())
        {
            function();
            return;
        }

        if (stalled.load())
        {
            const std::lock_guard<std::mutex> processLock (processMutex);
            function();
            return;
        }

        const auto write = writeIndex.load();
        const auto next = nextIndex (write);

        while (next == readIndex.load())
            Thread::sleep (1);

        slots[static_cast<std::size_t> (write)].exchange (&call);
        writeIndex.exchange (next);
    }
    EngineBase::wakePeriodThreadOf (context);

    // A stepped engine whose stepping thread waits (perhaps for a lock that this caller holds),
    // or whose driver has stopped, serves nobody: this caller serves the queue itself then.
    auto& threads = context.getAudioThreadRegistry();
    const auto serveInPlace = [this] {
        const std::lock_guard<std::mutex> processLock (processMutex);
        processPending();
    };
    threads.runWhileSteppedEngineIsFree (serveInPlace);
    while (! semaphore.tryWait (steppedCheckMilliseconds))
        threads.runWhileSteppedEngineIsFree (serveInPlace);

    if (call.failure)
        std::rethrow_exception (call.failure);
}

void SynchronousCallQueue::callOnEngine (const std::function<void()>& function)
{
    auto* engine = context.getEngine();
    const bool periodsRun = context.getAudioThreadRegistry().isRunning()
                         || (engine != nullptr && engine->hasBegunProcessing() && ! engine->isStopping());
    if (periodsRun)
        callAndWait (function);
    else
        function();
}

void SynchronousCallQueue::callDirectly (const std::function<void()>& function)
{
    const std::lock_guard queueLock (queueMutex);

    // The engine serves the queue once per period (1.33 ms); a wait shorter than a few periods
    // would take a queue that is being served for a stalled one.
    for (int waited = 0; waited < stallWaitMilliseconds && hasPendingCalls() && ! stalled.load() && ! bypassed.load(); ++waited)
        Thread::sleep (1);

    if (hasPendingCalls())
    {
        const std::lock_guard<std::mutex> processLock (processMutex);

        if (hasPendingCalls())
        {
            stalled.store (true);
            processPending();
        }
    }

    function();
}

void SynchronousCallQueue::processPending()
{
    for (;;)
    {
        auto read = readIndex.load();

        if (read == writeIndex.load())
            return;

        auto* call = slots[static_cast<std::size_t> (read)].exchange (nullptr);

        // Only one of two racing consumers moves the index on, so it never goes back.
        readIndex.compare_exchange_strong (read, nextIndex (read));

        if (call != nullptr)
            runPending (*call);
    }
}

void SynchronousCallQueue::serve()
{
    // Never blocks the engine: a caller running its work directly holds the process lock, and
    // the stall is lifted on a later tick.
    if (stalled.load() && processMutex.try_lock())
    {
        stalled.store (false);
        processMutex.unlock();
    }
    processPending();
}

void SynchronousCallQueue::shutdown()
{
    bypassed.exchange (true);
    const std::lock_guard queueLock (queueMutex);
    const std::lock_guard<std::mutex> processLock (processMutex);
    processPending();
}

void SynchronousCallQueue::enqueue (PendingCall* call)
{
    const std::lock_guard queueLock (queueMutex);
    const auto write = writeIndex.load();
    const auto next = nextIndex (write);

    while (next == readIndex.load())
        Thread::sleep (1);

    slots[static_cast<std::size_t> (write)].exchange (call);
    writeIndex.exchange (next);
    EngineBase::wakePeriodThreadOf (context);
}

bool SynchronousCallQueue::tryDequeue (PendingCall*& call)
{
    auto read = readIndex.load();

    if (read == writeIndex.load())
        return false;

    call = slots[static_cast<std::size_t> (read)].exchange (nullptr);
    readIndex.compare_exchange_strong (read, nextIndex (read));
    return true;
}

bool SynchronousCallQueue::callIfBypassed (const std::function<void()>& function)
{
    if (bypassed.load())
    {
        const std::lock_guard queueLock (queueMutex);
        function();
        return true;
    }

    if (stalled.load())
    {
        const std::lock_guard queueLock (queueMutex);
        const std::lock_guard<std::mutex> processLock (processMutex);
        function();
        return true;
    }

    return false;
}

void SynchronousCallQueue::runPending (PendingCall& call)
{
    const auto* outerQueue = std::exchange (servingQueue, this);
    try
    {
        (*call.function)();
    }
    catch (...)
    {
        // The caller is blocked on its semaphore; it rethrows this on its own thread.
        call.failure = std::current_exception();
    }
    servingQueue = outerQueue;

    // Poco raises SystemException("cannot signal semaphore") when this fails. After it the
    // caller may return at once, so `call` must not be touched again.
    call.semaphore->set();
}
} // namespace Corvane
