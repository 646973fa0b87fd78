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
class Voice;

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

    /** The two voices of a wave-sequence note, which take turns playing the steps. */
    struct VoicePair
    {
        /** The voices in joining order (none until they join). */
        std::array<Voice*, 2> voices {};
        /** How many have joined, 0 to 2. */
        std::int32_t joined = 0;
        /** Which one plays the current step, 0 or 1. */
        std::int32_t active = 0;

        /** The voice that plays the current step, or none. */
        Voice* getActive() const noexcept { return voices[static_cast<std::size_t> (active & 1)]; }
        /** The other voice, or none. */
        Voice* getOther() const noexcept { return voices[static_cast<std::size_t> ((active & 1) ^ 1)]; }
    };

    /** What the fixed-modulation lanes keep per voice lane. */
    struct FixedModulationContext
    {
        std::array<float, 4> output {};             ///< the lane's output value
        std::array<float, 4> held {};               ///< the factor or value held for the step
        std::array<float, 4> predrawn {};           ///< a random factor drawn ahead for the next step
        std::array<std::uint8_t, 4> predrawnFlag {}; ///< set while `predrawn` waits to be used
    };

    /** The voice pair of a wave-sequence block; none for the blocks of other owners. */
    virtual VoicePair* getVoicePair() noexcept { return nullptr; }
    /** The voice pair of a wave-sequence block; none for the blocks of other owners. */
    virtual const VoicePair* getVoicePair() const noexcept { return nullptr; }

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
    /** The fixed-modulation lanes' values. */
    FixedModulationContext fixedModulation;
};
} // namespace Corvane
