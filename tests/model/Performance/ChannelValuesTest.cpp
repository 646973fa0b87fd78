/*
 * Feeds raw MIDI bytes into one channel's state and checks how controllers, gates, triggers, held
 * notes and smoothed values react as periods pass. The tests mostly drive a small fixture: send()
 * applies a message at the current tick without moving time, and periods() runs the smoothing and
 * then advances the tick. The order of these calls therefore decides when delayed gates and
 * triggers appear. State members are read directly after a step, and a shared prototype supplies
 * the defaults. The last test takes its period from a ProductContext instead of a tick.
 */
#include "MIDI/MidiMessage.h"
#include "Object/ProductContext.h"
#include "Performance/ChannelValues.h"
#include "Performance/ChannelValuesBase.h"
#include "Performance/ChannelValuesPrototype.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>


using namespace Corvane;

namespace
{
/** Channel values at the defaults, fed from period 1 on. */
struct Channel : ChannelValuesBase
{
    Channel() { assign (*ChannelValuesPrototype::getInstance()); }

    // Leaves the tick alone, so messages sent in a row share one period until periods() runs. The
    // second data byte defaults to 0 for messages that carry one data byte, such as channel
    // pressure (0xD0).
    void send (std::uint8_t status, std::uint8_t data1, std::uint8_t data2 = 0) { processMidiBytes (tick, status, data1, data2); }
    void periods (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The update comes before the increment, so a message sent afterwards belongs to the
            // next tick: from tick 1, periods (3) leaves the tick at 4.
            updateSmoothedValues();
            ++tick;
        }
    }

    // Starts at 1, not 0: a note-on in period 0 would have its gate delayed, while the tests
    // expect the first note-on to raise the gate at once.
    std::int32_t tick = 1;
};
} // namespace

TEST (ChannelValues, TheDefaults)
{
    const Channel channel;
    EXPECT_EQ (channel.controllers[7].value, 127);
    EXPECT_EQ (channel.controllers[11].value, 127);
    EXPECT_EQ (channel.controllers[10].value, 64);
    EXPECT_EQ (channel.controllers[16].value, 64);
    EXPECT_EQ (channel.controllers[1].value, 0);
    EXPECT_EQ (channel.controllers[7].received, 0);
    // The smoothed states have an index of their own, not the controller number. Index 0 follows
    // controller 1, and indices 1 and 2 rest at 64.
    EXPECT_EQ (channel.smoothedControllers.states[1], 64.0);
    EXPECT_EQ (channel.smoothedControllers.states[2], 64.0);
    EXPECT_EQ (channel.lastNoteNumber, 60);
    EXPECT_EQ (channel.lastNoteOnVelocity, 100);
    EXPECT_EQ (channel.gate + channel.gatePlusDamper + channel.noteOnTrigger + channel.noteOnTriggerPlusDamper, 0);
}

TEST (ChannelValues, TheDamperIsDownFrom80)
{
    // The two values sit on either side of the threshold: 79 still counts as up, 80 as down.
    for (const std::uint8_t damper : { 79, 80 })
    {
        Channel channel;
        channel.send (0xB0, 64, damper);
        channel.periods (1);
        channel.send (0x90, 62, 90);
        // Twenty periods outlast the trigger's hold-off of 16, so the trigger is high when the
        // release comes and its damper variant has something to hold.
        channel.periods (20);
        EXPECT_EQ (channel.noteOnTrigger, 1);
        channel.send (0x80, 62, 30);
        // The plain gate follows the keys alone. The damper keeps just the two PlusDamper flags
        // up.
        EXPECT_EQ (channel.gate, 0);
        EXPECT_EQ (channel.gatePlusDamper, damper >= 80 ? 1 : 0) << int (damper);
        EXPECT_EQ (channel.noteOnTriggerPlusDamper, damper >= 80 ? 1 : 0) << int (damper);
        EXPECT_EQ (channel.lastReleaseVelocity, 30);

        channel.send (0xB0, 64, 79);
        EXPECT_EQ (channel.gatePlusDamper, 0) << "the damper's release drops the held flags";
        EXPECT_EQ (channel.noteOnTriggerPlusDamper, 0);
    }
}

