#pragma once

#include <cstdint>

namespace Corvane
{
class SynchronousCallQueue;
class SystemCost;

/** The engine's deferred work inside each period, within budgets taken from the spare cycles:
    deferred notes of the timbre voice allocators, queued MIDI messages and voice starts. */
class SubrateEventProcessor
{
public:
    /** Where the deferred work comes from; every answer defaults to "nothing to do". */
    class Work
    {
    public:
        /** Nothing to release. */
        virtual ~Work() = default;
        /** The number of timbre voice allocators. */
        virtual std::int32_t getNumAllocators() { return 0; }
        /** Lets allocator `index` run its due note events until the counter reaches the deadline,
            then its delayed starts. */
        virtual void processAllocator (std::int32_t /*index*/, std::uint64_t /*deadline*/) {}
        /** Processes the next queued MIDI message; false when none waits. */
        virtual bool processNextMidiMessage() { return false; }
        /** Starts waiting voices until the counter reaches the deadline. */
        virtual void startPendingVoices (std::uint64_t /*deadline*/) {}
    };

    /** A processor for the ledger; `calls` (null: none) is the queue of synchronous calls run
        once per period. */
    SubrateEventProcessor (SystemCost& ledger, Work& work, SynchronousCallQueue* calls);

    /** Nothing to release. */
    virtual ~SubrateEventProcessor() = default;

    SubrateEventProcessor (const SubrateEventProcessor&) = delete;
    SubrateEventProcessor& operator= (const SubrateEventProcessor&) = delete;

    /** Sets the target cycles: 85 % of a period. */
    void initialiseBudgets();

    /** Computes the period's budgets; false when no deferred work may be done. */
    bool computeBudgets (bool overloaded);

    /** The period's deferred notes and queued MIDI within their budgets. */
    void processPeriod (bool overloaded);

    /** Starts waiting voices within the period's budget. */
    void startVoices();

    /** The budget for deferred notes of this period. */
    std::int32_t getDeferredNoteBudget() const noexcept { return deferredNoteBudget; }
    /** The budget for queued MIDI of this period. */
    std::int32_t getMidiBudget() const noexcept { return midiBudget; }
    /** The budget for voice starts of this period. */
    std::int32_t getVoiceStartBudget() const noexcept { return voiceStartBudget; }
    /** Cycles left over (positive) or overspent (negative) from earlier periods. */
    std::int32_t getBudgetCarry() const noexcept { return budgetCarry; }
    /** Overloaded periods in a row. */
    std::int32_t getOverloadedPeriods() const noexcept { return overloadedPeriods; }
    /** The cycles of a period the deferred work aims to stay within. */
    std::int32_t getTargetCycles() const noexcept { return targetCycles; }
    /** The allocator visited last. */
    std::int32_t getNextAllocator() const noexcept { return nextAllocator; }

private:
    void setAllBudgets (std::int32_t cycles) noexcept;
    std::int32_t takeAllowance (std::int32_t budget) noexcept;

    SystemCost& ledger;
    Work& work;
    SynchronousCallQueue* calls;

    std::int32_t overloadedPeriods = 0;
    std::int32_t spareCycles = 0;
    std::int32_t deferredNoteBudget = 0;
    std::int32_t midiBudget = 0;
    std::int32_t voiceStartBudget = 0;
    std::uint64_t deferredNoteDeadline = 0;
    std::uint64_t voiceStartDeadline = 0;
    std::int32_t targetCycles = 0;
    std::int32_t budgetCarry = 0;
    std::int32_t nextAllocator = 0;
};
} // namespace Corvane
