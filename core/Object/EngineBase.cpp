/*
 * Runs the engine's control tick and the thread that drains deferred edits. The tick serves
 * synchronous calls before it moves the smoother; the thread alternates between draining and
 * sleeping until it is stopped.
 */
#include "Object/EngineBase.h"

#include "Object/EditTransactionFifo.h"
#include "Object/ParameterSmoother.h"
#include "Object/ProductContext.h"
#include "Object/SynchronousCallQueue.h"

#include <chrono>
#include <exception>

namespace Corvane
{
EngineBase::EngineBase (ProductContext& owner)
    : context (owner), smoother (std::make_unique<ParameterSmoother> (owner))
{
}

EngineBase::~EngineBase() = default;

void EngineBase::wakePeriodThreadOf (ProductContext& owner)
{
    if (auto* engine = owner.getEngine())
        engine->wakePeriodThread();
}

void EngineBase::processControlTick()
{
    notYetProcessing.store (false);

    try
    {
        // If a served call throws a standard exception, the smoother misses this tick.
        context.getSynchronousCallQueue().serve();
        smoother->process();
    }
    catch (const std::exception&)
    {
    }
}

EngineBase::EditTransactionThread::EditTransactionThread (EditTransactionFifo& fifoToDrain)
    : Thread ("EditTransaction"), fifo (fifoToDrain)
{
}

EngineBase::EditTransactionThread::~EditTransactionThread()
{
    stop();
}

void EngineBase::EditTransactionThread::stop()
{
    // The exit request must precede the wake-up; otherwise the thread could wake, see no request
    // and sleep again.
    signalThreadShouldExit();
    fifo.wake();
    stopThread (-1);
}

void EngineBase::EditTransactionThread::run()
{
    while (! threadShouldExit())
    {
        fifo.processAll();
        // The timeout only bounds a stop asked for without `stop`.
        fifo.waitForWork (std::chrono::seconds (1));
    }

    // Runs edits pushed after the loop's last drain.
    fifo.processAll();
}
} // namespace Corvane
