/*
 * Seeds, clears and copies the running state of one generator instance. Pool rows borrowed for
 * random orders are the one resource to watch: reset returns them, and copyFrom leaves each block
 * with its own.
 */
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"

#include <chrono>

namespace Corvane
{
RhythmicStepGeneratorSubRateParams::RhythmicStepGeneratorSubRateParams() noexcept
{
    const auto ticks = static_cast<std::uint32_t> (std::chrono::steady_clock::now().time_since_epoch().count());
    // The address separates blocks created on the same clock tick; dividing by 8 drops low bits
    // that alignment tends to make equal.
    seed (ticks + static_cast<std::uint32_t> (reinterpret_cast<std::uintptr_t> (this) / 8));
}

// Unsigned arithmetic wraps, and a seed of 0 still spreads: the words run 0, 0xFFFFFFFF, 4.
void RhythmicStepGeneratorSubRateParams::seed (std::uint32_t x) noexcept
{
    randomState[0] = x;
    for (std::size_t i = 1; i < randomState.size(); ++i)
        randomState[i] = ~(randomState[i - 1] * 5u);
}

void RhythmicStepGeneratorSubRateParams::reset() noexcept
{
    for (auto& record : records)
    {
        // The row must go back before the record is overwritten, since its number is kept nowhere
        // else here; -1 means no row is held.
        if (record.randomRow != -1 && pool != nullptr)
            pool->releaseRow (record.randomRow);
        record = SequencePositionRecord {};
    }

    running = 0;
    stepChangeCounter = 0;
    timing = TimingLaneState {};
    predecessor = nullptr;
    linked = nullptr;
    self = nullptr;
    shapeValue = 1.0f;
    shapePhase = 0.0f;
    stepSeqFactor = 0.0f;
    previousX = previousY = 0;
    fixedModulation = FixedModulationContext {};
}

void RhythmicStepGeneratorSubRateParams::copyFrom (const RhythmicStepGeneratorSubRateParams& other) noexcept
{
    for (std::int32_t lane = 0; lane < 4; ++lane)
        copyLane (lane, lane, other);

    randomState = other.randomState;
    running = other.running;
    stepChangeCounter = other.stepChangeCounter;
    // Rows stay with the block that borrowed them: a copy that kept them would return them twice.
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        // If this block holds row 3 and the other row 7, the record takes the other's position but
        // keeps 3.
        const auto ownRow = records[i].randomRow;
        records[i] = other.records[i];
        records[i].randomRow = ownRow;
    }
    timing = other.timing;
    shapeValue = other.shapeValue;
    shapePhase = other.shapePhase;
    stepSeqFactor = other.stepSeqFactor;
    previousX = other.previousX;
    previousY = other.previousY;
    fixedModulation = other.fixedModulation;
}
} // namespace Corvane
