#pragma once

// A voice model registered in tests only: its patch starts one voice per note, with a set
// weight (its cycle cost), in a voice vector of its own. Voices and vectors come from the
// sounding state's voice pool while the program sounds, else from the patch's own records.

#include "MIDI/MidiMessage.h"
#include "Performance/PatchEngineServices.h"
#include "Performance/ProgramPatchBase.h"
#include "Performance/ProgramSoundingState.h"
#include "Performance/VoiceModelBase.h"
#include "Utility/ReservedUuid.h"
#include "Voice/SoundingVoice.h"
#include "Voice/Voice.h"
#include "Voice/VoiceModelManager.h"
#include "Voice/SoundingVoiceRecords.h"

#include <deque>

namespace CorvaneTest
{
using namespace Corvane;

/** The patch of the test model: one voice per note that passes, taken from its own records. */
class OneVoiceTestPatch : public ProgramPatchBase
{
public:
    OneVoiceTestPatch (Program* program, VoiceModelBase* model) : ProgramPatchBase (program, model, true) {}

    void startNote (const MidiMessage& note, NoteOnPlan::Entry& entry) override
    {
        auto* state = getSoundingTrackData();
        auto* pool = state != nullptr ? state->getEngineServices().voiceRecords : nullptr;
        auto& voice = pool != nullptr ? pool->takeVoice() : voices.emplace_back();
        voice.patch = this;
        voice.key = note.getByte (1);
        voice.weight = voiceWeight;
        voice.synthesisGroup = synthesisGroup;
        if (pool != nullptr && withVector)
        {
            auto& vector = pool->takeVector (state->getEngineServices().engineSlot, nullptr);
            vector.state = 1;
            vector.laneSeeds[0] = firstLaneSeed;
            SoundingVoiceRecords::putVoiceInVector (vector, voice, 0);
        }
        entry.append (voice);
    }

    std::int32_t getReuseLevel() const override { return reuseLevel; }
    bool isVoiceDone (const Voice& voice, bool lenient) const override
    {
        return voicesDone || ProgramPatchBase::isVoiceDone (voice, lenient);
    }

    bool supportsUnison() const override { return unison; }
    bool supportsChordProcessor() const override { return chord; }
    bool supportsDuoPriority() const override { return duo; }
    bool hasVoiceVariation() const override { return true; }

    std::deque<SoundingVoice> voices;
    /** 0 no reuse, 1 mono reuse, 2 mono and poly reuse. */
    std::int32_t reuseLevel = 0;
    /** Whether every started voice counts as finished. */
    bool voicesDone = false;
    bool unison = true;
    bool chord = true;
    bool duo = false;
    /** Whether a started voice gets a vector of its own (pool voices only). */
    bool withVector = true;
    /** The first lane seed of a started voice's vector. */
    std::uint32_t firstLaneSeed = 1;
    /** The weight (cycle cost) of every voice. */
    std::int32_t voiceWeight = 3;
    /** The synthesis group of a started voice (-1: none). */
    std::int32_t synthesisGroup = -1;
};

/** The test model: type number 99, named "Test Voices", fixed cost `fixedCost`. */
class TestVoiceModel : public VoiceModelBase
{
public:
    static constexpr std::int32_t typeNumber = 99;

    TestVoiceModel() : VoiceModelBase (ReservedUuid::forVoiceModel (typeNumber).toUuid()) {}

    std::int32_t getTypeNumber() const override { return typeNumber; }
    std::string getName() const override { return "Test Voices"; }
    std::string getRegistrationText (std::int32_t) const override { return {}; }
    VoiceMemoryRequirement getVoiceMemoryRequirement (const std::string&) const override { return {}; }
    PatchSlotMemoryRequirement getPatchSlotMemoryRequirement (const std::string&, std::size_t, std::size_t) const override { return {}; }
    void initialiseForEngine (Context&) override {}
    std::unique_ptr<ProgramPatchBase> createPatch (Program* program) override
    {
        auto patch = std::make_unique<OneVoiceTestPatch> (program, this);
        patch->initialise();
        return patch;
    }
    std::int32_t getFixedCost() const override { return fixedCost; }
    std::int32_t getVoiceVectorCost() const override { return vectorCost; }

    std::int32_t fixedCost = 0;
    /** The cycle cost of one voice vector of its patches. */
    std::int32_t vectorCost = 0;

    /** The registry index of the test model, registering it when the process's registry (which a
        system root may have replaced) does not hold it yet. */
    static std::int32_t registerOnce()
    {
        auto& registry = VoiceModelManager::getInstance();
        VoiceModelTypeList::setInstance (&registry);
        const auto uuid = ReservedUuid::forVoiceModel (typeNumber).toUuid();
        if (const auto index = registry.indexOfTypeUuid (uuid); index > 0 && registry.getTypeUuidOf (index) == uuid)
            return index;
        registry.registerVoiceModel (std::make_unique<TestVoiceModel>());
        return registry.getNumVoiceModels() - 1;
    }

    /** The registered test model. */
    static TestVoiceModel& get() { return static_cast<TestVoiceModel&> (VoiceModelManager::getInstance().getVoiceModel (registerOnce())); }
};
} // namespace CorvaneTest
