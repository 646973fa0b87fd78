/*
 * Shares out a period's spare cycles between deferred notes, queued MIDI and voice starts, each
 * with its own budget. processPeriod computes the budgets and runs the first two; startVoices has
 * to come after it, as it works with the budget and carry left there. What one stage leaves or
 * overspends reaches the next through budgetCarry, positive for time left and negative for a debt.
 */
#include "Engine/SubrateEventProcessor.h"

#include "Engine/SystemCost.h"
#include "Object/SynchronousCallQueue.h"
#include "Thread/TimeCounters.h"

#include <algorithm>

namespace Corvane
{
namespace
{
constexpr std::int32_t recoveryBudget = 10000;

// A counter read below start wraps to a huge unsigned difference; the cap keeps the callers'
// 64-bit sums in range.
std::int64_t cyclesSince (std::uint64_t start) noexcept
{
    return static_cast<std::int64_t> (std::min<std::uint64_t> (getTimeStampCounter() - start, 0xFFFFFFFFu));
}
} // namespace

SubrateEventProcessor::SubrateEventProcessor (SystemCost& costLedger, Work& deferredWork, SynchronousCallQueue* callQueue)
    : ledger (costLedger), work (deferredWork), calls (callQueue)
{
}

void SubrateEventProcessor::initialiseBudgets()
{
    targetCycles = static_cast<std::int32_t> (static_cast<float> (ledger.getCyclesPerPeriod()) * 0.85f);
}

void SubrateEventProcessor::setAllBudgets (std::int32_t cycles) noexcept
{
    deferredNoteBudget = midiBudget = voiceStartBudget = cycles;
}

bool SubrateEventProcessor::computeBudgets (bool overloaded)
{
    if (ledger.isRecovering())
    {
        setAllBudgets (0);
        return false;
    }

    if (overloaded)
    {
        ++overloadedPeriods;
        budgetCarry = 0;
        setAllBudgets (0);
        // The first overloaded period of a run does nothing at all; later ones go on empty.
        return overloadedPeriods > 1;
    }

    overloadedPeriods = 0;
    // With a target of 850000 and an average load of 650000, 200000 cycles are spare: 60000 for
    // notes, 40000 for MIDI and 80000 for voice starts, with a tenth left unassigned.
    spareCycles = static_cast<std::int32_t> (static_cast<std::int64_t> (targetCycles) - ledger.getLoadCyclesAverage());

    if (spareCycles < 0)
        setAllBudgets (recoveryBudget);
    else
    {
        deferredNoteBudget = static_cast<std::int32_t> (spareCycles * 0.3);
        midiBudget = static_cast<std::int32_t> (spareCycles * 0.2);
        voiceStartBudget = static_cast<std::int32_t> (spareCycles * 0.4);
    }
    return true;
}

// A positive carry is added once and cleared; a debt stays in place for processPeriod to charge.
std::int32_t SubrateEventProcessor::takeAllowance (std::int32_t budget) noexcept
{
    if (budgetCarry <= 0)
        return budget;
    const auto allowance = budget + budgetCarry;
    budgetCarry = 0;
    return allowance;
}

void SubrateEventProcessor::processPeriod (bool overloaded)
{
    if (! computeBudgets (overloaded))
        return;

    if (calls != nullptr)
        calls->processPending();

    const auto start = getTimeStampCounter();
    const auto allowance = takeAllowance (deferredNoteBudget);
    deferredNoteDeadline = start + static_cast<std::uint64_t> (std::max (allowance, 0));

    // One pass over every allocator, starting after the last one visited, so that with an
    // unchanged list every period uses the same order.
    const auto count = work.getNumAllocators();
    for (std::int32_t visited = 0; visited < count; ++visited)
    {
        nextAllocator = nextAllocator + 1 < count ? nextAllocator + 1 : 0;
        work.processAllocator (nextAllocator, deferredNoteDeadline);
    }

    // A debt is charged after the notes have run: an allowance of 60000, 20000 spent and a carry
    // of -10000 leave 30000, which raise a MIDI budget of 40000 to 70000.
    const auto remaining = static_cast<std::int64_t> (allowance) - cyclesSince (start) + std::min (budgetCarry, 0);
    if (remaining > 0)
    {
        midiBudget += static_cast<std::int32_t> (std::min<std::int64_t> (remaining, 0x7FFFFFFF - midiBudget));
        budgetCarry = 0;
    }
    else
        budgetCarry = static_cast<std::int32_t> (std::max<std::int64_t> (remaining, -0x7FFFFFFF));

    if (midiBudget > 0)
    {
        std::int64_t spent = 0;
        // The budget is checked between messages, so the last one may overrun it; the excess
        // becomes a debt below.
        while (spent < midiBudget)
        {
            const auto messageStart = getTimeStampCounter();
            if (! work.processNextMidiMessage())
                break;
            spent += cyclesSince (messageStart);
        }
        budgetCarry = static_cast<std::int32_t> (std::clamp<std::int64_t> (budgetCarry + midiBudget - spent, -0x7FFFFFFF, 0x7FFFFFFF));
    }
}

void SubrateEventProcessor::startVoices()
{
    if (ledger.isRecovering() || voiceStartBudget == 0)
        return;

    const auto allowance = takeAllowance (voiceStartBudget);
    // A debt does not shorten this deadline, and the time spent on voice starts is not charged to
    // the carry.
    voiceStartDeadline = getTimeStampCounter() + static_cast<std::uint64_t> (std::max (allowance, 0));
    work.startPendingVoices (voiceStartDeadline);
}
} // namespace Corvane
