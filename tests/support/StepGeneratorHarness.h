#pragma once

// What the step-generator tests drive a generator with: a settable sync source, a tick driver at
// the sub-rate, a seeded block with its own step-order pool, and one test owner per kind of
// generator owner. Header-only, because only the suites that link the model may include it.

#include "MIDI/MidiSyncManager.h"
#include "Sequencing/RandomStepOrderPool.h"
#include "Sequencing/RhythmicStepGenerator.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"

#include "Database/SoundDatabase.pb.h"

#include <cmath>
#include <cstdint>
#include <functional>

namespace CorvaneTest
{
/** A sync source whose tempo the test sets; it moves one sub-rate tick at a time. */
struct SettableSyncSource
{
    /** 120 BPM, at clock 0. */
    SettableSyncSource() { setTempo (120.0); }

    /** Sets the tempo: 24 clocks a quarter note, 750 ticks a second. */
    void setTempo (double bpm)
    {
        const auto clocksPerTick = bpm * 24.0 / 60.0 / 750.0;
        position.rate = clocksPerTick;
        position.delta = static_cast<std::int64_t> (std::llround (clocksPerTick * 4294967296.0));
        position.deltaClocks = static_cast<double> (position.delta) / 4294967296.0;
    }

    /** Moves the position on by one tick. */
    void advance() noexcept { position.position += position.delta; }
    /** The position in clocks. */
    double getClocks() const noexcept { return static_cast<double> (position.position) / 4294967296.0; }

    Corvane::MidiSyncManager::SyncPosition position;
};

/** A generator block wired to a sync source and a pool of its own, with a fixed seed. */
struct SeededBlock
{
    /** A block seeded with `seed` whose sources are `sync`. */
    explicit SeededBlock (SettableSyncSource& sync, std::uint32_t seed = 1) : pool (Corvane::RandomStepOrderPool::rowsForVoices (16))
    {
        params.pool = &pool;
        params.seed (seed);
        params.syncSources = { &sync.position, &sync.position };
    }

    Corvane::RandomStepOrderPool pool;
    Corvane::RhythmicStepGeneratorSubRateParams params;
};

/** Runs ticks: the sync source moves, then `tick` runs, as the engine orders them. */
struct TickDriver
{
    /** Runs `count` ticks; `onTick` gets the tick's number from 0. */
    void run (std::int64_t count, const std::function<void (std::int64_t)>& onTick)
    {
        for (std::int64_t i = 0; i < count; ++i)
        {
            sync.advance();
            onTick (ticks++);
        }
    }

    SettableSyncSource& sync;
    std::int64_t ticks = 0;
};

/** A generator with one row of the owners' configuration table. */
class TestGenerator : public Corvane::RhythmicStepGenerator
{
public:
    /** The three kinds of owner. */
    enum class Owner
    {
        vectorEnvelope,
        stepSequencer,
        waveSequencer
    };

    /** A generator configured as `owner` would configure it. */
    explicit TestGenerator (Owner kind) : RhythmicStepGenerator ("Step Generator", 1, nullptr, false), owner (kind)
    {
        namespace T = Corvane::RhythmicStepGeneratorLaneType;
        auto& lanes = getValueLanes();

        switch (owner)
        {
            case Owner::vectorEnvelope:
                for (auto type : { T::vectorEG, T::gate, T::shape })
                    lanes.setMaxLanesOfType (type, 1);
                lanes.setPriorities (priorityTableA);
                addLaneOfType (T::vectorEG);
                break;
            case Owner::stepSequencer:
                for (auto type : { T::stepSeq, T::gate, T::shape })
                    lanes.setMaxLanesOfType (type, 1);
                addLaneOfType (T::stepSeq);
                break;
            case Owner::waveSequencer:
                for (auto type : { T::sample, T::pitch, T::stepSeq, T::volume, T::gate, T::shape })
                    lanes.setMaxLanesOfType (type, 1);
                lanes.setPriorities (priorityTableA);
                for (auto type : { T::sample, T::pitch, T::shape, T::gate, T::stepSeq, T::volume })
                    addLaneOfType (type);
                break;
        }
    }

    const char* getModulatorTypeName() const override { return "Test Step Generator"; }
    std::int32_t getDatabaseDataType() const override
    {
        switch (owner)
        {
            case Owner::vectorEnvelope: return ZubiProtocolMessage::SoundDatabase::DATA_TYPE_CLASSIC_VECTOR_EG;
            case Owner::stepSequencer: return ZubiProtocolMessage::SoundDatabase::DATA_TYPE_STEP_SEQUENCER;
            case Owner::waveSequencer: break;
        }
        return ZubiProtocolMessage::SoundDatabase::DATA_TYPE_WAVE_SEQUENCER;
    }
    std::int32_t getGeneratorKind() const override
    {
        switch (owner)
        {
            case Owner::vectorEnvelope: return 1;
            case Owner::stepSequencer: return 2;
            case Owner::waveSequencer: break;
        }
        return 0;
    }
    bool isNoteReleased (const Corvane::SoundingVoiceVector*, std::int32_t, const Corvane::RhythmicStepGeneratorSubRateParams&) const override
    {
        return noteReleased;
    }

    /** What the note-released query answers (a wave sequence's released note). */
    bool noteReleased = false;

private:
    Owner owner;
};
} // namespace CorvaneTest
