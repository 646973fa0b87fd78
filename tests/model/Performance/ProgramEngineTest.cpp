/*
 * Tests how a program expands one note-on into the voices to start. Activation binds the program
 * and its patches to a sounding state. prepareNoteOn then lets the patches start their first
 * records, copies these for chord notes and unison positions, and leaves one request for each
 * starting patch in the event. The records come from a pool in the sounding state and must go back
 * to it, which the fixture does before it prepares another note. The tests follow the linked
 * records and compare their order, sources, seeds and gains.
 */
#include "AllocationCounter.h"
#include "TestSoundingState.h"
#include "TestVoiceModel.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "MIDI/MidiMessage.h"
#include "Mixer/InstrumentTrack.h"
#include "Performance/Program.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/UnisonTable.h"
#include "Voice/Voice.h"
#include "Voice/VoicePool.h"

#include <gtest/gtest.h>

#include <vector>

namespace CorvaneTest
{
namespace
{
// Makes a note-on for the first channel. Key and velocity are narrowed without masking, so both
// must lie in 0 to 127.
MidiMessage noteOn (int key, int velocity = 100)
{
    const std::uint8_t bytes[] { 0x90, static_cast<std::uint8_t> (key), static_cast<std::uint8_t> (velocity) };
    return MidiMessage (bytes, 3);
}

void set (ParameterBase& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

// Repeats the step of the program's random generator so that a test can predict its draws.
// Unsigned arithmetic gives the wrap at 32 bits that the step needs.
std::uint32_t nextRandom (std::uint32_t r) { return 196314165u * r + 907633515u; }

// Follows the links and returns the records in list order, which is how the tests index them. The
// pointers are good until the records go back to the pool. A null first record gives an empty
// vector.
std::vector<VoiceStartInfo*> recordsOf (const PatchRequest& request)
{
    std::vector<VoiceStartInfo*> records;
    for (auto* record = request.first; record != nullptr; record = record->nextInRequest)
        records.push_back (record);
    return records;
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
    // Creating the children makes the slots, and setting the type parameter to the number that
    // registerOnce returns puts a test patch into each. The program stays inactive, so a test can
    // change its settings before it calls activate.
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
        // `sounding` is declared after `program` and so destroyed before it, which means the
        // program has to let go of it here. After a test's own deactivation the state is null and
        // nothing is done.
        if (program.getSoundingState() != nullptr)
            program.deactivate();
    }

    OneVoiceTestPatch& patch (int index) { return static_cast<OneVoiceTestPatch&> (*program.getPatches().getSlot (index)->getPatch()); }

    /** Expands a note-on into the fixture's event. */
    bool prepare (const MidiMessage& message)
    {
        // Without this, repeated notes would drain the pool. Record pointers taken from the
        // previous event are stale afterwards, so a value needed later must be copied out before
        // the next call.
        giveBackRecords();
        return program.prepareNoteOn (message, event, sounding.records);
    }

    /** Gives the event's records back to the pool. */
    void giveBackRecords()
    {
        // recordsOf copies the pointers before the first record is returned, so the walk reads no
        // link of a record the pool already owns.
        for (std::int32_t r = 0; r < event.requestCount; ++r)
            for (auto* record : recordsOf (event.requests[static_cast<std::size_t> (r)]))
                sounding.records.giveBack (*record);
        event.requestCount = 0;
    }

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

    // The member order matters: the limits must be in force before the program exists and until it
    // is gone, and the track must outlive the program that points to it.
    TenPatches limits;
    InstrumentTrack track;
    Program program { "Program", nullptr, &track };
    TestSoundingState sounding;
    NoteEvent event;
};
} // namespace

TEST_F (ProgramEngineFixture, ActivationBindsThePatchesAndTheMacrosUntilDeactivation)
{
    program.activate (sounding, 0);
    EXPECT_EQ (program.getSoundingState(), &sounding);
    EXPECT_EQ (sounding.macroSources, &program.getMacroModifiers());
    EXPECT_EQ (patch (0).getActivationState(), DelayedActivationBase::active);
    EXPECT_EQ (patch (1).getActivationState(), DelayedActivationBase::active);
    EXPECT_EQ (sounding.slots.getNumUsed(), 2);
    // A live patch offers its sample-usage tracker to the zones below it.
    EXPECT_EQ (SampleUsageTracker::findLiveTracker (patch (0).getKeyZone()), &patch (0).getSampleUsageTracker());

    set (program.getVoiceAssign().getUnisonDetune(), 12);
    program.updateSubRate();
    EXPECT_EQ (sounding.unisonDetune, 12);

    program.deactivate();
    EXPECT_EQ (program.getSoundingState(), nullptr);
    EXPECT_EQ (sounding.macroSources, nullptr);
    EXPECT_EQ (patch (0).getActivationState(), DelayedActivationBase::inactive);
    EXPECT_EQ (sounding.slots.getNumUsed(), 0);
    EXPECT_EQ (SampleUsageTracker::findLiveTracker (patch (0).getKeyZone()), nullptr);
}

TEST_F (ProgramEngineFixture, TwoPatchesThreeUnisonAndTwoChordNotesPlanTwelveVoicesInOrder)
{
    set (program.getVoiceAssign().getNumUnisonVoices(), 3);
    setChord ({ { 64, 90 }, { 60, 110 } });
    program.activate (sounding, 0);
    // Only the voice that each patch starts itself adds this weight, 5 + 5 = 10. The ten copies
    // add nothing to the sum and carry their cost in cycleCost.
    patch (0).startWeight = patch (1).startWeight = 5;
    const auto r0 = program.randomState;
    const auto freeBefore = sounding.records.getNumFree();

    ASSERT_TRUE (prepare (noteOn (60)));
    EXPECT_EQ (event.signature.unisonVoices, 3);
    EXPECT_EQ (event.signature.chordNotes, 2);
    EXPECT_EQ (event.signature.chordOn, 1);
    EXPECT_EQ (event.totalVoices, 12);
    EXPECT_EQ (event.summedVoiceWeight, 2 * patch (0).startWeight) << "only the voices the patches started";
    EXPECT_EQ (sounding.records.getNumFree(), freeBefore - 12) << "copies come from the start-record pool";
    ASSERT_EQ (event.requestCount, 2);

    // Chord note 0 (three unison positions), then chord note 1, for each patch; the random value
    // is drawn once per chord note, patch after patch.
    auto r = r0;
    for (int p = 0; p < 2; ++p)
    {
        const auto& request = event.requests[static_cast<std::size_t> (p)];
        EXPECT_EQ (request.patch, &patch (p));
        EXPECT_EQ (request.recordCount, 6);
        const auto records = recordsOf (request);
        ASSERT_EQ (records.size(), 6u);
        EXPECT_EQ (request.last, records.back());
        for (int i = 0; i < 2; ++i)
        {
            r = nextRandom (r);
            // The 32 bits are read as a signed number and scaled by 2 to the power of -31, so the
            // value lies between -1 and 1; 0x40000000 gives 0.5.
            const auto random = static_cast<float> (static_cast<std::int32_t> (r)) * 0x1p-31f;
            for (int j = 0; j < 3; ++j)
            {
                const auto& record = *records[static_cast<std::size_t> (3 * i + j)];
                SCOPED_TRACE ("patch " + std::to_string (p) + " chord note " + std::to_string (i) + " unison " + std::to_string (j));
                EXPECT_EQ (record.patch, &patch (p));
                EXPECT_EQ (record.voice, nullptr);
                EXPECT_EQ (record.chordIndex, i);
                // The chord entries 64 and 60 lie 4 and 0 above the played key 60. The played
                // velocity of 100 does not appear below, because the chord entry's own velocity
                // takes its place.
                EXPECT_EQ (record.keyOffset, i == 0 ? 4 : 0);
                EXPECT_EQ (record.zoneVelocity, i == 0 ? 90 : 110);
                EXPECT_EQ (record.unisonEntry, UnisonTable::getEntry (j, 3));
                EXPECT_EQ (record.unisonSide, j - 1);
                EXPECT_EQ (record.unisonFollowers, j == 0 ? 2 : 0);
                // The leader has no source, as the others take their value from it: records 1 and
                // 2 point to record 0, records 4 and 5 to record 3.
                EXPECT_EQ (record.randomSource, j == 0 ? nullptr : records[static_cast<std::size_t> (3 * i)]) << "the chord note's leader";
                // The seed has another source than the random value: record 3 leads its chord
                // note, yet it is a copy of record 0 and points there.
                EXPECT_EQ (record.seedSource, i == 0 && j == 0 ? nullptr : records[0]) << "the template";
                EXPECT_EQ (record.seed, records[0]->seed);
                EXPECT_FLOAT_EQ (record.random, random);
                EXPECT_EQ (record.cycleCost, patch (p).voiceWeight);
                EXPECT_FLOAT_EQ (record.gain, ProgramPatchBase::getUnisonGain (3));
            }
        }
    }
    // Four draws in all, two for each patch. The seeds come from elsewhere, as one more draw would
    // have moved this state on.
    EXPECT_EQ (program.randomState, r);
}

TEST_F (ProgramEngineFixture, TwoTemplatesAreCopiedCyclicallyAndMarkedTemplateInnermost)
{
    program.getPatches().setNumChildren (1);
    set (program.getVoiceAssign().getNumUnisonVoices(), 2);
    setChord ({ { 60, 100 }, { 67, 80 } });
    program.activate (sounding, 0);
    patch (0).voicesPerNote = 2;

    ASSERT_TRUE (prepare (noteOn (60)));
    EXPECT_EQ (event.totalVoices, 8);
    const auto records = recordsOf (event.requests[0]);
    ASSERT_EQ (records.size(), 8u);

    // List position = 4i + 2j + k for chord note i, unison position j and template k.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
            {
                // Record 5, for example, is chord note 1, unison position 0 and template 1, as 4 +
                // 0 + 1 = 5. It costs voiceWeight + 1, takes its seed from record 1 and its random
                // value from record 4. The cost differs between the templates, which shows what a
                // record was copied from.
                const auto& record = *records[static_cast<std::size_t> (4 * i + 2 * j + k)];
                SCOPED_TRACE ("chord note " + std::to_string (i) + " unison " + std::to_string (j) + " template " + std::to_string (k));
                EXPECT_EQ (record.cycleCost, patch (0).voiceWeight + k) << "a copy of template k";
                EXPECT_EQ (record.seedSource, i == 0 && j == 0 ? nullptr : records[static_cast<std::size_t> (k)]);
                // The leader is the chord note's first record, with template 0. Template 1 beside
                // it follows, so a record that is no copy can have a random source too: record 1
                // points to record 0.
                EXPECT_EQ (record.randomSource, j == 0 && k == 0 ? nullptr : records[static_cast<std::size_t> (4 * i)]);
                EXPECT_EQ (record.unisonEntry, UnisonTable::getEntry (j, 2));
                EXPECT_EQ (record.unisonSide, j == 0 ? -1 : 1);
                EXPECT_EQ (record.unisonFollowers, j == 0 ? 1 : 0);
                EXPECT_EQ (record.keyOffset, i == 0 ? 0 : 7);
                EXPECT_EQ (record.zoneVelocity, i == 0 ? 100 : 80);
                EXPECT_FLOAT_EQ (record.random, records[static_cast<std::size_t> (4 * i)]->random);
            }
    EXPECT_NE (records[0]->random, records[4]->random) << "each chord note draws its own random value";
}

TEST_F (ProgramEngineFixture, UnisonEntriesCarryTheSpreadCurveOfTheirPosition)
{
    // A single voice has no entry, and neither has a position that is not below the count or a
    // count above 16, so users of the table must expect null.
    EXPECT_EQ (UnisonTable::getEntry (0, 1), nullptr);
    EXPECT_EQ (UnisonTable::getEntry (3, 3), nullptr);
    EXPECT_EQ (UnisonTable::getEntry (0, 17), nullptr);
    const auto* middle = UnisonTable::getEntry (1, 3);
    ASSERT_NE (middle, nullptr);
    EXPECT_EQ (middle->position, 1);
    EXPECT_EQ (middle->count, 3);
    ASSERT_NE (middle->spreadRow, nullptr);
    // A curve value of 16384 stands for 1.0, so the outer positions of sixteen are at about -8192
    // and 8192. The tolerance allows some 16 units.
    EXPECT_NEAR (middle->spreadRow[0] / 16384.0, 0.0, 1.0e-3) << "row 1 of three starts in the middle";
    EXPECT_NEAR (UnisonTable::getEntry (0, 16)->spreadRow[5] / 16384.0, -0.5, 1.0e-3);
    EXPECT_NEAR (UnisonTable::getEntry (15, 16)->spreadRow[0] / 16384.0, 0.5, 1.0e-3);
}

TEST_F (ProgramEngineFixture, APlacedFirstRecordTakesItsVectorsFirstLaneSeed)
{
    program.getPatches().setNumChildren (1);
    set (program.getVoiceAssign().getNumUnisonVoices(), 2);
    program.activate (sounding, 0);

    SoundingVoiceVector vector;
    vector.seedLanes (1);
    patch (0).placedVoice = &vector.getPoolVoice (0);
    ASSERT_TRUE (prepare (noteOn (60)));
    const auto records = recordsOf (event.requests[0]);
    ASSERT_EQ (records.size(), 2u);
    EXPECT_EQ (records[0]->seed, 1);
    EXPECT_EQ (records[1]->seed, 1);
    EXPECT_EQ (records[1]->voice, nullptr) << "a copy is placed by the voice pool";
    // The vector is local to this test while the record returns to the pool in the next prepare,
    // so the pointer is cleared first.
    records[0]->voice = nullptr;
    patch (0).placedVoice = nullptr;

    // Unplaced, the first record draws a seed of its own for every note.
    ASSERT_TRUE (prepare (noteOn (60)));
    const auto first = event.requests[0].first->seed;
    ASSERT_TRUE (prepare (noteOn (60)));
    EXPECT_NE (event.requests[0].first->seed, first);
}

TEST_F (ProgramEngineFixture, AVectorOpenedForACopyContinuesTheLaneSeedsOfItsTemplatesVector)
{
    program.getPatches().setNumChildren (1);
    set (program.getVoiceAssign().getNumUnisonVoices(), 6);
    program.activate (sounding, 0);
    ASSERT_TRUE (prepare (noteOn (60)));
    // placeVoices below writes into an array of six, so the test must stop here if the count
    // differs.
    ASSERT_EQ (event.requests[0].recordCount, 6);

    VoicePool pool (SynthLimits::getMaxNumVoices(), VoicePoolServices {});
    // Every vector gets a different start, so a match between two vectors below cannot be left
    // over from this setup.
    for (std::int32_t v = 0; v < pool.getNumVectors(); ++v)
        pool.getVector (v).seedLanes (static_cast<std::uint32_t> (1000 + v));
    std::vector<Voice*> placed (6);
    pool.placeVoices (event.requests[0], placed.data());
    const struct FreeVoices
    {
        VoicePool& pool;
        std::vector<Voice*>& voices;
        // Returns the voices even when an assertion ends the test early. The guard is declared
        // after the pool and the array and so goes before them. Places that were not filled are
        // null and are skipped.
        ~FreeVoices()
        {
            for (auto* voice : voices)
                if (voice != nullptr)
                    pool.freeVoice (*voice, false);
        }
    } freeVoices { pool, placed };

    const auto records = recordsOf (event.requests[0]);
    auto& first = records[0]->voice->getVoiceVector();
    auto& opened = records[4]->voice->getVoiceVector();
    ASSERT_NE (&first, &opened) << "four lanes to a vector";
    const auto c = static_cast<std::int32_t> (first.laneSeeds[0]);
    const std::vector<std::int32_t> seeds (opened.laneSeeds.begin(), opened.laneSeeds.end());
    // Each lane's seed is -5 times the one before, minus 1: -5 * (-5c - 1) - 1 = 25c + 4, and -5 *
    // (25c + 4) - 1 = -125c - 21. The series starts from lane 0 of the template's vector, not from
    // the seed this vector had before.
    EXPECT_EQ (seeds, (std::vector<std::int32_t> { c, -5 * c - 1, 25 * c + 4, -125 * c - 21 }));

    // With c = 1: 1, -6, 29, -146.
    SoundingVoiceVector vector;
    vector.seedLanes (1);
    EXPECT_EQ ((std::vector<std::int32_t> (vector.laneSeeds.begin(), vector.laneSeeds.end())), (std::vector<std::int32_t> { 1, -6, 29, -146 }));
}

TEST_F (ProgramEngineFixture, AOneNoteChordMultipliesNothingAndMarksNoChord)
{
    setChord ({ { 62, 80 } });
    program.activate (sounding, 0);
    ASSERT_TRUE (prepare (noteOn (60)));
    EXPECT_EQ (event.totalVoices, 2);
    for (int p = 0; p < 2; ++p)
    {
        const auto& record = *event.requests[static_cast<std::size_t> (p)].first;
        // 255 marks a record that belongs to no chord note. The entry's note 62 and velocity 80
        // are ignored, hence no key offset and a zone velocity of 127.
        EXPECT_EQ (record.chordIndex, 255);
        EXPECT_EQ (record.keyOffset, 0);
        EXPECT_EQ (record.zoneVelocity, 127);
        EXPECT_EQ (record.unisonEntry, nullptr);
        EXPECT_EQ (record.unisonFollowers, 0);
        EXPECT_EQ (record.randomSource, nullptr);
    }
}

TEST_F (ProgramEngineFixture, OnePatchWithoutUnisonOrChordTurnsThemOffForEveryPatch)
{
    set (program.getVoiceAssign().getNumUnisonVoices(), 4);
    setChord ({ { 60, 100 }, { 67, 100 } });
    program.activate (sounding, 0);

    VoiceSignature plan;
    program.getNoteOnPlan (plan);
    EXPECT_EQ (plan.unisonVoices, 4);
    EXPECT_EQ (plan.chordOn, 1);

    // Unison needs the consent of each active patch. One refusal brings the count down to 1 for
    // the whole program, patch 0 included.
    patch (1).unison = false;
    program.getNoteOnPlan (plan);
    EXPECT_EQ (plan.unisonVoices, 1);

    patch (1).chord = false;
    ASSERT_TRUE (prepare (noteOn (60)));
    EXPECT_EQ (event.signature.chordOn, 0);
    EXPECT_EQ (event.signature.chordNotes, 0);
    EXPECT_EQ (event.totalVoices, 2);

    // An inactive patch vetoes nothing.
    program.getPatches().getSlot (1)->deactivate();
    // Patch 1 still has both flags cleared but is no longer asked. The plan is worked out at each
    // call, so the program needs no new activation.
    program.getNoteOnPlan (plan);
    EXPECT_EQ (plan.unisonVoices, 4);
    EXPECT_EQ (plan.chordOn, 1);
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
    // Start mode 0 is a plain start, 1 a delayed one and 2 a start on key off. The damper counts
    // as down from 80 on. In the row without a voice there is no request, so its start mode is not
    // compared.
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

        EXPECT_EQ (prepare (noteOn (60)), c.expectedVoices > 0);
        EXPECT_EQ (event.totalVoices, c.expectedVoices);
        if (event.requestCount > 0)
        {
            EXPECT_EQ (event.requests[0].first->startMode, c.expectedStartMode);
            // The delay stays in the record when key off decides the mode, so the third case
            // expects mode 2 and a delay of 5.
            EXPECT_EQ (event.requests[0].first->startDelay, c.delay);
        }
    }
}