TEST (ChannelValues, PitchBendTargets)
{
    const struct
    {
        // The bend is a 14-bit number, msb * 128 + lsb. 64 * 128 = 8192 is the centre and gives 0.
        // The top, 16383, lies 8191 steps above it and must still reach exactly 1, while the
        // bottom lies 8192 steps below.
        std::uint8_t lsb, msb;
        float target;
    } cases[] = { { 0, 0, -1.0f }, { 0, 64, 0.0f }, { 127, 127, 1.0f } };
    for (const auto& c : cases)
    {
        Channel channel;
        channel.send (0xE0, c.lsb, c.msb);
        EXPECT_EQ (channel.pitchBend.target, c.target);
    }
}

TEST (ChannelValues, TheJumpChoosesTheCoefficient)
{
    // The coefficient depends on how far a new value lies from the old one. Both sources start at
    // 0, so the value sent is the jump itself. The limits differ by source: a jump of 4 is already
    // large for controller 1, while channel pressure is still medium at 6.
    const struct
    {
        const char* what;
        std::uint8_t status, data1, data2;
        float coefficient;
    } cases[] = {
        { "controller 1 by 2", 0xB0, 1, 2, ChannelValuesBase::smallJump },
        { "controller 1 by 3", 0xB0, 1, 3, ChannelValuesBase::mediumJump },
        { "controller 1 by 4", 0xB0, 1, 4, ChannelValuesBase::largeJump },
        { "channel pressure by 6", 0xD0, 6, 0, ChannelValuesBase::mediumJump },
        { "channel pressure by 7", 0xD0, 7, 0, ChannelValuesBase::largeJump },
    };
    for (const auto& c : cases)
    {
        Channel channel;
        channel.send (c.status, c.data1, c.data2);
        const float coefficient = c.status == 0xD0 ? channel.channelPressure.coefficient : channel.smoothedControllers.coefficients[0];
        EXPECT_EQ (coefficient, c.coefficient) << c.what;
    }

    Channel channel;
    channel.send (0xB0, 1, 4);
    channel.periods (1);
    // One update covers the coefficient's share of the remaining distance: from 0 towards 4 that
    // is 4 * largeJump. The float constant is widened before the multiplication, as the state is a
    // double.
    EXPECT_DOUBLE_EQ (channel.smoothedControllers.states[0], 4.0 * double (ChannelValuesBase::largeJump));
    EXPECT_EQ (channel.controllers[1].value, 4) << "the 7-bit value is there at once";
}

TEST (ChannelValues, Controller121ReturnsEverythingToTheDefaults)
{
    Channel channel;
    channel.send (0xB0, 7, 20);
    channel.send (0xB0, 16, 0);
    channel.send (0xE0, 0, 0);
    channel.send (0xD0, 90);
    // Lets the smoothed states move away from their defaults, so the checks after the reset test
    // those states and not just their targets.
    channel.periods (3);
    channel.send (0xB0, 121, 0);

    const auto& defaults = *ChannelValuesPrototype::getInstance();
    for (int controller = 0; controller < 128; ++controller)
    {
        // Controller 121 carries the reset itself, so its own entry is left out of the comparison.
        if (controller != 121)
        {
            EXPECT_EQ (channel.controllers[controller].value, defaults.controllers[controller].value) << controller;
        }
    }
    EXPECT_EQ (channel.controllers[7].received, 0);
    // No period runs between the reset and these checks, so the smoothed states must be set at
    // once and not glide back.
    EXPECT_EQ (channel.smoothedControllers.states[1], 64.0);
    EXPECT_EQ (channel.pitchBend.state, 0.0);
    EXPECT_EQ (channel.channelPressure.state, 0.0);
}

