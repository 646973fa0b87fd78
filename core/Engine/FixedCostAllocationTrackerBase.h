#pragma once

#include "Engine/SystemCost.h"

#include <cstdint>

namespace Corvane
{
/** Reserves, commits and releases one fixed amount of cycles against the ledger, for the patch,
    track, effect or modulator that owns it. It must be released before it goes. */
class FixedCostAllocationTrackerBase
{
public:
    /** Which figures of the ledger the amount counts against. */
    enum class Kind
    {
        synthesis,
        mixer
    };

    /** What the tracker holds. */
    enum class State : std::int32_t
    {
        none = 0,
        reserved = 1,
        committed = 2
    };

    /** Nothing is released here: the owner calls `release` first. */
    virtual ~FixedCostAllocationTrackerBase() = default;

    /** Reserves the cycles without force; on failure holds nothing. */
    bool allocate (SystemCost& ledger, std::int32_t cycles, bool& limitExceeded);

    /** Turns the reservation into a committed cost. */
    void commit (SystemCost& ledger);

    /** Gives back what is held, reserved or committed. */
    void release (SystemCost& ledger);

    /** True when the amount fits under the limit beside the committed costs. */
    bool hasRoom (const SystemCost& ledger) const;

    /** The amount at its kind's index of a cost vector, 0 elsewhere. */
    CostVector getCostVector() const;

    /** What is held. */
    State getState() const noexcept { return state; }

    /** The cycles held (0 when nothing is). */
    std::int32_t getAmount() const noexcept { return amount; }

protected:
    /** A tracker of the kind, holding nothing. */
    explicit FixedCostAllocationTrackerBase (Kind trackerKind) noexcept : kind (trackerKind) {}

private:
    const Kind kind;
    State state = State::none;
    std::int32_t amount = 0;
};

/** A tracker of fixed synthesis cycles. */
class FixedSynthesisCostAllocationTracker : public FixedCostAllocationTrackerBase
{
public:
    /** Holds nothing. */
    FixedSynthesisCostAllocationTracker() noexcept : FixedCostAllocationTrackerBase (Kind::synthesis) {}
};

/** A tracker of fixed mixer cycles. */
class FixedMixerCostAllocationTracker : public FixedCostAllocationTrackerBase
{
public:
    /** Holds nothing. */
    FixedMixerCostAllocationTracker() noexcept : FixedCostAllocationTrackerBase (Kind::mixer) {}
};
} // namespace Corvane
