#pragma once

// What the step-generator tests drive a generator with: a settable sync source, a tick driver at
// the sub-rate, a seeded block with its own step-order pool (plain or of a wave-sequence note),
// voices whose patch offers the wave-sequence output, pitch and sample blocks, and one test owner
// per kind of generator owner. Header-only, because only the suites that link the model may
// include it. Calls to the engine run at once while no engine periods run, so type changes need
// no queue of their own here.

#include "MIDI/MidiSyncManager.h"
#include "Performance/ProgramPatchBase.h"
#include "Sequencing/SamplePlayRecord.h"
#include "Sequencing/WaveSequencerSubRateParams.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/Voice.h"
#include "Voice/VoiceStartInfo.h"
#include "Voice/WaveSequenceVoiceServices.h"
#include "Sequencing/RandomStepOrderPool.h"
#include "Sequencing/RhythmicStepGenerator.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"

#include "Database/SoundDatabase.pb.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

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
template <typename Params>
struct BasicSeededBlock
{
    /** A block seeded with `seed` whose sources are `sync`. */
    explicit BasicSeededBlock (SettableSyncSource& sync, std::uint32_t seed = 1) : pool (Corvane::RandomStepOrderPool::rowsForVoices (16))
    {
        params.pool = &pool;
        params.seed (seed);
        params.syncSources = { &sync.position, &sync.position };
    }

    Corvane::RandomStepOrderPool pool;
    Params params;
};

/** The block of a step sequencer or vector envelope. */
using SeededBlock = BasicSeededBlock<Corvane::RhythmicStepGeneratorSubRateParams>;
/** The block of a wave-sequence note, with its voice pair. */
using SeededWaveBlock = BasicSeededBlock<Corvane::WaveSequencerSubRateParams>;

/** A patch whose voices offer every wave-sequence block, for one voice vector, and record what
    the Sample lane starts. */
class TestVoicePatch : public Corvane::ProgramPatchBase, public Corvane::WaveSequenceVoiceServices
{
public:
    TestVoicePatch() : ProgramPatchBase ("Test Patch") {}

    Corvane::WaveSequenceVoiceServices* getWaveSequenceServices() override { return this; }
    OutputBlock* getOutputBlock (const Corvane::Voice&) override { return withBlocks ? &output : nullptr; }
    std::array<float, 4>* getPitchBlock (const Corvane::Voice&) override { return withBlocks ? &pitch : nullptr; }
    std::array<std::uint32_t, 4>* getSampleStartFlags (const Corvane::Voice&) override { return &startFlags; }
    bool hasSampleOscillator (const Corvane::Voice&) override { return withOscillator; }
    void setSamplePitchOffset (const Corvane::Voice& voice, std::int32_t offset) override
    {
        pitchOffset[static_cast<std::size_t> (voice.getLane())] = offset;
    }
    void startSample (const Corvane::Voice& voice, const Corvane::SamplePlayRecord& record) override
    {
        started.push_back ({ voice.getLane(), record });
    }
    void updateSample (const Corvane::Voice& voice, Corvane::MultiSampleBase* multiSample, float trim) override
    {
        updated.push_back ({ voice.getLane(), multiSample, trim });
    }
    bool applyPlayRecordPitch (const Corvane::Voice&, const Corvane::SamplePlayRecord&) override { return true; }
    void resetVoicePair (Corvane::RhythmicStepGeneratorSubRateParams&) override { ++pairResets; }
    Corvane::WaveSequencerSubRateParams::VoiceLink* getNoteRecord (const Corvane::Voice& voice) override
    {
        return withNoteRecords ? &noteRecords[static_cast<std::size_t> (voice.getLane())] : nullptr;
    }

    /** One started sample. */
    struct Start
    {
        std::int32_t lane;
        Corvane::SamplePlayRecord record;
    };
    /** One update of a playing sample. */
    struct Update
    {
        std::int32_t lane;
        Corvane::MultiSampleBase* multiSample;
        float trim;
    };

    /** Whether the output and pitch blocks exist. */
    bool withBlocks = true;
    /** Whether the voices have a sample oscillator. */
    bool withOscillator = true;
    /** Whether the voices have note records. */
    bool withNoteRecords = true;
    /** The note record of each voice lane. */
    std::array<Corvane::WaveSequencerSubRateParams::VoiceLink, 4> noteRecords {};
    OutputBlock output;
    std::array<float, 4> pitch {};
    std::array<std::uint32_t, 4> startFlags {};
    std::array<std::int32_t, 4> pitchOffset {};
    std::vector<Start> started;
    std::vector<Update> updated;
    std::int32_t pairResets = 0;
};

/** A voice vector whose four voices play `patch` at `key`. */
struct TestVoices
{
    /** Four voices at key 60 by default. */
    explicit TestVoices (TestVoicePatch& patch, std::int32_t key = 60)
    {
        for (std::int32_t lane = 0; lane < 4; ++lane)
        {
            auto& record = records[static_cast<std::size_t> (lane)];
            record.patch = &patch;
            vector.getVoice (lane).startInfo = &record;
            vector.laneBlock.note[static_cast<std::size_t> (lane)] = key;
        }
    }

    /** Makes voices `first` and `second` the pair of a wave-sequence block, first active. */
    void pair (Corvane::RhythmicStepGeneratorSubRateParams& params, std::int32_t first = 0, std::int32_t second = 1)
    {
        auto* voicePair = params.getVoicePair();
        voicePair->voices = { &vector.getVoice (first), &vector.getVoice (second) };
        voicePair->joined = 2;
        voicePair->active = 0;
    }

    Corvane::SoundingVoiceVector vector;
    /** The start record each voice plays. */
    std::array<Corvane::VoiceStartInfo, 4> records {};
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