TEST (ChannelValues, NotesGatesAndTriggers)
{
    Channel channel;
    channel.send (0x90, 60, 100);
    // The same key pressed twice is held twice, so it takes two releases to drop the gate.
    channel.send (0x90, 60, 110);
    EXPECT_EQ (channel.gate, 1);
    channel.periods (15);
    EXPECT_EQ (channel.noteOnTrigger, 0) << "low for 16 periods";
    channel.periods (1);
    EXPECT_EQ (channel.noteOnTrigger, 1);

    channel.send (0x90, 60, 0);
    EXPECT_EQ (channel.lastReleaseVelocity, 64) << "velocity 0 is a release at 64";
    EXPECT_EQ (channel.heldNotes.size(), 1u) << "one of the two presses is released";
    EXPECT_EQ (channel.gate, 1);
    // Key 72 is not held: its release velocity is recorded, but the held list and the gate stay as
    // they are.
    channel.send (0x80, 72, 10);
    EXPECT_EQ (channel.lastReleaseVelocity, 10);
    EXPECT_EQ (channel.heldNotes.size(), 1u);

    channel.send (0x80, 60, 0);
    EXPECT_EQ (channel.gate, 0);
    channel.send (0x90, 64, 90); // in the period the release dropped the gate
    EXPECT_EQ (channel.gate, 0);
    // The release and the new note-on share tick 17. The first update leaves the gate low and the
    // second raises it, so the two notes are still separated by a low gate.
    channel.periods (1);
    EXPECT_EQ (channel.gate, 0);
    channel.periods (1);
    EXPECT_EQ (channel.gate, 1) << "the gate rises two periods later";

    for (int i = 0; i < 4; ++i)
    {
        // Gaps of 10 periods are shorter than the hold-off of 16. After the last note-on the full
        // count starts again: still low after 15 updates, high after the sixteenth.
        channel.periods (10);
        channel.send (0x90, static_cast<std::uint8_t> (70 + i), 90);
    }
    channel.periods (15);
    EXPECT_EQ (channel.noteOnTrigger, 0) << "every note-on restarts the hold-off";
    channel.periods (1);
    EXPECT_EQ (channel.noteOnTrigger, 1);
}

// A note-on in the period of a release waits two periods for its gate; a note-off within them
// must leave the gate off, not let the delayed rise switch it on with no key held.
TEST (ChannelValues, ANoteReleasedBeforeItsDelayedGateRoseLeavesTheGateOff)
{
    struct Case
    {
        const char* name;
        // Either 0 or 1, both less than the two periods the gate waits, so the note-off arrives
        // while the rise is still pending.
        int periodsBeforeNoteOff;
        std::uint8_t damper;
    };
    for (const auto& c : { Case { "note-off in the same period", 0, 0 }, Case { "note-off one period later", 1, 0 },
                           Case { "with the damper down", 1, 127 } })
    {
        Channel channel;
        channel.send (0xB0, 64, c.damper);
        channel.send (0x90, 60, 100);
        channel.periods (1);
        channel.send (0x80, 60, 0); // drops the gate in this period
        channel.send (0x90, 62, 100);
        channel.periods (c.periodsBeforeNoteOff);
        channel.send (0x80, 62, 0);
        // Four periods exceed the delay of two, so a rise left pending would show up in the checks
        // below.
        channel.periods (4);
        EXPECT_EQ (channel.gate, 0) << c.name;
        EXPECT_EQ (channel.gatePlusDamper, c.damper >= 80 ? 1 : 0) << c.name;
        EXPECT_TRUE (channel.heldNotes.empty()) << c.name;

        channel.send (0x90, 64, 100);
        EXPECT_EQ (channel.gate, 1) << c.name << ": a later note-on raises it at once";
    }
}