TEST_F (ProgramEngineFixture, DamperControlSkipsOnlyItsPatchAndAnotherChannelStartsNothing)
{
    program.activate (sounding, 0);
    set (patch (1).getDamperControl(), 1);
    const auto free = sounding.records.getNumFree();

    // Patch 1 joins from 80 on, and a skipped patch leaves no empty request behind.
    for (const auto& [damper, expected] : { std::pair { 0, 1 }, std::pair { 79, 1 }, std::pair { 80, 2 }, std::pair { 127, 2 } })
    {
        sounding.channel.controllers[64].value = static_cast<float> (damper);
        ASSERT_TRUE (prepare (noteOn (60))) << damper;
        EXPECT_EQ (event.requestCount, expected) << damper;
        EXPECT_EQ (event.requests[0].patch, &patch (0)) << damper;
    }
    giveBackRecords();

    // Status 0x91 is channel 2, which no voice model of this system takes.
    const std::uint8_t bytes[] { 0x91, 60, 100 };
    // totalVoices still holds 2 from the last note when this call begins, so the zero below shows
    // that a refused message resets it.
    EXPECT_FALSE (prepare (MidiMessage (bytes, 3)));
    EXPECT_EQ (event.requestCount, 0);
    EXPECT_EQ (event.totalVoices, 0);
    EXPECT_EQ (sounding.records.getNumFree(), free) << "nothing taken";
}

