// What a voice model finds on the voices the engine starts for it: the note's gains for its
// amplifier, the pan output's lane records, voice modulators that continue the lane of the voice
// a starting voice follows, and a key track that hears each voice's key. A note-on reaches the track as the performance hands it on, and
// the engine renders on the null driver.
#include "RunningRoot.h"
#include "TestAmpVoiceModel.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Engine/PatchSlotManager.h"
#include "Modulation/DynamicVoiceModulator.h"
#include "Modulation/KeyTrack/KeyTrack.h"
#include "Modulation/LFO/LFO.h"
#include "Modulation/LFO/LfoSubRateParams.h"
#include "Modulation/Modulation.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Performance/VoiceAssignmentSettings.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/TimbreVoiceAllocator.h"
#include "Voice/Voice.h"
#include "Voice/VoiceAmp/VoiceAmp.h"
#include "Voice/VoiceModulators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace CorvaneTest
{
namespace
{
class VoiceModelWiring : public ::testing::Test, protected RunningRoot<>
{
protected:
    void SetUp() override
    {
        const auto model = TestAmpVoiceModel::registerOnce();
        start();
        Lock lock (context->getObjectTreeLock());
        auto& tracks = performance->getTracks();
        tracks.createChildren (0, 1, ChangeType::direct);
        slot().getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), ChangeType::direct);
        auto& patches = program().getPatches();
        if (patches.getNumChildren() == 0)
            patches.createChildren (0, 1, ChangeType::direct);
        patches.getSlot (0)->getTypeParameter().setValue (Value::makeInt (model), ChangeType::direct);
        patch = dynamic_cast<TestAmpPatch*> (patches.getSlot (0)->getPatch());
        ASSERT_NE (patch, nullptr);
    }

    Program& program() { return track().getProgramContainer().getProgram(); }

    /** A voice modulator of the type, the first of the list, routed to the amplifier's "Level"
        so that it runs; `prepare` sets it up before the routing is made. */
    template <typename Type>
    Type& addRoutedVoiceModulator (std::int32_t type, const std::function<void (Type&)>& prepare = {})
    {
        Lock lock (context->getObjectTreeLock());
        auto& list = patch->voicePart.getModulators();
        list.createChildren (0, 1, ChangeType::direct);
        auto& holder = *list.getVoiceHolder (0);
        holder.getTypeParameter().setValue (Value::makeInt (type), ChangeType::direct);
        auto& modulator = dynamic_cast<Type&> (*holder.getTypedObject());
        if (prepare)
            prepare (modulator);
        auto& level = patch->voicePart.amp.getLevel();
        level.createChildren (0, 1, ChangeType::direct);
        dynamic_cast<Modulation&> (*level.getRouting (0)).getSourceSelector().setValue (Value::makeInt (list.getFirstId()), ChangeType::direct);
        return modulator;
    }

    /** A voice LFO routed to the amplifier's "Level", so that it runs; "Sync Notes" as given. */
    LFO& addVoiceLfo (bool syncNotes)
    {
        return addRoutedVoiceModulator<LFO> (DynamicModulator::lfoType, [syncNotes] (LFO& lfo)
                                             { lfo.getSyncNotesParameter().setValue (Value::makeInt (syncNotes ? 1 : 0), ChangeType::direct); });
    }

    void play()
    {
        selectDefaultPerformance();
        ASSERT_TRUE (renderUntil ([this] {
            auto* data = sound();
            return performance->getMachine().getState() == HvtStateMachine::active && data != nullptr && data->getVoiceAllocator() != nullptr
                   && data->getVoiceAllocator()->isActive();
        }));
    }

    /** The newest voice of the patch that sounds, once the engine started it. */
    Voice* startedVoice (std::int32_t note)
    {
        Voice* found = nullptr;
        renderUntil ([&] {
            found = sound()->getVoiceAllocator()->findSoundingVoice (*patch, true);
            return found != nullptr && found->getNote() == note;
        });
        return found;
    }

    /** With a voice LFO ("Sync Notes" as given): plays note 60 and lets its LFO run 40 periods;
        its voice, or null when it did not start. */
    Voice* playFirstNote (bool syncNotes)
    {
        addVoiceLfo (syncNotes);
        play();
        send (0x90, 60, 100);
        auto* first = startedVoice (60);
        if (first != nullptr)
            driver->renderPeriods (40);
        return first;
    }

    /** The voices of the patch that sound. */
    std::int32_t countSounding()
    {
        std::int32_t count = 0;
        for (std::int32_t v = 0; v < pool().getNumVectors(); ++v)
            for (std::int32_t lane = 0; lane < 4; ++lane)
                if (auto& voice = pool().getVector (v).getVoice (lane); voice.getState() == Voice::sounding && voice.getPatch() == patch)
                    ++count;
        return count;
    }

    /** The LFO block of a voice's vector. */
    static const LfoSubRateParams& lfoBlock (const Voice& voice)
    {
        return *static_cast<const LfoSubRateParams*> (voice.getVoiceVector().getModulatorRecord (0).block);
    }

    TestAmpPatch* patch = nullptr;
};
} // namespace