TEST (ChannelValues, FilteredFollowers)
{
    Channel source;
    source.send (0xE0, 0, 0);
    source.send (0xB0, 7, 30);
    source.send (0xB0, 64, 127);
    const auto& defaults = *ChannelValuesPrototype::getInstance();

    Channel follower;
    // With the second flag at 0 the follower takes the damper's 127 from the source, but keeps the
    // default 127 for controller 7 instead of the source's 30.
    follower.initialise ({ 1, 0 }, defaults, source);
    EXPECT_EQ (follower.controllers[64].value, 127);
    EXPECT_EQ (follower.controllers[7].value, 127);
    follower.send (0xE0, 0, 0);
    follower.send (0xB0, 7, 30);
    EXPECT_EQ (follower.pitchBend.target, 0.0f) << "refused while other controllers are off";
    EXPECT_EQ (follower.controllers[7].value, 127);

    // The damper is accepted even while the other controllers are refused. Its 0 then differs from
    // the source's 127, which shows that the change of flags does not overwrite it.
    follower.send (0xB0, 64, 0);
    follower.setMidiFilterFlags (follower.tick, { 1, 1 }, defaults, source);
    // Reads the state, not the target: the source's bend is in place without an update.
    EXPECT_EQ (follower.pitchBend.state, -1.0) << "the source's values are taken";
    EXPECT_EQ (follower.controllers[7].value, 30);
    EXPECT_EQ (follower.controllers[64].value, 0) << "the damper entry stays";
}

// The note that becomes the newest takes its key's poly pressure at once, however the pressure
// reached the state: sent to it, or copied with another state's controllers or whole.
TEST (ChannelValues, TheNewestNoteTakesItsKeysPolyPressureHoweverItArrived)
{
    const auto withPressure = []
    {
        Channel pressed;
        pressed.send (0xA0, 62, 77);
        return pressed;
    };
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each route must
        // leave pressure 77 stored for key 62.
        void (*arrive) (Channel& channel, const Channel& pressed);
    };
    const Case cases[] = {
        { "sent", [] (Channel& channel, const Channel&) { channel.send (0xA0, 62, 77); } },
        { "controller values copied",
          [] (Channel& channel, const Channel& pressed) { channel.copyControllerValues (pressed); } },
        { "assigned", [] (Channel& channel, const Channel& pressed) { channel.assign (pressed); } },
        { "copied whole", [] (Channel& channel, const Channel& pressed) { channel.copyAll (pressed); } },
    };
    for (const auto& c : cases)
    {
        Channel channel;
        channel.send (0x90, 60, 100);
        channel.send (0x80, 60, 0);
        // The temporary channel lives until the end of this statement, long enough for the call
        // that copies from it.
        c.arrive (channel, withPressure());
        channel.send (0x90, 64, 100);
        EXPECT_EQ (channel.currentNotePressure.state, 0.0) << c.name << ": key 64 has none";
        channel.send (0x90, 62, 100);
        EXPECT_EQ (channel.currentNotePressure.state, 77.0) << c.name << ": a note-on";
        channel.send (0x90, 64, 100);
        // Two releases are needed: the held list is 64, 62, 64, and the first release takes one 64
        // away. The second leaves 62 alone, which makes it the newest note again.
        channel.send (0x80, 64, 0);
        channel.send (0x80, 64, 0);
        EXPECT_EQ (channel.currentNote, 62) << c.name;
        EXPECT_EQ (channel.currentNotePressure.state, 77.0) << c.name << ": the note a note-off leaves newest";
    }

    Channel cleared = withPressure();
    // Writes to the table directly, so the note-on must look the pressure up there and not in a
    // copy kept elsewhere.
    cleared.polyPressure.fill (0);
    cleared.send (0x90, 62, 100);
    EXPECT_EQ (cleared.currentNotePressure.state, 0.0) << "a cleared table reads 0";
}

