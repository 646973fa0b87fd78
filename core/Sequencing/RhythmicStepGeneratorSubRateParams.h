#pragma once

#include "Modulation/ModulatorWithTriggerBaseSubRateParams.h"
#include "Sequencing/RandomStepOrderPool.h"
#include "MIDI/MidiSyncManager.h"
#include "Sequencing/SequencePositionRecord.h"
#include "Sequencing/TimingLaneState.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class RhythmicStepGenerator;

/** The running state of one sounding instance of a rhythmic step generator: random state,
    position records for the lane slots 0 to 7 (value lanes 0 to 5, master control 6, timing
    lane 7), and the generator's bookkeeping. The generator object holds no sounding state. */
class RhythmicStepGeneratorSubRateParams : public ModulatorWithTriggerBaseSubRateParams
{
public:
    /** The slot of the master control's record. */
    static constexpr std::int32_t masterSlot = 6;
    /** The slot of the timing lane's record. */
    static constexpr std::int32_t timingSlot = 7;
    /** The number of records. */
    static constexpr std::int32_t numSlots = 8;

    /** A block seeded from a steady clock and its address. */
    RhythmicStepGeneratorSubRateParams() noexcept;
    /** Destroys it. */
    virtual ~RhythmicStepGeneratorSubRateParams() = default;

    /** Seeds the random state: the first word `x`, each further one the complement of five
        times the one before. */
    void seed (std::uint32_t x) noexcept;

    /** Returns every borrowed pool row and clears the records, flags and lane fields. */
    void reset() noexcept;
    /** Copies the whole block from another one (each block keeps the pool rows it borrowed itself). */
    virtual void copyFrom (const RhythmicStepGeneratorSubRateParams& other) noexcept;

    /** The record of a lane slot 0 to 7. */
    SequencePositionRecord& getRecord (std::int32_t slot) noexcept { return records[static_cast<std::size_t> (slot & 7)]; }
    /** The record of a lane slot 0 to 7. */
    const SequencePositionRecord& getRecord (std::int32_t slot) const noexcept { return records[static_cast<std::size_t> (slot & 7)]; }

    /** The block's random state; only the first word is stepped. */
    RandomStepOrderPool::RandomState randomState {};
    /** The pool that lends this block its random orders (none: randomization plays in order). */
    RandomStepOrderPool* pool = nullptr;

    /** Set once the sequences have been started. */
    std::uint8_t running = 0;
    /** Counts the timing lane's step changes. */
    std::uint32_t stepChangeCounter = 0;
    /** The engine's tag of the instance that holds the block. */
    std::int32_t instanceTag = 0;
    /** The generator that owns the block. */
    const RhythmicStepGenerator* generator = nullptr;
    /** The owner's generator kind (0 wave sequencer, 1 vector envelope, 2 step sequencer). */
    std::int32_t generatorKind = 0;
    /** The sync source the timing lane follows. */
    std::int32_t syncIndex = 0;
    /** Another instance's block to continue from, or none. */
    RhythmicStepGeneratorSubRateParams* predecessor = nullptr;
    /** A block whose random rows are used while it runs, or none. */
    const RhythmicStepGeneratorSubRateParams* linked = nullptr;
    /** The block itself once the engine has ticked it. */
    RhythmicStepGeneratorSubRateParams* self = nullptr;

    /** The position records of the lane slots. */
    std::array<SequencePositionRecord, numSlots> records {};

    /** The timing lane's running state. */
    TimingLaneState timing;
    /** The two sync sources the timing lane may follow (none: 120 BPM, standing still). */
    std::array<const MidiSyncManager::SyncPosition*, 2> syncSources {};

    /** The sync source of `syncIndex`. */
    const MidiSyncManager::SyncPosition& getSync() const noexcept
    {
        static const MidiSyncManager::SyncPosition still {};
        const auto* source = syncSources[static_cast<std::size_t> (syncIndex & 1)];
        return source != nullptr ? *source : still;
    }

    /** The shape lane's value for the other lanes (1.0 when there is none). */
    float shapeValue = 1.0f;
    /** The shape lane's phase. */
    float shapePhase = 0.0f;
    /** The step-sequence lane's random factor. */
    float stepSeqFactor = 0.0f;
    /** The vector envelope lane's previous X. */
    std::int32_t previousX = 0;
    /** The vector envelope lane's previous Y. */
    std::int32_t previousY = 0;
};
} // namespace Corvane