TEST_F (VoiceModelWiring, TheAmplifierAndThePanLaneTakeTheNoteGainOfEachUnisonVoice)
{
    {
        Lock lock (context->getObjectTreeLock());
        program().getVoiceAssign().getNumUnisonVoices().setValue (Value::makeInt (4), ChangeType::direct);
        program().getVoiceAssign().getUnisonStereoSpread().setValue (Value::makeInt (50), ChangeType::direct);
    }
    play();
    send (0x90, 60, 100);
    // Starts end at a time deadline: on a busy machine some start a period later.
    ASSERT_TRUE (renderUntil ([&] { return countSounding() == 4; }));

    // Every voice of the note: the amplifier took the note event's gain (four unison voices share
    // the note's), and the pan lanes hold it with the spread to both sides by half the width.
    std::vector<float> sides;
    for (std::int32_t v = 0; v < pool().getNumVectors(); ++v)
        for (std::int32_t lane = 0; lane < 4; ++lane)
            if (auto& voice = pool().getVector (v).getVoice (lane); voice.getState() == Voice::sounding && voice.getPatch() == patch)
            {
                const auto l = static_cast<std::size_t> (lane);
                EXPECT_FLOAT_EQ (voice.getStartInfo()->gain, 0.5f);
                EXPECT_FLOAT_EQ (patch->ampState (voice).velocityGain[l], 0.5f);
                EXPECT_FLOAT_EQ (pool().getVector (v).lanes[l].noteGain, 0.5f);
                EXPECT_NE (pool().getVector (v).lanes[l].flags & SoundingVoiceVector::laneSounding, 0u);
                sides.push_back (pool().getVector (v).lanes[l].spreadAmount);
            }
    ASSERT_EQ (sides.size(), 4u);
    std::sort (sides.begin(), sides.end());
    EXPECT_EQ (sides, (std::vector<float> { -0.5f, -0.5f, 0.5f, 0.5f }));
}

TEST_F (VoiceModelWiring, AVoiceLfoWithSyncNotesContinuesTheLaneOfTheVoiceItFollows)
{
    auto* first = playFirstNote (true);
    ASSERT_NE (first, nullptr);

    // The same key again layers a second voice, which follows the first one.
    send (0x90, 60, 90);
    Voice* second = nullptr;
    ASSERT_TRUE (renderUntil ([&] {
        second = sound()->getVoiceAllocator()->findSoundingVoice (*patch, true);
        return second != nullptr && second != first;
    }));
    driver->renderPeriods (5);
    EXPECT_NE (lfoBlock (*first).phase[static_cast<std::size_t> (first->getLane())], 0u) << "the first voice's LFO has moved";
    EXPECT_EQ (lfoBlock (*second).phase[static_cast<std::size_t> (second->getLane())], lfoBlock (*first).phase[static_cast<std::size_t> (first->getLane())])
        << "the second voice's LFO runs in step with the first one's";
}

TEST_F (VoiceModelWiring, AVoiceWhoseRecordFollowsAVectorContinuesItsFirstVoiceWithoutSyncNotes)
{
    auto* first = playFirstNote (false);
    ASSERT_NE (first, nullptr);
    ASSERT_EQ (first->getLane(), 0) << "the first voice of a fresh vector";

    patch->followsSoundingVoice = true;
    send (0x90, 64, 100);
    auto* followed = startedVoice (64);
    ASSERT_NE (followed, nullptr);
    EXPECT_TRUE (followed->getStartInfo()->continuation);
    driver->renderPeriods (5);
    EXPECT_EQ (lfoBlock (*followed).phase[static_cast<std::size_t> (followed->getLane())], lfoBlock (*first).phase[0])
        << "another note, but the lane of the voice its record follows";

    // Without the link a new note starts its own lane.
    patch->followsSoundingVoice = false;
    send (0x90, 67, 100);
    auto* own = startedVoice (67);
    ASSERT_NE (own, nullptr);
    driver->renderPeriods (5);
    EXPECT_NE (lfoBlock (*own).phase[static_cast<std::size_t> (own->getLane())], lfoBlock (*first).phase[0]);
}
TEST_F (VoiceModelWiring, AVoiceKeyTrackHearsTheKeyEachVoicePlays)
{
    // The key track's defaults: 0 at key 60, 1/60 a key, the low side counted downwards.
    addRoutedVoiceModulator<KeyTrack> (DynamicModulator::keyTrackType);
    play();
    struct Case
    {
        std::int32_t key;
        float value;
    };
    const Case cases[] { { 36, -0.4f }, { 60, 0.0f }, { 84, 0.4f }, { 127, 1.0f } };
    std::vector<Voice*> voices;
    for (const auto& c : cases)
    {
        send (0x90, c.key, 100);
        auto* voice = startedVoice (c.key);
        ASSERT_NE (voice, nullptr) << c.key;
        voices.push_back (voice);
    }
    driver->renderPeriods (5);
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        const auto* block = voices[i]->getVoiceVector().getModulatorRecord (0).block;
        ASSERT_NE (block, nullptr) << cases[i].key;
        EXPECT_NEAR (block->outputs[0].value[static_cast<std::size_t> (voices[i]->getLane())], cases[i].value, 1.0e-6f) << "key " << cases[i].key;
    }
}

TEST_F (VoiceModelWiring, ASoundingTracksSlotGateIsOpenAndClosesWhenItsTrackStopsSounding)
{
    play();
    auto& slots = context->getPatchSlotManager();
    // What a processing patch's slot record names: the performance's sounding slot and the sound's
    // mixer slot.
    const auto& services = sound()->getEngineServices();
    PatchSlotRecord probe;
    probe.performanceIndex = services.performanceIndex;
    probe.trackIndex = services.trackEntry;
    EXPECT_EQ (probe.performanceIndex, sound()->getPerformanceChainIndex());
    EXPECT_EQ (probe.trackIndex, sound()->getMixerSlot());
    EXPECT_TRUE (renderUntil ([&] { return slots.isGateOpen (probe); }));

    // As a client's edit is made: the engine kept off the slot while its kind changes.
    editWhileRendering ([this] { slot().runWithEngineSafety ([this] { slot().getTypeParameter().setValue (Value::makeInt (DynamicTrack::off), 2); }); });
    EXPECT_TRUE (renderUntil ([&] { return ! slots.isGateOpen (probe); })) << "the track's entry stays live after its sound went";
}
} // namespace CorvaneTest
