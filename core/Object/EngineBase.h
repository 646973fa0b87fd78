#pragma once

#include "Thread/WakeSignal.h"
#include "Thread/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Corvane
{
class EditTransactionFifo;
class ParameterSmoother;
class ProductContext;

/** The part of the engine that the framework relies on: it owns the parameter smoother, says
    whether it is stopping or has begun processing, and runs the control tick that serves the
    synchronous call queue and advances the smoother. */
class EngineBase
{
public:
    /** An engine for the product context, with its parameter smoother; not yet processing. */
    explicit EngineBase (ProductContext& context);

    /** Destroys the smoother. */
    virtual ~EngineBase();

    EngineBase (const EngineBase&) = delete;
    EngineBase& operator= (const EngineBase&) = delete;

    /** The smoother of engine parameters. */
    ParameterSmoother& getParameterSmoother() noexcept { return *smoother; }

    /** True while the engine is being shut down. */
    bool isStopping() const noexcept { return stopping.load(); }

    /** Marks the engine as being shut down (or not). */
    void setStopping (bool isBeingStopped) noexcept { stopping.store (isBeingStopped); }

    /** True once a processing cycle has started. */
    bool hasBegunProcessing() const noexcept { return ! notYetProcessing.load(); }

    /** One control tick: runs the pending calls of the synchronous call queue and, near its end,
        one step of the parameter smoother. A standard exception ends the tick. */
    void processControlTick();

    /** The sub-rate tick counter: one count per engine tick of 64 frames, wrapping; delayed
        activations wait for it to pass a target. */
    const std::atomic<std::int32_t>& getSubRateTickCounter() const noexcept { return subRateTicks; }

    /** Counts one engine tick; the engine calls it at the start of every period. */
    void advanceSubRateTick() noexcept { subRateTicks.fetch_add (1, std::memory_order_relaxed); }

    /** The product context the engine belongs to. */
    ProductContext& getContext() const noexcept { return context; }

    /** What the period thread sleeps on while the engine rests; see `wakePeriodThread`. */
    WakeSignal& getWakeSignal() noexcept { return wakeSignal; }

    /** Work was handed to the engine: a period thread resting through idle periods renders them
        now, so that the work starts within a period. Any thread; cheap while nobody rests. */
    void wakePeriodThread() noexcept { wakeSignal.wake(); }

    /** `wakePeriodThread` of the context's engine, if it has one. */
    static void wakePeriodThreadOf (ProductContext& context);

    /** Drains the edit transaction FIFO whenever something is pushed, until stopped, and once
        more after. */
    class EditTransactionThread : public Thread
    {
    public:
        /** A thread (not started) that drains this FIFO. */
        explicit EditTransactionThread (EditTransactionFifo& fifo);

        /** Stops the thread and waits for it. */
        ~EditTransactionThread() override;

        /** Asks the loop to end, wakes it and waits for its last drain. */
        void stop();

        /** The drain loop. */
        void run() override;

    private:
        EditTransactionFifo& fifo;
    };

private:
    ProductContext& context;
    std::unique_ptr<ParameterSmoother> smoother;
    std::atomic<bool> stopping { false };
    std::atomic<bool> notYetProcessing { true };
    std::atomic<std::int32_t> subRateTicks { 0 };
    WakeSignal wakeSignal;
};
} // namespace Corvane
