#pragma once

// A voice model registered in tests only: its patch asks for a set number of voices per note
// (one by default), with set cycle costs, taking the start records from the pool it is given, and
// renders each sounding or releasing voice as a constant level into its track's voice bus.

#include "TestPatchBase.h"
#include "TestVoiceModelBase.h"

#include "Mixer/AudioBlock.h"
#include "Performance/PatchEngineServices.h"
#include "Performance/ProgramSoundingState.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/Voice.h"
#include "Voice/VoicePoolServices.h"

#include <atomic>
#include <chrono>

namespace CorvaneTest
{
using namespace Corvane;

/** The patch of the test model: `voicesPerNote` start records per note that passes. */
class OneVoiceTestPatch : public TestPatchBase
{
public:
    using TestPatchBase::TestPatchBase;

    void startNote (const MidiMessage& note, PatchRequest& request, VoiceStartInfoPool& records) override
    {
        for (std::int32_t k = 0; k < voicesPerNote; ++k)
        {
            auto& record = addStart (note, voiceWeight + k, request, records);
            record.voiceWeight = startWeight;
            record.voice = k == 0 ? placedVoice : nullptr;
        }
    }

    std::int32_t getReuseLevel() const override { return reuseLevel; }
    bool isVoiceDone (const Voice& voice, bool lenient) const override
    {
        return voicesDone || hasReleaseRunOut (voice) || ProgramPatchBase::isVoiceDone (voice, lenient);
    }

    /** Every lane whose voice sounds or releases adds `level` to both channels of the thread's bus. */
    void renderThreadVoices (const VectorList& list) override
    {
        auto* bus = getVoiceBus (list.getThread());
        if (bus == nullptr)
            return;
        for (auto& vector : list)
        {
            float sum = 0.0f;
            for (auto* voice : vector.voices)
                if (voice->getState() == Voice::sounding || voice->getState() == Voice::released)
                {
                    sum += level;
                    if (firstSoundTime.load() == 0 && voice->getSystem() != nullptr)
                    {
                        firstSoundStamp.store (voice->getSystem()->getStamp());
                        firstSoundTime.store (std::chrono::steady_clock::now().time_since_epoch().count());
                    }
                }
            AudioBlock block;
            for (auto& sample : block.samples)
                sample = sum;
            bus->accumulate (block);
        }
    }
    /** Whether a released voice has sounded on for the model's `releaseStamps`. */
    bool hasReleaseRunOut (const Voice& voice) const;

    /** Counts the calls, and notes the voices being stolen at the detach. */
    void detachSampleData() override
    {
        ++sampleDetaches;
        voicesStolenAtDetach = getVectorLists().voicesBeingStolen;
    }
    void reattachSampleData() override { ++sampleReattaches; }

    bool supportsUnison() const override { return unison; }
    bool supportsChordProcessor() const override { return chord; }
    bool supportsDuoPriority() const override { return duo; }
    bool hasVoiceVariation() const override { return true; }

    /** 0 no reuse, 1 mono reuse, 2 mono and poly reuse. */
    std::int32_t reuseLevel = 0;
    /** Whether every started voice counts as finished. */
    bool voicesDone = false;
    bool unison = true;
    bool chord = true;
    bool duo = false;
    /** The cycle cost of every voice (plus k for the k-th voice of a note). */
    std::int32_t voiceWeight = 3;
    /** Voices asked for per note. */
    std::int32_t voicesPerNote = 1;
    /** The voice weight of every record (the start weight the pool counts). */
    std::int32_t startWeight = 1;
    /** The level each sounding voice renders. */
    float level = 0.25f;
    /** A voice the model places its record in itself, as a model that opens its own vector does;
        null: the pool places it. */
    Voice* placedVoice = nullptr;
    /** Calls of `detachSampleData` and `reattachSampleData`. */
    std::int32_t sampleDetaches = 0, sampleReattaches = 0;
    /** The patch's voices being stolen at the last detach (-1 before one). */
    std::int32_t voicesStolenAtDetach = -1;
    /** The stamp of the period in which a voice first sounded since `firstSoundTime` was last
        set to 0, and the steady clock's count then (0: none yet). */
    std::atomic<std::int32_t> firstSoundStamp { 0 };
    std::atomic<std::chrono::steady_clock::rep> firstSoundTime { 0 };
};

/** The test model: type number 99, named "Test Voices", fixed cost `fixedCost`. */
class TestVoiceModel : public TestVoiceModelBase<TestVoiceModel, OneVoiceTestPatch, 99>
{
public:
    std::string getName() const override { return "Test Voices"; }
    std::int32_t getFixedCost() const override { return fixedCost; }
    std::int32_t getVoiceVectorCost() const override { return vectorCost; }

    std::int32_t fixedCost = 0;
    /** The cycle cost of one voice vector of its patches. */
    std::int32_t vectorCost = 0;
    /** Stamps a released voice sounds on before its patch finds it finished; -1: never. */
    std::int32_t releaseStamps = -1;
};

inline bool OneVoiceTestPatch::hasReleaseRunOut (const Voice& voice) const
{
    // The release began when the voice's vector last changed.
    const auto* model = dynamic_cast<const TestVoiceModel*> (getVoiceModel());
    const auto* system = voice.getSystem();
    if (model == nullptr || model->releaseStamps < 0 || voice.getState() != Voice::released || system == nullptr)
        return false;
    const auto stamps = model->releaseStamps;
    const auto elapsed = static_cast<std::int32_t> (static_cast<std::uint32_t> (system->getStamp())
                                                    - static_cast<std::uint32_t> (voice.getVoiceVector().vectorState.changeStamp));
    return elapsed >= stamps;
}
} // namespace CorvaneTest
