#pragma once

// A voice model registered in tests only, whose patch plays the wave-sequence zone of its own
// sample oscillator as a sample voice model would: a note takes a block from the root's
// wave-sequencer state pool and asks for two voices; each voice joins the block through the
// oscillator when it starts, and the first of them to end gives the block back. The patch keeps
// the oscillator's state and the wave-sequence output block of every voice vector as the vector's
// voice-model object (so that a voice moved to another vector takes its lane along), lets a test
// watch the two voices take turns, and records the samples the Sample lane starts after the
// first step.

#include "TestPatchBase.h"
#include "TestVoiceModelBase.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Engine/WaveSequencerStatePool.h"
#include "Performance/Performance.h"
#include "Performance/Program.h"
#include "SampleBank/WaveSequenceVelocityZone.h"
#include "Sequencing/SamplePlayRecord.h"
#include "Sequencing/VeskWaveSequencer.h"
#include "System/Context.h"
#include "Voice/PcmOsc/PcmOsc.h"
#include "Voice/PcmOsc/PcmVoiceState.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/Voice.h"
#include "Voice/WaveSequenceVoiceServices.h"

#include <algorithm>
#include <array>
#include <vector>

namespace CorvaneTest
{
using namespace Corvane;

/** The patch: an oscillator "Oscillator" whose zone 0 is a wave sequence; two voices a note.
    A voice marks its lane active while it plays and counts as finished once it is released. */
class WaveSequenceTestPatch : public TestPatchBase, public WaveSequenceVoiceServices
{
public:
    /** A sample start the Sample lane asked of a voice. */
    struct Start
    {
        std::int32_t voiceIndex = 0;
        SamplePlayRecord record;
    };

    WaveSequenceTestPatch (Program* program, VoiceModelBase* model) : TestPatchBase (program, model)
    {
        const auto vectors = static_cast<std::size_t> (std::max (SynthLimits::getMaxNumVoices(), 4) / 4 + 1);
        objects.resize (vectors);
        starts.reserve (256);
    }

    ~WaveSequenceTestPatch() override
    {
        if (const auto at = indexOfChild (&oscillator); at >= 0)
            removeChildren (at, 1, false);
    }

    /** Adds the oscillator as a child and makes its zone 0 a wave sequence. */
    void setUpOscillator()
    {
        addChild (&oscillator);
        auto& zones = oscillator.getMultiSampleSet().getZones();
        if (zones.getNumChildren() == 0)
            zones.createChildren (0, 1, ChangeType::direct);
        zones.getSlot (0)->getTypeParameter().setValue (Value::makeInt (1), ChangeType::direct);
    }

    /** The sequencer of the oscillator's zone 0. */
    VeskWaveSequencer& getSequencer()
    {
        return dynamic_cast<WaveSequenceVelocityZone&> (*oscillator.getMultiSampleSet().getZone (0)).getWaveSequencer();
    }

    /** The root's state pool, when the patch plays below a system root. */
    WaveSequencerStatePool* getStatePool() const
    {
        auto* root = dynamic_cast<Context*> (getProduct());
        return root != nullptr ? &root->getWaveSequencerStatePool() : nullptr;
    }

    /** The engine slot of the patch's performance (0 when it has none). */
    std::int32_t getEngineSlot() const
    {
        auto* program = getProgram();
        auto* performance = program != nullptr ? program->getPerformance() : nullptr;
        return performance != nullptr ? std::max (performance->getEngineSlot(), 0) : 0;
    }

    /** A note of the wave-sequence zone takes its block and asks for its two voices. */
    void startNote (const MidiMessage& note, PatchRequest& request, VoiceStartInfoPool& records) override
    {
        auto* pool = getStatePool();
        if (pool == nullptr)
            return;
        const auto slot = getEngineSlot();
        auto& block = getSequencer().takeNoteBlock (*pool, slot);
        for (std::int32_t k = 0; k < 2; ++k)
        {
            auto& link = links[nextLink++ % links.size()];
            link = { &block, slot, block.instanceTag };
            addStart (note, 1, request, records).link = &link;
        }
    }

    /** The voice joins its note through the oscillator, which starts the sequence's first step. */
    void startVoiceModel (Voice& voice) override
    {
        auto& state = stateOf (voice);
        const auto l = static_cast<std::size_t> (voice.getLane());
        state.zoneIndex[l] = 0;
        state.velocity[l] = static_cast<std::uint8_t> (std::clamp (voice.getVelocity(), 0, 127));
        oscillator.startNote (laneOf (voice), state, static_cast<float> (voice.getNote()), 1.0f);
        voice.getVoiceVector().setLaneActive (voice.getLane(), true);
    }

