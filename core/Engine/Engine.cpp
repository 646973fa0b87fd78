#include "Engine/Engine.h"

#include "Engine/EditTransactionFifo.h"
#include "Engine/ParameterSmoother.h"
#include "Engine/ProductBase.h"
#include "Engine/SynchronousCallQueue.h"

#include <chrono>
#include <exception>
#include <thread>

namespace Corvane
{
Engine::Engine (ProductBase& owner)
    : context (owner), smoother (std::make_unique<ParameterSmoother> (owner))
{
}

Engine::~Engine() = default;

void Engine::processControlTick()
{
    notYetProcessing.store (false);

    try
    {
        context.getSynchronousCallQueue().processPending();
        smoother->process();
    }
    catch (const std::exception&)
    {
    }
}

Engine::EditTransactionThread::EditTransactionThread (EditTransactionFifo& fifoToDrain)
    : Thread ("EditTransaction"), fifo (fifoToDrain)
{
}

Engine::EditTransactionThread::~EditTransactionThread()
{
    stopThread (-1);
}

void Engine::EditTransactionThread::run()
{
    while (! threadShouldExit())
    {
        fifo.processAll();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    fifo.processAll();
}
} // namespace Corvane
