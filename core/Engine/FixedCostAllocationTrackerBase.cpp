/*
 * Books one fixed amount of cycles in the ledger and remembers enough to undo it. The kind, set at
 * construction, picks the synthesis or the mixer calls; state and amount record the booking. The
 * order is allocate, commit, release, and release may also follow allocate directly.
 */
#include "Engine/FixedCostAllocationTrackerBase.h"

namespace Corvane
{
// Overwrites state and amount without giving anything back, so a held amount must be released
// first.
bool FixedCostAllocationTrackerBase::allocate (SystemCost& ledger, std::int32_t cycles, bool& limitExceeded)
{
    const bool reserved = kind == Kind::synthesis ? ledger.reserveFixedSynthesisCost (cycles, false, limitExceeded)
                                                  : ledger.reserveFixedMixerCost (cycles, false, limitExceeded);
    state = reserved ? State::reserved : State::none;
    amount = reserved ? cycles : 0;
    return reserved;
}

void FixedCostAllocationTrackerBase::commit (SystemCost& ledger)
{
    if (kind == Kind::synthesis)
        ledger.commitFixedSynthesisCost (amount);
    else
        ledger.commitFixedMixerCost (amount);
    state = State::committed;
}

void FixedCostAllocationTrackerBase::release (SystemCost& ledger)
{
    // Reserved and committed cycles are undone by different ledger calls.
    if (state == State::reserved)
    {
        if (kind == Kind::synthesis)
            ledger.releaseReservedFixedSynthesisCost (amount);
        else
            ledger.releaseReservedFixedMixerCost (amount);
    }
    else if (state == State::committed)
    {
        if (kind == Kind::synthesis)
            ledger.releaseCommittedFixedSynthesisCost (amount);
        else
            ledger.releaseCommittedFixedMixerCost (amount);
    }
    // Cleared so that a second release does nothing.
    state = State::none;
    amount = 0;
}

bool FixedCostAllocationTrackerBase::hasRoom (const SystemCost& ledger) const
{
    // Equality counts as room: limit 100, committed 70 and amount 30 give 30 >= 30, true.
    return kind == Kind::synthesis ? ledger.getFixedSynthesisLimit() - ledger.getFixedSynthesisCommitted() >= amount
                                   : ledger.getFixedMixerLimit() - ledger.getFixedMixerCommitted() >= amount;
}

CostVector FixedCostAllocationTrackerBase::getCostVector() const
{
    CostVector costs { 0, 0, 0 };
    costs[kind == Kind::synthesis ? 1 : 2] = amount;
    return costs;
}
} // namespace Corvane
