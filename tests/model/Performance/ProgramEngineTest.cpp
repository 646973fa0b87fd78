#include "AllocationCounter.h"
#include "TestSoundingState.h"
#include "TestVoiceModel.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "MIDI/MidiMessage.h"
#include "Mixer/InstrumentTrack.h"
#include "Performance/Program.h"
#include "Voice/UnisonTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace CorvaneTest
{
namespace
{
MidiMessage noteOn (int key, int velocity = 100)
{
    const std::uint8_t bytes[] { 0x90, static_cast<std::uint8_t> (key), static_cast<std::uint8_t> (velocity) };
    return MidiMessage (bytes, 3);
}

void set (ParameterBase& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

std::uint32_t nextRandom (std::uint32_t r) { return 196314165u * r + 907633515u; }

std::vector<SoundingVoice*> voicesOf (const NoteOnPlan::Entry& entry)
{
    std::vector<SoundingVoice*> voices;
    for (auto* voice = entry.head; voice != nullptr; voice = voice->next)
        voices.push_back (voice);
    return voices;
}

/** Room for ten patches a program for one test, the defaults again afterwards. */
struct TenPatches
{
    TenPatches()
    {
        SynthLimits::Configuration limits;
        limits.maxNumPatchesPerProgram = 10;
        limits.maxNumPatchesPerPerformance = 40;
        SynthLimits::setConfiguration (limits);
    }
    ~TenPatches() { SynthLimits::setConfiguration (SynthLimits::Configuration {}); }
};

/** A sounding program with `numPatches` patches of the test model. */
struct ProgramEngineFixture : ::testing::Test
{
    explicit ProgramEngineFixture (int numPatches = 2)
    {
        TestVoiceModel::registerOnce();
        program.getPatches().createChildren (0, numPatches, ChangeType::direct);
        for (int i = 0; i < numPatches; ++i)
            program.getPatches().getSlot (i)->getTypeParameter().setValue (Value::makeInt (TestVoiceModel::registerOnce()),
                                                                          ChangeType::direct);
    }
    ~ProgramEngineFixture() override
    {
        if (program.getSoundingState() != nullptr)
            program.deactivate();
    }

    OneVoiceTestPatch& patch (int index) { return static_cast<OneVoiceTestPatch&> (*program.getPatches().getSlot (index)->getPatch()); }

    void setChord (std::initializer_list<std::pair<int, int>> notes)
    {
        auto& chord = program.getVoiceAssign().getChordProcessor();
        set (chord.getEnable(), 1);
        chord.getNotes().setNumChildren (static_cast<std::int32_t> (notes.size()));
        int i = 0;
        for (const auto& [note, velocity] : notes)
        {
            auto& entry = *dynamic_cast<NoteAndVelocity*> (chord.getNotes().getChild (i++));
            set (entry.getNoteParameter(), note);
            set (entry.getVelocityParameter(), velocity);
        }
    }

    TenPatches limits;
    InstrumentTrack track;
    Program program { "Program", nullptr, &track };
    TestSoundingState sounding;
    NoteOnPlan plan;
};
} // namespace

TEST_F (ProgramEngineFixture, ActivationBindsThePatchesAndTheMacrosUntilDeactivation)
{
    program.activate (sounding, 0);
    EXPECT_EQ (program.getSoundingState(), &sounding);
    EXPECT_EQ (sounding.macroSources, &program.getMacroModifiers());
    EXPECT_EQ (patch (0).getActivationState(), DelayedActivationBase::active);
    EXPECT_EQ (patch (1).getActivationState(), DelayedActivationBase::active);
    EXPECT_EQ (sounding.slots.numUsed, 2);
    // A live patch offers its sample-usage tracker to the zones below it.
    EXPECT_EQ (SampleUsageTracker::findLiveTracker (patch (0).getKeyZone()), &patch (0).getSampleUsageTracker());

    set (program.getVoiceAssign().getUnisonDetune(), 12);
    program.updateSubRate();
    EXPECT_EQ (sounding.unisonDetune, 12);

    program.deactivate();
    EXPECT_EQ (program.getSoundingState(), nullptr);
    EXPECT_EQ (sounding.macroSources, nullptr);
    EXPECT_EQ (patch (0).getActivationState(), DelayedActivationBase::inactive);
    EXPECT_EQ (sounding.slots.numUsed, 0);
    EXPECT_EQ (SampleUsageTracker::findLiveTracker (patch (0).getKeyZone()), nullptr);
}

TEST_F (ProgramEngineFixture, TwoPatchesThreeUnisonAndTwoChordNotesPlanTwelveVoicesInOrder)
{
    set (program.getVoiceAssign().getNumUnisonVoices(), 3);
    setChord ({ { 64, 90 }, { 60, 110 } });
    program.activate (sounding, 0);
    const auto r0 = program.randomState;

    ASSERT_TRUE (program.prepareNoteOn (noteOn (60), plan));
    EXPECT_EQ (plan.unisonCount, 3);
    EXPECT_EQ (plan.chordNoteCount, 2);
    EXPECT_TRUE (plan.chordOn);
    EXPECT_EQ (plan.totalVoices, 12);
    EXPECT_EQ (plan.summedVoiceWeight, 2 * patch (0).voiceWeight) << "only the voices the patches started";
    ASSERT_EQ (plan.entryCount, 2);

    // Chord note 0 (three unison positions), then chord note 1, for each patch; the random value
    // is drawn once per chord note, patch after patch.
    auto r = r0;
    for (int p = 0; p < 2; ++p)
    {
        const auto& entry = plan.entries[static_cast<std::size_t> (p)];
        EXPECT_EQ (entry.patch, &patch (p));
        const auto voices = voicesOf (entry);
        ASSERT_EQ (voices.size(), 6u);
        for (int i = 0; i < 2; ++i)
        {
            r = nextRandom (r);
            const auto random = static_cast<float> (static_cast<std::int32_t> (r)) * 0x1p-31f;
            for (int j = 0; j < 3; ++j)
            {
                const auto& voice = *voices[static_cast<std::size_t> (3 * i + j)];
                SCOPED_TRACE ("patch " + std::to_string (p) + " chord note " + std::to_string (i) + " unison " + std::to_string (j));
                EXPECT_EQ (voice.chordIndex, i);
                EXPECT_EQ (voice.noteOffset, i == 0 ? 4 : 0);
                EXPECT_EQ (voice.chordVelocity, i == 0 ? 90 : 110);
                EXPECT_EQ (voice.unisonEntry, UnisonTable::getEntry (j, 3));
                EXPECT_EQ (voice.unisonSide, j - 1);
                EXPECT_EQ (voice.unisonFollowers, j == 0 ? 2 : 0);
                EXPECT_EQ (voice.leader, j == 0 ? nullptr : voices[static_cast<std::size_t> (3 * i)]);
                EXPECT_EQ (voice.templateVoice, i == 0 && j == 0 ? nullptr : voices[0]);
                EXPECT_FLOAT_EQ (voice.randomValue, random);
                EXPECT_EQ (voice.weight, patch (p).voiceWeight);
            }
        }
    }
    EXPECT_EQ (program.randomState, r);
}

TEST_F (ProgramEngineFixture, ClonesOpenVectorsWhoseLaneSeedsFollowTheFirstSeed)
{
    program.getPatches().setNumChildren (1);
    set (program.getVoiceAssign().getNumUnisonVoices(), 2);
    program.activate (sounding, 0);
    patch (0).firstLaneSeed = 1;

    ASSERT_TRUE (program.prepareNoteOn (noteOn (60), plan));
    const auto voices = voicesOf (plan.entries[0]);
    ASSERT_EQ (voices.size(), 2u);
    EXPECT_EQ (voices[0]->randomSeed, 1u);
    auto* vector = voices[1]->vectorPointer;
    ASSERT_NE (vector, nullptr);
    EXPECT_NE (vector, voices[0]->vectorPointer);
    EXPECT_EQ (vector->origin, voices[0]->vectorPointer);
    EXPECT_EQ (vector->state, 1);
    EXPECT_EQ (vector->voiceSlots[0], voices[1]);
    const std::vector<std::int32_t> seeds (vector->laneSeeds.begin(), vector->laneSeeds.end());
    EXPECT_EQ (seeds, (std::vector<std::int32_t> { 1, -6, 29, -146 }));
}

TEST_F (ProgramEngineFixture, AOneNoteChordMultipliesNothingAndMarksNoChord)
{
    setChord ({ { 62, 80 } });
    program.activate (sounding, 0);
    ASSERT_TRUE (program.prepareNoteOn (noteOn (60), plan));
    EXPECT_EQ (plan.totalVoices, 2);
    for (int p = 0; p < 2; ++p)
    {
        const auto& voice = *plan.entries[static_cast<std::size_t> (p)].head;
        EXPECT_EQ (voice.chordIndex, 255);
        EXPECT_EQ (voice.noteOffset, 0);
        EXPECT_EQ (voice.chordVelocity, 127);
        EXPECT_EQ (voice.unisonEntry, nullptr);
        EXPECT_EQ (voice.leader, nullptr);
    }
}

TEST_F (ProgramEngineFixture, OnePatchWithoutUnisonOrChordTurnsThemOffForEveryPatch)
{
    set (program.getVoiceAssign().getNumUnisonVoices(), 4);
    setChord ({ { 60, 100 }, { 67, 100 } });
    program.activate (sounding, 0);

    program.getNoteOnPlan (plan);
    EXPECT_EQ (plan.unisonCount, 4);
    EXPECT_TRUE (plan.chordOn);

    patch (1).unison = false;
    program.getNoteOnPlan (plan);
    EXPECT_EQ (plan.unisonCount, 1);

    patch (1).chord = false;
    ASSERT_TRUE (program.prepareNoteOn (noteOn (60), plan));
    EXPECT_FALSE (plan.chordOn);
    EXPECT_EQ (plan.chordNoteCount, 0);
    EXPECT_EQ (plan.totalVoices, 2);

    // An inactive patch vetoes nothing.
    program.getPatches().getSlot (1)->deactivate();
    program.getNoteOnPlan (plan);
    EXPECT_EQ (plan.unisonCount, 4);
    EXPECT_TRUE (plan.chordOn);
}

TEST_F (ProgramEngineFixture, StartModeDelayAndDamperControlPerPatch)
{
    program.getPatches().setNumChildren (1);
    program.activate (sounding, 0);
    auto& only = patch (0);

    struct Case
    {
        int delay, keyOff, damperControl, damper;
        int expectedVoices, expectedStartMode;
    };
    const Case cases[] {
        { 0, 0, 0, 0, 1, 0 },   // plain
        { 5, 0, 0, 0, 1, 1 },   // delayed
        { 5, 1, 0, 0, 1, 2 },   // on key off wins over the delay
        { 0, 0, 1, 79, 0, 0 },  // damper control, damper up
        { 0, 0, 1, 80, 1, 0 },  // damper control, damper down
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("delay " + std::to_string (c.delay) + " key off " + std::to_string (c.keyOff) + " damper control "
                      + std::to_string (c.damperControl) + " damper " + std::to_string (c.damper));
        set (only.getTriggerOnKeyOff(), 0);
        set (only.getDamperControl(), c.damperControl);
        set (only.getTriggerOnKeyOff(), c.keyOff);
        set (only.getDelay(), c.delay);
        sounding.channel.controllers[64].value = static_cast<float> (c.damper);

        EXPECT_EQ (program.prepareNoteOn (noteOn (60), plan), c.expectedVoices > 0);
        EXPECT_EQ (plan.totalVoices, c.expectedVoices);
        if (plan.entryCount > 0)
        {
            EXPECT_EQ (plan.entries[0].head->startMode, c.expectedStartMode);
            EXPECT_EQ (plan.entries[0].head->delay, c.delay);
        }
    }
}

TEST_F (ProgramEngineFixture, APatchWaitingForItsSlotPlaysDelayed)
{
    ASSERT_EQ (sounding.slots.numSlots, 320);
    while (sounding.slots.take() >= 0)
        ;
    program.activate (sounding, 0);
    ASSERT_EQ (patch (0).getActivationState(), DelayedActivationBase::pendingActivation);
    ASSERT_TRUE (program.prepareNoteOn (noteOn (60), plan));
    EXPECT_EQ (plan.entries[0].head->startMode, 1);

    // The patch retries each tick and activates once a slot is free.
    for (int i = 0; i < 5; ++i)
    {
        sounding.tick();
        program.subRateTick (0);
    }
    EXPECT_EQ (patch (0).getActivationState(), DelayedActivationBase::pendingActivation);
    sounding.slots.giveBack (0);
    sounding.tick();
    program.subRateTick (0);
    EXPECT_EQ (patch (0).getActivationState(), DelayedActivationBase::active);
}

TEST_F (ProgramEngineFixture, ANoteOnTakesNoMoreThanTheVoiceLimit)
{
    set (program.getVoiceAssign().getNumUnisonVoices(), 16);
    setChord ({ { 60, 100 }, { 61, 100 }, { 62, 100 }, { 63, 100 }, { 64, 100 }, { 65, 100 }, { 66, 100 }, { 67, 100 } });
    program.activate (sounding, 0);

    ASSERT_TRUE (program.prepareNoteOn (noteOn (60), plan));
    const auto limit = SynthLimits::getMaxNumVoices();
    EXPECT_EQ (plan.entries[0].count, limit);
    EXPECT_EQ (plan.entries[1].count, 1) << "the second patch keeps the voice it started, and gets no clones";
    EXPECT_EQ (plan.totalVoices, limit + 1);
}

TEST_F (ProgramEngineFixture, ANoteOnAllocatesNothingOnceThePoolsAreSized)
{
    set (program.getVoiceAssign().getNumUnisonVoices(), 16);
    setChord ({ { 60, 100 }, { 64, 100 }, { 67, 100 } });
    program.activate (sounding, 0);
    sounding.pool.reserve (200, 200);

    bool planned = false;
    int allocations = 0;
    {
        AllocationCounter counter;
        planned = program.prepareNoteOn (noteOn (60), plan);
        allocations = counter.getCount();
    }
    EXPECT_TRUE (planned);
    EXPECT_EQ (plan.totalVoices, 96);
    EXPECT_EQ (allocations, 0);
}

TEST_F (ProgramEngineFixture, ReleaseModesCostsAndRandomPitch)
{
    EXPECT_TRUE (program.allPatchesHaveReleaseMode());
    EXPECT_FALSE (program.allPatchesUseReleaseModeTwo()) << "the test patches release in mode 1";
    program.getPatches().setNumChildren (0);
    EXPECT_TRUE (program.allPatchesHaveReleaseMode());
    EXPECT_TRUE (program.allPatchesUseReleaseModeTwo());

    set (program.getRandomPitchRange(), 250);
    EXPECT_FLOAT_EQ (program.getRandomPitchRangeSemitones(), 0.25f);
    EXPECT_EQ (program.getHeldCosts(), (CostVector { 0, 0, 0 }));

    LoadBalancer::PatchAccumulator loads;
    EXPECT_TRUE (program.assignPatchThreads (loads)) << "no patch of the program processes in a slot";
}
} // namespace CorvaneTest