TEST_F (ProgramEngineFixture, WithFourUnisonVoicesEveryCopyHasHalfTheSingleVoiceGain)
{
    program.getPatches().setNumChildren (1);
    program.activate (sounding, 0);
    // Velocity 60 now falls inside the fade and gives a gain below 1. The second note can then
    // show that the unison gain multiplies the velocity gain and does not replace it.
    set (patch (0).getVelocityZone().getMin(), 40);
    set (patch (0).getVelocityZone().getMinSlope(), 40);
    ASSERT_TRUE (prepare (noteOn (60, 60)));
    const auto single = event.requests[0].first->gain;
    ASSERT_GT (single, 0.0f);
    ASSERT_LT (single, 1.0f) << "inside the velocity fade";

    set (program.getVoiceAssign().getNumUnisonVoices(), 4);
    ASSERT_TRUE (prepare (noteOn (60, 60)));
    const auto records = recordsOf (event.requests[0]);
    ASSERT_EQ (records.size(), 4u);
    // Four voices at half the amplitude have the power of one: 4 * 0.5 * 0.5 = 1.
    for (const auto* record : records)
        EXPECT_FLOAT_EQ (record->gain, single / 2.0f);
}

TEST_F (ProgramEngineFixture, APatchWaitingForItsSlotPlaysDelayed)
{
    ASSERT_EQ (sounding.slots.numSlots, 320);
    // Takes slots until a negative answer says that none is left, so the activation below has to
    // wait.
    while (sounding.slots.take() >= 0)
        ;
    program.activate (sounding, 0);
    ASSERT_EQ (patch (0).getActivationState(), DelayedActivationBase::pendingActivation);
    ASSERT_TRUE (prepare (noteOn (60)));
    // The missing slot does not refuse the note; it is prepared with the delayed start mode.
    EXPECT_EQ (event.requests[0].first->startMode, 1);

    // The patch retries each tick and activates once a slot is free.
    for (int i = 0; i < 5; ++i)
    {
        sounding.tick();
        program.subRateTick (0);
    }
    EXPECT_EQ (patch (0).getActivationState(), DelayedActivationBase::pendingActivation);
    // One slot comes back although both patches are waiting, and the first patch gets it.
    sounding.slots.giveBack (0);
    sounding.tick();
    program.subRateTick (0);
    EXPECT_EQ (patch (0).getActivationState(), DelayedActivationBase::active);
}

