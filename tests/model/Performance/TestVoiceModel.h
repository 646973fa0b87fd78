#pragma once

// A voice model registered in tests only: its patch starts one voice per note from a pool of
// voice records that the test sizes up front.

#include "MIDI/MidiMessage.h"
#include "Performance/ProgramPatchBase.h"
#include "Performance/VoiceModelBase.h"
#include "Utility/ReservedUuid.h"
#include "Voice/SoundingVoice.h"
#include "Voice/VoiceModelManager.h"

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
        auto& voice = voices.emplace_back();
        voice.patch = this;
        voice.key = note.getByte (1);
        entry.append (voice);
    }

    bool supportsUnison() const override { return unison; }
    bool supportsDuoPriority() const override { return duo; }
    bool hasVoiceVariation() const override { return true; }

    std::deque<SoundingVoice> voices;
    bool unison = true;
    bool duo = false;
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

    std::int32_t fixedCost = 0;

    /** The registry index of the test model, registering it when the registry lacks it (the
        process-wide registry is made anew after the last system root of a test has gone). */
    static std::int32_t registerOnce()
    {
        auto& registry = VoiceModelManager::getInstance();
        VoiceModelTypeList::setInstance (&registry);
        for (std::int32_t i = 0; i < registry.getNumVoiceModels(); ++i)
            if (dynamic_cast<TestVoiceModel*> (&registry.getVoiceModel (i)) != nullptr)
                return i;
        registry.registerVoiceModel (std::make_unique<TestVoiceModel>());
        return registry.getNumVoiceModels() - 1;
    }

    /** The registered test model. */
    static TestVoiceModel& get() { return static_cast<TestVoiceModel&> (VoiceModelManager::getInstance().getVoiceModel (registerOnce())); }
};
} // namespace CorvaneTest
