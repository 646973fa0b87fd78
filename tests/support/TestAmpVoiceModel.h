#pragma once

// A voice model registered in tests and benchmarks only: its patch plays one voice per note
// through a voice amplifier and runs the voice modulators of its voice part on its vectors.

#include "TestPatchBase.h"
#include "TestVoiceModelBase.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Modulation/DynamicVoiceModulator.h"
#include "Mixer/SoundingInstrumentTrackData.h"
#include "Object/ServerObject.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/TimbreVoiceAllocator.h"
#include "Voice/Voice.h"
#include "Voice/VoiceAmp/VoiceAmp.h"
#include "Voice/VoiceModulators.h"

#include <vector>

namespace CorvaneTest
{
using namespace Corvane;

/** The voice part of the patch: its voice modulators, and an amplifier in their context. */
class TestAmpVoicePart : public ServerObject, public VoiceModulators
{
public:
    explicit TestAmpVoicePart (ModulationContext* patchContext)
        : ServerObject ("Voice"), VoiceModulators (*this, patchContext, true), amp (static_cast<VoiceModulators*> (this), "Amp", 100, false)
    {
        addChild (&getModulators());
        addChild (&amp);
    }
    ~TestAmpVoicePart() override { removeChildrenInternal (0, getNumChildren(), false); }

    VoiceAmp amp;
};

/** A patch that plays one voice per note through its amplifier and runs its voice modulators on
    its vectors; with `followsSoundingVoice` a new voice follows the vector of the newest voice of
    the patch that sounds. */
class TestAmpPatch : public TestPatchBase
{
public:
    TestAmpPatch (Program* program, VoiceModelBase* model) : TestPatchBase (program, model), voicePart (this)
    {
        addChild (&voicePart);
        ampStates.resize (static_cast<std::size_t> (SynthLimits::getMaxNumVoices() / 4 + 1));
    }
    ~TestAmpPatch() override
    {
        if (const auto at = indexOfChild (&voicePart); at >= 0)
            removeChildren (at, 1, false);
    }

    void startNote (const MidiMessage& note, PatchRequest& request, VoiceStartInfoPool& records) override
    {
        auto& record = addStart (note, 3, request, records);
        if (followsSoundingVoice)
            if (auto* sound = dynamic_cast<SoundingInstrumentTrackData*> (getSoundingTrackData()))
                if (auto* followed = sound->getVoiceAllocator()->findSoundingVoice (*this, true))
                {
                    record.followedVector = &followed->getVoiceVector();
                    record.continuation = true;
                }
    }

    void startVoiceModel (Voice& voice) override
    {
        auto& vector = voice.getVoiceVector();
        Float4 first {}, second {};
        voicePart.amp.startNote (&vector, ampState (voice), voice.getLane(), voice.getNoteGains(), first, second, false);
        vector.setLaneActive (voice.getLane(), true);
        forEachHolder ([&] (DynamicVoiceModulator& holder) { holder.startVoice (voice); });
    }

    void voiceEnded (Voice& voice) override { voice.getVoiceVector().setLaneActive (voice.getLane(), false); }

    void renderThreadVoices (const VectorList& list) override
    {
        for (auto& vector : list)
        {
            vector.setNextInChain (nullptr);
            voicePart.runVoiceModulators (&vector);
        }
    }

    /** The amplifier state of a voice's vector. */
    VoiceAmpState& ampState (const Voice& voice) { return ampStates[static_cast<std::size_t> (voice.getIndex() >> 2)]; }

    template <typename Function>
    void forEachHolder (Function&& function)
    {
        auto& list = voicePart.getModulators();
        for (std::int32_t i = 0; i < list.getNumChildren(); ++i)
            if (auto* holder = list.getVoiceHolder (i))
                function (*holder);
    }

    TestAmpVoicePart voicePart;
    std::vector<VoiceAmpState> ampStates;
    bool followsSoundingVoice = false;
};

class TestAmpVoiceModel : public TestVoiceModelBase<TestAmpVoiceModel, TestAmpPatch, 96>
{
public:
    std::string getName() const override { return "Test Amp Voices"; }
};
} // namespace CorvaneTest
