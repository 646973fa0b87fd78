#pragma once

#include "Modulation/ModulatorWithTriggerBaseSubRateParams.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class VeskWaveSequencer;

/** The per-voice block of a step generator: where each lane stands, the master timing and the
    trigger state of its modulator base.

    Stand-in: the lane records and the master part hold what a fresh and a reset block need; the
    step-generator issue completes them with the generator's parameters and the stepping. */
class RhythmicStepGeneratorSubRateParams : public ModulatorWithTriggerBaseSubRateParams
{
public:
    /** Where one lane stands. */
    struct LanePosition
    {
        /** The lane's step. */
        std::int32_t step = 0;
        /** The pool entry of the lane's running state, -1 when none. */
        std::int32_t poolIndex = -1;
        /** The clocks into the step. */
        double clocks = 0.0;
    };

    /** Cleared lane records, cleared master fields, a factor of 1.0, then `reset` without an
        engine context. */
    RhythmicStepGeneratorSubRateParams() noexcept;
    /** Deletes through the most derived block. */
    virtual ~RhythmicStepGeneratorSubRateParams() = default;

    RhythmicStepGeneratorSubRateParams (const RhythmicStepGeneratorSubRateParams&) = delete;
    RhythmicStepGeneratorSubRateParams& operator= (const RhythmicStepGeneratorSubRateParams&) = delete;

    /** Copies the generator's parameters into the block. Stand-in: the parameters come with the
        step generator; this keeps its first field. */
    virtual void copyFromGenerator (std::int64_t generatorField) noexcept { copiedField = generatorField; }

    /** Clears the block's state for a new run; `engineContext` is the system root, or null. */
    void reset (const void* engineContext) noexcept;

    /** The wave sequencer that runs the block, or null. */
    VeskWaveSequencer* owner = nullptr;
    /** The engine period counter when the block was taken. */
    std::int32_t stamp = 0;
    /** The start position in clocks, as the sum of the two parts (coarse, fine). */
    std::array<double, 2> startPosition {};
    /** The seven lanes' positions. */
    std::array<LanePosition, 7> lanes {};
    /** The master step and its clocks. */
    std::int32_t masterStep = 0;
    /** The clocks into the master step. */
    double masterClocks = 0.0;
    /** The rate factor. */
    double factor = 1.0;
    /** The field the copy fills first. */
    std::int64_t copiedField = 0;

private:
    void clearRun() noexcept;
};

} // namespace Corvane