TEST_F (ProgramEngineFixture, ANoteOnTakesNoMoreThanTheVoiceLimit)
{
    // Sixteen unison voices times eight chord notes ask for 128 voices in each patch, 256 in all.
    set (program.getVoiceAssign().getNumUnisonVoices(), 16);
    setChord ({ { 60, 100 }, { 61, 100 }, { 62, 100 }, { 63, 100 }, { 64, 100 }, { 65, 100 }, { 66, 100 }, { 67, 100 } });
    program.activate (sounding, 0);

    ASSERT_TRUE (prepare (noteOn (60)));
    const auto limit = SynthLimits::getMaxNumVoices();
    EXPECT_EQ (event.requests[0].recordCount, limit);
    EXPECT_EQ (event.requests[1].recordCount, 1) << "the second patch keeps the voice it started, and gets no clones";
    // The limit holds back copies but not a voice that a patch starts itself, so the total can
    // exceed it, here by one.
    EXPECT_EQ (event.totalVoices, limit + 1);
}

TEST_F (ProgramEngineFixture, ANoteOnAllocatesNothingOnceThePoolsAreSized)
{
    set (program.getVoiceAssign().getNumUnisonVoices(), 16);
    setChord ({ { 60, 100 }, { 64, 100 }, { 67, 100 } });
    program.activate (sounding, 0);
    // Two patches times three chord notes times sixteen unison voices need 96 records.
    ASSERT_GE (sounding.records.getNumFree(), 96);

    bool planned = false;
    int allocations = 0;
    {
        // The count is read while the counter exists and checked after the block, because an
        // assertion may allocate memory itself. The program is called directly, so no helper of
        // the fixture is counted.
        AllocationCounter counter;
        planned = program.prepareNoteOn (noteOn (60), event, sounding.records);
        allocations = counter.getCount();
    }
    EXPECT_TRUE (planned);
    EXPECT_EQ (event.totalVoices, 96);
    EXPECT_EQ (allocations, 0);
}

TEST_F (ProgramEngineFixture, ReleaseModesCostsAndRandomPitch)
{
    EXPECT_TRUE (program.allPatchesHaveReleaseMode());
    EXPECT_FALSE (program.allPatchesUseReleaseModeTwo()) << "the test patches release in mode 1";
    // With no patch to say otherwise, both questions are answered with yes, and the second answer
    // changes from false to true.
    program.getPatches().setNumChildren (0);
    EXPECT_TRUE (program.allPatchesHaveReleaseMode());
    EXPECT_TRUE (program.allPatchesUseReleaseModeTwo());

    set (program.getRandomPitchRange(), 250);
    // The parameter counts thousandths of a semitone: 250 / 1000 = 0.25.
    EXPECT_FLOAT_EQ (program.getRandomPitchRangeSemitones(), 0.25f);
    EXPECT_EQ (program.getHeldCosts(), (CostVector { 0, 0, 0 }));

    LoadBalancer::PatchAccumulator loads;
    EXPECT_TRUE (program.assignPatchThreads (loads)) << "no patch of the program processes in a slot";
}
} // namespace CorvaneTest