    /** A vector the patch starts to use gets the patch's object of it. */
    void prepareVoiceVector (SoundingVoiceVector& vector) override
    {
        vector.vectorState.voiceModelObject = &objects[std::min (static_cast<std::size_t> (vector.getIndex()), objects.size() - 1)];
    }

    /** The voice ends: its lane stops, and the block goes back (once for the note). */
    void voiceEnded (Voice& voice) override
    {
        oscillator.stopLane (laneOf (voice), stateOf (voice));
        voice.getVoiceVector().setLaneActive (voice.getLane(), false);
    }

    bool isVoiceDone (const Voice& voice, bool lenient) const override
    {
        return voice.getState() >= Voice::released || ProgramPatchBase::isVoiceDone (voice, lenient);
    }
    WaveSequenceVoiceServices* getWaveSequenceServices() override { return this; }
    OutputBlock* getOutputBlock (const Voice& voice) override { return &getOutput (voice); }
    std::array<float, 4>* getPitchBlock (const Voice& voice) override { return &objects[vectorOf (voice)].pitch; }
    bool hasSampleOscillator (const Voice&) override { return true; }
    void startSample (const Voice& voice, const SamplePlayRecord& record) override
    {
        if (starts.size() < starts.capacity())
            starts.push_back ({ voice.getIndex(), record });
    }
    WaveSequencerSubRateParams::VoiceLink* getNoteRecord (const Voice& voice) override
    {
        auto* record = voice.getStartInfo();
        return record != nullptr ? static_cast<WaveSequencerSubRateParams::VoiceLink*> (record->link) : nullptr;
    }

    /** What the patch keeps of a voice vector, lane by lane. */
    struct VectorObject
    {
        PcmVoiceState state;
        OutputBlock output;
        std::array<float, 4> pitch {};

        void copyLane (std::size_t to, const VectorObject& from, std::size_t lane) noexcept
        {
            state.copyLane (static_cast<std::int32_t> (to), from.state, static_cast<std::int32_t> (lane));
            output.restart[to] = from.output.restart[lane];
            output.level[to] = from.output.level[lane];
            output.gate[to] = from.output.gate[lane];
            pitch[to] = from.pitch[lane];
        }
    };

    /** The wave-sequence output block of a voice's vector. */
    OutputBlock& getOutput (const Voice& voice) { return objects[vectorOf (voice)].output; }
    /** The oscillator's playback state of a voice's vector. */
    PcmVoiceState& stateOf (const Voice& voice) { return objects[vectorOf (voice)].state; }

    PcmOsc oscillator { "Oscillator" };
    /** The samples the Sample lane started after each note's first step, oldest first. */
    std::vector<Start> starts;

private:
    std::size_t vectorOf (const Voice& voice) const noexcept
    {
        return std::min (static_cast<std::size_t> (voice.getIndex() >> 2), objects.size() - 1);
    }

    PcmOsc::Lane laneOf (Voice& voice)
    {
        PcmOsc::Lane lane;
        lane.index = voice.getLane();
        lane.voice = &voice;
        auto* record = getNoteRecord (voice);
        lane.waveSequencerBlock = record != nullptr ? record->block : nullptr;
        lane.waveSequencerPool = getStatePool();
        lane.performanceSlot = record != nullptr ? record->slot : 0;
        return lane;
    }

    std::vector<VectorObject> objects;
    std::array<WaveSequencerSubRateParams::VoiceLink, 64> links {};
    std::size_t nextLink = 0;
};

/** The model: type number 97, named "Test Wave Sequence". */
class TestWaveSequenceModel : public TestVoiceModelBase<TestWaveSequenceModel, WaveSequenceTestPatch, 97>
{
public:
    std::string getName() const override { return "Test Wave Sequence"; }
    void copyObjectLane (void* target, std::int32_t targetLane, const void* source, std::int32_t sourceLane) noexcept override
    {
        static_cast<WaveSequenceTestPatch::VectorObject*> (target)->copyLane (
            static_cast<std::size_t> (targetLane), *static_cast<const WaveSequenceTestPatch::VectorObject*> (source), static_cast<std::size_t> (sourceLane));
    }

protected:
    void setUpPatch (WaveSequenceTestPatch& patch) override { patch.setUpOscillator(); }
};
} // namespace CorvaneTest
