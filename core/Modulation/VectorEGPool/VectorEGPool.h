#pragma once

#include "Modulation/VectorEGPool/PerformanceNoteVectorEG.h"
#include "Modulation/VectorEGPool/PerformanceVectorEGChannelValues.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"

#include <array>
#include <bitset>
#include <memory>
#include <vector>

namespace Corvane
{
class RandomStepOrderPool;

/** The runs of the performances' vector envelopes: one shared run per performance slot, and one
    run per held note taken from a pool that is sized up front. Keeps the note, damper and
    sostenuto bookkeeping that decides when note runs release, and copies each run's outputs and
    corner volumes into its voices every tick. Everything runs on the engine thread. */
class VectorEGPool
{
public:
    /** A pool of `capacity` note runs (the most voices at once), each with room for `maxVoices`
        voices; blocks borrow random orders from `randomPool` (may be null). */
    VectorEGPool (std::int32_t capacity, std::int32_t maxVoices, RandomStepOrderPool* randomPool = nullptr);
    virtual ~VectorEGPool();

    VectorEGPool (const VectorEGPool&) = delete;
    VectorEGPool& operator= (const VectorEGPool&) = delete;

    /** The run a new voice of `performance` uses: the shared run of its slot when `sharedOnly`
        (its track assigns voices monophonically, or its arpeggiator runs) or no note run is
        allocated, else the run of the latest note-on. The voice is reserved on it. */
    PerformanceVectorEG& chooseRun (VectorEGPerformance& performance, bool sharedOnly, VectorEGVoice& voice);
    /** The voice starts on its run. */
    void attach (VectorEGVoice& voice);
    /** The voice ends. */
    void detach (VectorEGVoice& voice);

    /** One MIDI message the performance handles (note-on and off, damper, sostenuto). */
    void handleMidi (VectorEGPerformance& performance, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    /** A note-on: takes a run (the oldest released one when none is free). */
    void noteOn (VectorEGPerformance& performance, std::int32_t note, std::int32_t velocity);
    /** A note-off: releases the note's runs unless the damper or sostenuto holds them. */
    void noteOff (VectorEGPerformance& performance, std::int32_t note, std::int32_t releaseVelocity);
    /** The damper moved in the performance's channel state. */
    void damperChanged (VectorEGPerformance& performance);
    /** The sostenuto moved in the performance's channel state. */
    void sostenutoChanged (VectorEGPerformance& performance);

    /** One sub-rate tick of the performance's runs. */
    void tick (VectorEGPerformance& performance);
    /** Every note run of the performance goes back at once, without a release. */
    void releaseAll (VectorEGPerformance& performance);
    /** Output k of the shared run of the performance's slot. */
    ModulatorBaseSubRateParams::FloatLanes readSharedOutput (const VectorEGPerformance& performance, std::int32_t k) const;

    /** The number of note runs. */
    std::int32_t getCapacity() const noexcept { return static_cast<std::int32_t> (notes.size()); }
    /** The number of note runs allocated. */
    std::int32_t getNumActive() const noexcept { return static_cast<std::int32_t> (active.size()); }
    /** Note run i. */
    PerformanceNoteVectorEG& getNoteRun (std::int32_t i) noexcept { return *notes[static_cast<std::size_t> (i)]; }
    /** The block of note run i. */
    RhythmicStepGeneratorSubRateParams& getNoteParams (std::int32_t i) noexcept { return *noteParams[static_cast<std::size_t> (i)]; }
    /** Whether note run i's block runs. */
    bool isInUse (std::int32_t i) const noexcept { return inUse[static_cast<std::size_t> (i)] != 0; }
    /** The shared run of a slot. */
    PerformanceVectorEG& getSharedRun (std::int32_t slot) noexcept { return slot == 0 ? shared0 : shared1; }
    /** The block of a slot's shared run. */
    RhythmicStepGeneratorSubRateParams& getSharedParams (std::int32_t slot) noexcept { return *sharedParams[static_cast<std::size_t> (slot & 1)]; }

    // Called by the note runs.
    /** The first voice attached: the run's block runs from the next tick. */
    void startNoteRun (PerformanceNoteVectorEG& run);
    /** A voice attached to a note run: its rows take the run's outputs now. */
    void voiceAttached (PerformanceNoteVectorEG& run, VectorEGVoice& voice);
    /** The run goes back to the free list. */
    void returnToPool (PerformanceNoteVectorEG& run);

private:
    void releaseRun (PerformanceNoteVectorEG& run);
    void releaseHeldNotes (VectorEGPerformance& performance);
    std::int32_t takeRun();
    static void copyOutputs (PerformanceVectorEG& run, const RhythmicStepGeneratorSubRateParams& params, std::int32_t volumeMode);
    static std::int32_t volumeModeOf (VectorEGPerformance& performance);

    RandomStepOrderPool* randomPool;
    std::vector<std::unique_ptr<RhythmicStepGeneratorSubRateParams>> noteParams;
    std::vector<std::uint8_t> inUse;
    std::vector<std::unique_ptr<PerformanceNoteVectorEG>> notes;
    std::vector<std::int32_t> active, free;
    std::int32_t lastAllocated = -1;
    std::array<std::unique_ptr<RhythmicStepGeneratorSubRateParams>, 2> sharedParams;
    PerformanceVectorEG shared0, shared1;
    std::array<bool, 2> lastKeyState {};
    std::bitset<128> sostenutoNotes;
    bool damperDown = false, sostenutoOn = false;
    PerformanceVectorEGChannelValues channelValues;
};
} // namespace Corvane