TEST (ChannelValues, DataBytesAbove127AreRefused)
{
    Channel channel;
    // Keys and controllers are numbered 0 to 127, so 200 and 130 name no entry. A velocity of 200
    // makes the whole note-on void: no key is held and the gate stays low.
    channel.send (0xA0, 200, 5);
    channel.send (0xB0, 130, 5);
    channel.send (0x90, 60, 200);
    EXPECT_TRUE (channel.heldNotes.empty());
    EXPECT_EQ (channel.gate, 0);
}

// The held-note list is the only member that could allocate: it must keep its reserved block.
TEST (ChannelValues, MessagesAndPeriodsAllocateNothing)
{
    Channel channel;
    Channel copy;
    const auto* notes = channel.heldNotes.data();
    const auto* copiedNotes = copy.heldNotes.data();
    // Counting starts after both channels exist, so the blocks they reserve on construction are
    // not counted.
    CorvaneTest::AllocationCounter counter;
    for (int i = 0; i < 40; ++i)
    {
        channel.send (0x90, static_cast<std::uint8_t> (40 + i), 100);
        channel.send (0xB0, 1, static_cast<std::uint8_t> (i));
        channel.send (0xE0, 0, static_cast<std::uint8_t> (i));
        channel.periods (1);
        // Copying must fill the block the copy already owns. Taking over or replacing a block
        // would change the pointer noted above.
        copy.copyAll (channel);
    }
    channel.send (0xB0, 121, 0);
    EXPECT_EQ (counter.getCount(), 0);
    EXPECT_EQ (channel.heldNotes.data(), notes);
    EXPECT_EQ (copy.heldNotes.data(), copiedNotes);
    EXPECT_EQ (channel.heldNotes.capacity(), ChannelValuesBase::reservedNotes);
    // The 40 keys from 40 to 79 are never released, so the list overflows and keeps the newest,
    // with 79 at its back. Controller 121 above leaves held notes alone.
    EXPECT_EQ (channel.heldNotes.size(), ChannelValuesBase::reservedNotes) << "the oldest held notes give way";
    EXPECT_EQ (channel.heldNotes.back(), 79);
}

TEST (ChannelValues, ModulationSourcesReadTheLastNoteInEveryLaneAndTheContextsPeriod)
{
    struct OwnedValues : ChannelValues
    {
        using ChannelValues::ChannelValues;
        // Answers with no performance, so the calls below must work from the values and the
        // context alone.
        Performance* getPerformance() const override { return nullptr; }
    };
    ProductContext context;
    OwnedValues values (&context, 1);
    EXPECT_TRUE (values.isSecondary());
    EXPECT_EQ (values.getChannelValues(), &values);

    context.advanceSubRatePeriod(); // a note-on in period 0 would wait for the gate
    const std::uint8_t noteOn[] = { 0x90, 67, 99 };
    const std::uint8_t pressure[] = { 0xA0, 67, 40 };
    values.processMidiMessage (MidiMessage (noteOn, 3));
    values.processMidiMessage (MidiMessage (pressure, 3));
    values.updateSmoothedValues();
    EXPECT_EQ (values.getNoteNumbers(), (ModulationSourceData::IntLanes { 67, 67, 67, 67 }));
    EXPECT_EQ (values.getNoteOnVelocities()[3], 99);
    EXPECT_EQ (values.getFloatNoteNumbers()[2], 67.0f);
    // The pressure arrives after the note-on, so it is smoothed: one update from 0 towards 40
    // gives 40 * largeJump.
    EXPECT_EQ (values.getPolyAftertouch()[0], 40.0f * ChannelValuesBase::largeJump);

    context.advanceSubRatePeriod();
    const std::uint8_t noteOff[] = { 0x80, 67, 20 };
    values.processMidiMessage (MidiMessage (noteOff, 3));
    EXPECT_EQ (values.lastGateChangeTick, 2) << "the release is stamped with the context's period";
    EXPECT_EQ (values.getReleaseVelocities()[1], 20);
}
