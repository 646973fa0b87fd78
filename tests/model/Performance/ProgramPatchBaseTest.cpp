/*
 * Checks how a patch turns a note-on into a started voice: the zones the note must pass, the gain
 * of the voice, the changes made to key and velocity on the way, and the switches that disable one
 * another. The tests mostly go through play(), which hands a message to prepareNoteOn and reads
 * the outcome from the request, while the startNote override keeps the bytes that arrive after
 * transposition and soft pedal. Track, program, patch, sounding state and record pool are shared
 * within a test through the fixture. A test that attaches the sounding state to the program
 * detaches it before it ends.
 */
#include "LiveTree.h"
#include "TestSoundingState.h"

#include "MIDI/MidiMessage.h"
#include "Mixer/InstrumentTrack.h"
#include "Performance/ChannelValuesBase.h"
#include "Performance/Program.h"
#include "Performance/ProgramSoundingState.h"
#include "Performance/VoiceModelOff.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/VoiceStartInfoPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace CorvaneTest
{
namespace
{
MidiMessage message (int status, int key, int velocity)
{
    // The casts are required, because brace initialisation refuses the narrowing from int to a
    // byte.
    const std::uint8_t bytes[] { static_cast<std::uint8_t> (status), static_cast<std::uint8_t> (key), static_cast<std::uint8_t> (velocity) };
    return MidiMessage (bytes, 3);
}

void set (ParameterBase& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

/** A patch that starts one voice per note and keeps the note it was given. */
class OneVoicePatch : public ProgramPatchBase
{
public:
    explicit OneVoicePatch (Program* program) : ProgramPatchBase (program, nullptr, true) { initialise(); }

    void startNote (const MidiMessage& note, PatchRequest& request, VoiceStartInfoPool& records) override
    {
        started = { note.getByte (0), note.getByte (1), note.getByte (2) };
        auto& record = records.take();
        // One record is both ends of the list, and the count has to agree with it, since play()
        // takes a count of 0 to mean that no voice started.
        request.first = request.last = &record;
        request.recordCount = 1;
    }

    // Status, key and velocity of the last started note. A refused note leaves the old bytes here,
    // so check that a voice started before trusting them.
    std::vector<int> started;
};

struct PatchFixture : ::testing::Test
{
    // The order of these members matters: the program points to the track and the patch to the
    // program, so each is built after what it points to and destroyed before it.
    InstrumentTrack track;
    Program program { "Program", nullptr, &track };
    OneVoicePatch patch { &program };
    TestSoundingState sounding;
    VoiceStartInfoPool records { 16 };

    /** The note-on gain of one voice started by the message, or -1 when none started. */
    float play (const MidiMessage& note, int unison = 1)
    {
        PatchRequest request;
        patch.prepareNoteOn (note, unison, request, records);
        if (request.recordCount == 0)
            return -1.0f;
        EXPECT_EQ (request.patch, &patch);
        EXPECT_EQ (request.first->patch, &patch);
        const auto gain = request.first->gain;
        // The gain is copied out first, because the record belongs to the pool again from here on.
        records.giveBack (*request.first);
        return gain;
    }
};
} // namespace

TEST_F (PatchFixture, AnOffPatchHasTheCommonChildrenInOrderAndNoOutputChild)
{
    VoiceModelOff model;
    auto off = model.createPatch (&program);
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < off->getNumChildren(); ++i)
        names.emplace_back (off->getChild (i)->getName());
    EXPECT_EQ (names, (std::vector<std::string> { "Transpose", "Damper Control", "Enable Half-Damper", "Trigger on Key Off", "Delay",
                                                 "Key Zone", "Velocity Zone", "Modulators", "Modulation Matrix" }));
    EXPECT_TRUE (off->getOutput().hasRandomPan());
    EXPECT_EQ (off->getVoiceVariation(), nullptr);
    EXPECT_EQ (off->getModulationContext()->getParent(), &program);

    // An off patch starts nothing for any note.
    PatchRequest request;
    off->prepareNoteOn (message (0x90, 60, 100), 1, request, records);
    EXPECT_EQ (request.recordCount, 0);
    // All 16 records are still free, so the request was not filled and then emptied.
    EXPECT_EQ (records.getNumFree(), 16);
}

TEST_F (PatchFixture, NoteOnGainFollowsTheZonesAndTheUnisonCount)
{
    const auto single = play (message (0x90, 60, 100));
    EXPECT_FLOAT_EQ (single, 1.0f);
    // Four unison voices halve the gain of each voice, from 1.0 to 0.5; they do not quarter it.
    EXPECT_FLOAT_EQ (play (message (0x90, 60, 100), 4), single / 2.0f);

    // Key 60 lies just above the new upper end 59. The end goes back to 127 afterwards so that the
    // refusals below come from the velocity zone alone.
    set (patch.getKeyZone().getMax(), 59);
    EXPECT_EQ (play (message (0x90, 60, 100)), -1.0f);
    set (patch.getKeyZone().getMax(), 127);

    // This is the track's zone, not the patch's: a note has to pass both. Velocity 100 misses the
    // minimum 101 by one.
    set (track.getVelocityZone().getMin(), 101);
    EXPECT_EQ (play (message (0x90, 60, 100)), -1.0f);
    // A note-on of velocity 0 counts as 64.
    set (track.getVelocityZone().getMin(), 65);
    EXPECT_EQ (play (message (0x90, 60, 0)), -1.0f);
    // The lower end belongs to the zone, so the substituted velocity 64 passes a minimum of 64
    // where it failed at 65.
    set (track.getVelocityZone().getMin(), 64);
    EXPECT_FLOAT_EQ (play (message (0x90, 60, 0)), 1.0f);
}

TEST_F (PatchFixture, OnlyChannelZeroStartsVoicesAndTheNoteIsTransposed)
{
    // The low four bits of the status byte hold the channel, so 0x91 is a note-on for channel 1,
    // counted from 0.
    EXPECT_EQ (play (message (0x91, 60, 100)), -1.0f);

    // Program and patch transposition add up: 12 - 5 = 7 semitones, which makes key 60 arrive as
    // 67.
    set (program.getTranspose(), 12);
    set (patch.getTranspose(), -5);
    EXPECT_EQ (patch.getTransposeSemitones(), 7);
    EXPECT_FLOAT_EQ (play (message (0x90, 60, 100)), 1.0f);
    EXPECT_EQ (patch.started, (std::vector<int> { 0x90, 67, 100 }));

    // A key transposed past either end folds into the nearest octave inside the range.
    struct Case
    {
        int program, patch, key, played;
    };
    // Whole octaves are taken off or added until the key lies in 0 to 127. Key 120 + 24 = 144
    // needs two octaves and ends at 120, 127 + 24 = 151 ends at 127, 5 - 24 = -19 ends at 5, and
    // 23 - 24 = -1 needs one octave and gives 11. Key 24 lands on 0 exactly and is not folded.
    for (const auto& c : { Case { 12, 12, 120, 120 }, Case { 12, 12, 127, 127 }, Case { -12, -12, 5, 5 }, Case { -12, -12, 23, 11 },
                           Case { -12, -12, 24, 0 } })
    {
        set (program.getTranspose(), c.program);
        set (patch.getTranspose(), c.patch);
        ASSERT_EQ (patch.getTransposeSemitones(), c.program + c.patch);
        play (message (0x90, c.key, 100));
        EXPECT_EQ (patch.started[1], c.played) << c.key << " transposed by " << c.program + c.patch;
    }
}

TEST_F (PatchFixture, SoftPedalLowersTheVelocityFromSixtyFour)
{
    struct Case
    {
        int pedal, velocity, expected;
    };
    // A pedal below 64 changes nothing. From 64 on the results fit a reduction by pedal / 8 in
    // whole numbers: 64 takes off 8 (100 becomes 92, 9 becomes 1) and 127 takes off 15 (100
    // becomes 85). Velocity 5 would drop below zero and stops at 1, so the result never becomes 0.
    for (const auto& [pedal, velocity, expected] :
         { Case { 63, 100, 100 }, Case { 64, 9, 1 }, Case { 64, 100, 92 }, Case { 127, 100, 85 }, Case { 127, 5, 1 } })
    {
        // Controller 67 is the soft pedal in the MIDI standard.
        sounding.channel.controllers[67].value = static_cast<std::uint8_t> (pedal);
        EXPECT_EQ (patch.applySoftPedal (sounding.channel, velocity), expected) << pedal << " " << velocity;
    }

    // While the program sounds, the note's own velocity is lowered.
    program.setSoundingState (&sounding);
    play (message (0x90, 60, 100));
    // The pedal still has the 127 of the last case above, hence 100 - 15 = 85.
    EXPECT_EQ (patch.started[2], 85);
    // The sounding state is destroyed before the program, which must not be left pointing to it.
    program.setSoundingState (nullptr);
}

TEST_F (PatchFixture, TriggerOnKeyOffAndDamperControlExcludeEachOther)
{
    set (patch.getTriggerOnKeyOff(), 1);
    EXPECT_FALSE (patch.getDamperControl().isEnabled());
    EXPECT_FALSE (patch.getDelay().isEnabled());
    set (patch.getTriggerOnKeyOff(), 0);
    EXPECT_TRUE (patch.getDamperControl().isEnabled());
    EXPECT_TRUE (patch.getDelay().isEnabled());

    set (patch.getDamperControl(), 1);
    EXPECT_FALSE (patch.getTriggerOnKeyOff().isEnabled());

    // Switching "Trigger on Key Off" first releases the patch's sounding voices.
    program.setSoundingState (&sounding);
    // Damper control goes off first because it keeps the trigger switch disabled. This change also
    // happens while the program sounds, so the single release counted below shows that it releases
    // nothing itself.
    set (patch.getDamperControl(), 0);
    set (patch.getTriggerOnKeyOff(), 1);
    EXPECT_EQ (sounding.patchReleases, 1);
    program.setSoundingState (nullptr);
}
} // namespace CorvaneTest
