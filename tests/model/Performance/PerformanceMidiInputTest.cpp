// A sounding performance's MIDI input: which tracks a message reaches, with what key, and that
// every note sent keeps its note-off; Hold, all notes off and the full held-note list.
#include "AllocationCounter.h"
#include "SlottedPerformanceFixture.h"

#include "MIDI/MidiMessage.h"
#include "MIDI/MidiSyncManager.h"
#include "Modulation/Modulation.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Mixer/SoundingTrackData.h"
#include "Performance/Performance.h"
#include "Sequencing/Arpeggiator/ArpeggiatorSlot.h"
#include "System/Context.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace CorvaneTest
{
namespace
{
// The default kind 0 is heard on the global channel; kind 1 addresses tracks that listen on a
// channel of their own. The source id tells senders apart when one of them ends its notes.
MidiMessageContext from (std::int64_t sourceId, std::int32_t kind = 0)
{
    MidiMessageContext origin;
    origin.sourceId = sourceId;
    origin.kind = kind;
    return origin;
}

struct MidiFixture : SlottedPerformanceFixture
{
    void send (const MidiMessage& m, const MidiMessageContext& origin = from (1)) { performance.receiveMidi (origin, m, 0); }
    // The channel goes into the low four bits of the status byte, so channel 3 gives 0x93. The
    // velocity is fixed at 100, which the velocity zone tests below count on.
    void noteOn (std::uint8_t key, const MidiMessageContext& origin = from (1), std::uint8_t channel = 0)
    {
        send (message (static_cast<std::uint8_t> (0x90 | channel), key, 100), origin);
    }
    void noteOff (std::uint8_t key, const MidiMessageContext& origin = from (1), std::uint8_t channel = 0)
    {
        send (message (static_cast<std::uint8_t> (0x80 | channel), key, 0), origin);
    }

    // Counts entries, not keys: a key that reaches two tracks has two entries, and a playing
    // arpeggiator adds one more.
    std::size_t held() { return performance.getMidiInput().getHeldNotes().size(); }
};
} // namespace

TEST_F (MidiFixture, ATransposedKeyFoldsIntoTheTopOctaveAndItsNoteOffFindsIt)
{
    addTracks (1);
    performance.getTranspose().setValue (Value::makeInt (12), ChangeType::direct);
    noteOn (120);
    // 120 + 12 = 132 lies above 127. The excess over 128 is 4, and 116 + 4 = 120, so the result
    // happens to equal the key that was played.
    EXPECT_EQ (heard (0), (Notes { 120 })) << "132 folds to 116 + 4";
    noteOff (120);
    EXPECT_EQ (heard (0), Notes {});
    EXPECT_EQ (held(), 0u);

    // Folding keeps the note name modulo 12. Keys below 0 land in the lowest octave, -1 on 11 and
    // -12 on 0; keys from 128 up land in 116 to 127, so 128 and 140 both give 116.
    EXPECT_EQ (PerformanceMidiInput::foldKey (-1), 11);
    EXPECT_EQ (PerformanceMidiInput::foldKey (-12), 0);
    EXPECT_EQ (PerformanceMidiInput::foldKey (128), 116);
    EXPECT_EQ (PerformanceMidiInput::foldKey (140), 116);
}

TEST_F (MidiFixture, KindZeroReachesTheGlobalChannelAndKindOneTheTracksOwnChannelUntransposed)
{
    addTracks (2);
    // Both settings are needed: the track has to leave the global channel and be given channel 3,
    // or it would hear neither way.
    track (1).getUseGlobalMidiChannel().setValue (Value::makeInt (0), ChangeType::direct);
    track (1).getMidiInputChannel().setValue (Value::makeInt (3), ChangeType::direct);
    performance.getTranspose().setValue (Value::makeInt (2), ChangeType::direct);

    // Kind 0 on channel 0 reaches just track 0, moved by the transposition: 60 + 2 = 62.
    noteOn (60, from (1, 0), 0);
    EXPECT_EQ (heard (0), (Notes { 62 }));
    EXPECT_EQ (heard (1), Notes {});

    noteOn (64, from (1, 1), 3);
    EXPECT_EQ (heard (0), (Notes { 62 }));
    EXPECT_EQ (heard (1), (Notes { 64 })) << "kind 1 is not moved by the key offset";

    // The note-offs repeat the kind and channel of their note-ons, since each is routed the same
    // way as the message it ends.
    noteOff (64, from (1, 1), 3);
    noteOff (60, from (1, 0), 0);
    EXPECT_EQ (heard (0), Notes {});
    EXPECT_EQ (heard (1), Notes {});
}

TEST_F (MidiFixture, ATrackThatIsNotActiveGetsNoNoteOnOfAnyKind)
{
    addTracks (2);
    track (1).getUseGlobalMidiChannel().setValue (Value::makeInt (0), ChangeType::direct);
    track (1).getMidiInputChannel().setValue (Value::makeInt (3), ChangeType::direct);
    // The slots are reset after their parameters were set, so the routing itself would still
    // match; what keeps the notes away is that the tracks are not active.
    slot (0).resetActivation();
    slot (1).resetActivation();

    for (const std::int32_t kind : { 0, 1, 2 })
    {
        // Kind 1 is sent on channel 3, where track 1 listens, and the others on channel 0, where
        // track 0 does. Without this a kind could pass the test merely because no track listened.
        noteOn (60, from (1, kind), kind == 1 ? 3 : 0);
        EXPECT_EQ (held(), 0u) << "kind " << kind;
        EXPECT_EQ (heard (0), Notes {}) << "kind " << kind;
        EXPECT_EQ (heard (1), Notes {}) << "kind " << kind;
    }
}

TEST_F (MidiFixture, EachTrackGetsOneNoteOffPerMessageAndBothEndUnheld)
{
    addTracks (2);
    noteOn (60);
    noteOn (60);
    EXPECT_EQ (heard (0), (Notes { 60, 60 }));
    // Two messages times two tracks make four entries. The first note-off removes one entry per
    // track, leaving two, and the second removes the rest.
    EXPECT_EQ (held(), 4u);

    noteOff (60);
    EXPECT_EQ (heard (0), (Notes { 60 })) << "one note-off per track for one message";
    EXPECT_EQ (heard (1), (Notes { 60 }));
    noteOff (60);
    EXPECT_EQ (heard (0), Notes {});
    EXPECT_FALSE (performance.getMidiInput().isTrackHeld (&track (0)));
    EXPECT_FALSE (performance.getMidiInput().isTrackHeld (&track (1)));
}

TEST_F (MidiFixture, ANoteOutsideATracksZonesIsNotSentAndLeavesNoEntryForIt)
{
    addTracks (2);
    // Each track shuts the note out for a different reason: velocity 100 is below track 0's
    // minimum of 110, and key 60 is above track 1's maximum of 59.
    track (0).getVelocityZone().getMin().setValue (Value::makeInt (110), ChangeType::direct);
    track (1).getKeyZone().getMax().setValue (Value::makeInt (59), ChangeType::direct);

    noteOn (60); // velocity 100
    EXPECT_EQ (heard (0), Notes {});
    EXPECT_EQ (heard (1), Notes {});
    EXPECT_EQ (held(), 0u);

    // Key 50 fits track 1's zone while velocity 100 still fails at track 0, so there is one entry
    // and not two.
    noteOn (50);
    EXPECT_EQ (heard (1), (Notes { 50 }));
    EXPECT_EQ (held(), 1u);
}

// A track's own transposition ("Octave Shift" of an instrument track) adds to the key offset on
// the way in and on the way out; its key zone still sees the key before the track's shift.
TEST_F (MidiFixture, ATracksTranspositionMovesItsKeysAndItsNoteOffsButNotItsZone)
{
    addTracks (2);
    auto& shifted = dynamic_cast<InstrumentTrack&> (track (1));
    shifted.getOctaveShift().setValue (Value::makeInt (1), ChangeType::direct);
    // The zone ends exactly at 60 + 2 = 62. The limit is inclusive, so key 60 gets in and key 61,
    // which arrives as 63, does not.
    shifted.getKeyZone().getMax().setValue (Value::makeInt (62), ChangeType::direct);
    performance.getTranspose().setValue (Value::makeInt (2), ChangeType::direct);

    noteOn (60);
    EXPECT_EQ (heard (0), (Notes { 62 }));
    EXPECT_EQ (heard (1), (Notes { 74 })) << "the zone took 62, the track got 62 + 12";
    noteOn (61);
    EXPECT_EQ (heard (1), (Notes { 74 })) << "63 lies above the zone, whatever the track's shift";

    // Pressure is moved like the notes: key 60 becomes 62 for track 0 and 62 + 12 = 74 for the
    // shifted track.
    send (message (0xA0, 60, 33));
    EXPECT_EQ (track (0).getChannelValues().polyPressure[62], 33);
    EXPECT_EQ (track (1).getChannelValues().polyPressure[74], 33) << "poly pressure follows the same keys";

    // The shift changing while the key is down does not strand its note-off.
    shifted.getOctaveShift().setValue (Value::makeInt (-1), ChangeType::direct);
    // The shift is now -1, so working the key out anew would give 62 - 12 = 50 while 74 is
    // sounding. The note ends because its entry remembers what was sent.
    noteOff (60);
    noteOff (61);
    EXPECT_EQ (heard (0), Notes {});
    EXPECT_EQ (heard (1), Notes {});
    EXPECT_EQ (held(), 0u);

    // With shift 2 the key goes 120 + 2 = 122, then 122 + 24 = 146. The excess of 18 leaves 6
    // modulo 12, and 116 + 6 = 122. The zone is opened first, as 122 would lie above its old end.
    shifted.getOctaveShift().setValue (Value::makeInt (2), ChangeType::direct);
    shifted.getKeyZone().getMax().setValue (Value::makeInt (127), ChangeType::direct);
    noteOn (120);
    EXPECT_EQ (heard (1), (Notes { 122 })) << "122 + 24 folds to 116 + (146 - 128) mod 12";
    noteOff (120);
    EXPECT_EQ (heard (1), Notes {});
}

// The MIDI path reads a copy of these parameters: each change, and each change back, must reach
// the routing at once.
TEST_F (MidiFixture, EveryRoutedParameterOfATrackChangesWhereItsNotesGoAtOnce)
{
    using Parameter = ServerObject& (*) (InstrumentTrack&);
    // Lambdas without captures convert to the function pointer type, and the explicit return type
    // gives all seven getters the same ServerObject reference, so one table can hold them.
    const Parameter useGlobal = [] (InstrumentTrack& t) -> ServerObject& { return t.getUseGlobalMidiChannel(); };
    const Parameter inputChannel = [] (InstrumentTrack& t) -> ServerObject& { return t.getMidiInputChannel(); };
    const Parameter octaveShift = [] (InstrumentTrack& t) -> ServerObject& { return t.getOctaveShift(); };
    const Parameter bottomKey = [] (InstrumentTrack& t) -> ServerObject& { return t.getKeyZone().getMin(); };
    const Parameter topKey = [] (InstrumentTrack& t) -> ServerObject& { return t.getKeyZone().getMax(); };
    const Parameter bottomVelocity = [] (InstrumentTrack& t) -> ServerObject& { return t.getVelocityZone().getMin(); };
    const Parameter topVelocity = [] (InstrumentTrack& t) -> ServerObject& { return t.getVelocityZone().getMax(); };
    struct Change
    {
        Parameter parameter;
        std::int32_t value;
    };
    struct Row
    {
        const char* what;
        std::vector<Change> changes;
        // Key 60 is tried twice per row: as kind 0 on channel 0 and as kind 1 on channel 3. An
        // empty list means that this way must play nothing.
        Notes globalChannel, channelThreeOfKindOne; // what key 60 at velocity 100 plays
    };
    // Zone limits are tested on and next to the played values: a top key of 60 still lets key 60
    // through, 59 does not; a bottom velocity of 100 lets velocity 100 through, 101 does not. The
    // octave shift applies on both ways, so 60 becomes 72 for kind 1 too.
    const Row rows[] = {
        { "as made", {}, { 60 }, {} },
        { "own channel, none chosen", { { useGlobal, 0 } }, {}, {} },
        { "own channel 0, the global one", { { useGlobal, 0 }, { inputChannel, 0 } }, { 60 }, {} },
        { "own channel 3", { { useGlobal, 0 }, { inputChannel, 3 } }, {}, { 60 } },
        { "own channel 3, an octave up", { { useGlobal, 0 }, { inputChannel, 3 }, { octaveShift, 1 } }, {}, { 72 } },
        { "an octave up", { { octaveShift, 1 } }, { 72 }, {} },
        { "two octaves down", { { octaveShift, -2 } }, { 36 }, {} },
        { "bottom key above", { { bottomKey, 61 } }, {}, {} },
        { "top key on it", { { topKey, 60 } }, { 60 }, {} },
        { "top key below", { { topKey, 59 } }, {}, {} },
        { "bottom velocity on it", { { bottomVelocity, 100 } }, { 60 }, {} },
        { "bottom velocity above", { { bottomVelocity, 101 } }, {}, {} },
        { "top velocity below", { { topVelocity, 99 } }, {}, {} },
    };

    addTracks (1);
    auto& instrument = dynamic_cast<InstrumentTrack&> (track (0));
    for (const auto& row : rows)
    {
        // The values are read just before each change and put back at the end of the row, so every
        // row starts from the track as it was made.
        std::vector<Value> before;
        for (const auto& change : row.changes)
        {
            auto& parameter = change.parameter (instrument);
            before.push_back (parameter.getValue());
            parameter.setValue (Value::makeInt (change.value), ChangeType::direct);
        }

        noteOn (60);
        EXPECT_EQ (heard (0), row.globalChannel) << row.what;
        noteOff (60);
        // The first key was let go above, so what is heard now comes from the kind 1 message
        // alone.
        noteOn (60, from (1, 1), 3);
        EXPECT_EQ (heard (0), row.channelThreeOfKindOne) << row.what << ", kind 1 on channel 3";
        noteOff (60, from (1, 1), 3);
        EXPECT_EQ (heard (0), Notes {}) << row.what;
        EXPECT_EQ (held(), 0u) << row.what;

        // Runs backwards, so a parameter listed twice in a row would end at its first value. The
        // condition compares before it decrements: with two changes n is 1, then 0, and the
        // unsigned counter never wraps inside the loop.
        for (auto n = row.changes.size(); n-- > 0;)
            row.changes[n].parameter (instrument).setValue (before[n], ChangeType::direct);
    }
}

TEST_F (MidiFixture, HoldKeepsNoteOffsBackUntilItGoesOffAndANewKeyLetsGoOfThem)
{
    addTracks (1);
    performance.getHold().setValue (Value::makeInt (1), ChangeType::direct);

    noteOn (60);
    noteOff (60);
    EXPECT_EQ (heard (0), (Notes { 60 })) << "kept back by Hold";
    EXPECT_EQ (performance.getFirstChannelValues().getNumSuppressedNotes(), 1u);

    // Hold going off sends it, with velocity 0.
    performance.getHold().setValue (Value::makeInt (0), ChangeType::direct);
    // The test calls this itself after switching Hold off; it sends the kept note-offs to the
    // tracks and removes their entries.
    performance.getMidiInput().releaseHeldNotes();
    EXPECT_EQ (heard (0), Notes {});
    EXPECT_EQ (track (0).getChannelValues().lastReleaseVelocity, 0);
    EXPECT_EQ (held(), 0u);

    // With Hold on again, a key pressed after everything was let go ends the sustained notes.
    performance.getHold().setValue (Value::makeInt (1), ChangeType::direct);
    noteOn (62);
    noteOff (62);
    // Key 62 is up and its note-off is kept back, so no key or damper holds anything. That makes
    // 64 a first key, the condition under which the sustained note is let go.
    ASSERT_EQ (performance.getFirstChannelValues().gatePlusDamper, 0);
    noteOn (64);
    EXPECT_EQ (performance.getFirstChannelValues().getNumSuppressedNotes(), 0u);
    EXPECT_EQ (heard (0), (Notes { 64 })) << "the sustained key ended at the track with its entry";
    ASSERT_EQ (held(), 1u);
    // The remaining entry must be the new key's; a count of 1 alone could also mean that 62 had
    // stayed and 64 was lost.
    EXPECT_EQ (performance.getMidiInput().getHeldNotes()[0].key, 64);
}

TEST_F (MidiFixture, ARoutingOnHoldHoldsNotesAndTheTickLetsThemGoWhenItsSourceFalls)
{
    addTracks (1);
    auto& hold = performance.getHold();
    // Creates one routing slot on the Hold parameter. With full intensity and a source at 1.0 the
    // modulation alone switches Hold on, while the stored value stays 0.
    hold.createChildren (0, 1, ChangeType::direct);
    auto& routing = dynamic_cast<Modulation&> (*hold.getRouting (0));
    auto& intensity = routing.getIntensityParameter();
    intensity.setValue (intensity.getParameterDescriptor()->getMaxValue(), ChangeType::direct);
    routing.getSourceSelector().setValue (Value::makeInt (11), ChangeType::direct); // unipolar CC 7, unreceived: 1.0
    ASSERT_EQ (hold.getStoredInt(), 0);

    // The modulated value is worked out in the tick, so one has to run before the note-off or Hold
    // would still count as off.
    performance.tickSubRate (subRate);
    noteOn (60);
    noteOff (60);
    EXPECT_EQ (heard (0), (Notes { 60 })) << "kept back by the modulated Hold";
    EXPECT_TRUE (performance.getMidiInput().areAllNotesReleased()) << "Hold covers the keys of a track on the global channel";

    // Controller 7 at 0 takes the source down. The note-off kept back is looked for after the next
    // tick, where the modulated Hold is worked out again.
    send (message (0xB0, 7, 0));
    performance.tickSubRate (subRate);
    EXPECT_EQ (heard (0), Notes {}) << "the tick let go of what Hold kept";
    EXPECT_EQ (held(), 0u);
}

TEST_F (MidiFixture, AllNotesOffEndsOnlyItsSendersNotesAndSystemMessagesAreIgnored)
{
    addTracks (1);
    noteOn (60, from (1));
    noteOn (62, from (2));
    // Controller 123 ends the notes of the sender with the same source id, so 62 from sender 2
    // goes on although both keys came in on the same channel and reached the same track.
    send (message (0xB0, 123, 0), from (1));
    EXPECT_EQ (heard (0), (Notes { 62 }));
    ASSERT_EQ (held(), 1u);

    // Clock and sysex come from sender 2, whose note is the one still held, so a message wrongly
    // taken for a note end would show in the count.
    send (message (0xF8, 0, 0), from (2));
    const std::uint8_t sysex[] = { 0xF0, 0x7E, 0x7F, 0xF7 };
    send (MidiMessage (sysex, 4), from (2));
    EXPECT_EQ (held(), 1u);

    send (message (0xB0, 123, 0), from (0)); // sender 0 ends every sender's notes
    EXPECT_EQ (heard (0), Notes {});
    EXPECT_EQ (held(), 0u);
}

// Omni off, omni on, mono and poly mode end the notes a track holds on the channel it heard the
// message on: the channel the performance sent the notes out on, whatever channel they came in.
TEST_F (MidiFixture, AChannelModeMessageEndsTheNotesSentOutOnItsChannel)
{
    for (const std::uint8_t controller : { 124, 125, 126, 127 })
    {
        // The fixture lives through all four passes, so the tracks are set up in the first one
        // alone; later passes reuse them, and each must therefore end with no note held.
        if (performance.getTracks().getNumChildren() == 0)
        {
            addTracks (2);
            track (1).getUseGlobalMidiChannel().setValue (Value::makeInt (0), ChangeType::direct);
            track (1).getMidiInputChannel().setValue (Value::makeInt (3), ChangeType::direct);
        }
        noteOn (60, from (1));
        noteOn (62, from (2));
        noteOn (64, from (3, 1), 3);
        ASSERT_EQ (held(), 3u);

        // Sent by sender 3 as kind 1, yet it also ends the notes of senders 1 and 2: unlike all
        // notes off, these controllers go by the channel the notes were sent out on and not by who
        // sent them.
        send (message (0xB3, controller, 0), from (3, 1));
        EXPECT_EQ (heard (1), Notes {}) << int (controller) << ": the track on channel 3 heard it on channel 0";
        EXPECT_EQ (heard (0), Notes {}) << int (controller) << ": every note sent out on channel 0 ends";
        EXPECT_EQ (held(), 0u) << int (controller);
    }
}

// The audio channels follow the routed messages in their own controller states: from the global
// channel while they listen there, from their own channel for kind 1. (The product's mixer gives
// the performance one output channel, "Main", and no input channel.)
TEST_F (MidiFixture, TheAudioChannelsSeeTheMessagesTheirChannelReceives)
{
    ASSERT_EQ (performance.getAudioOutputs().size(), 1);
    auto& main = *performance.getAudioOutputs().getChannel (0);
    // Reads the value afresh at each call. The cast to int makes a failed comparison print a
    // number and not a character.
    const auto volume = [&main] { return int (main.getControllerState0().controllers[7].value); };

    send (message (0xB0, 7, 90));
    EXPECT_EQ (volume(), 90);

    // Off the global channel and set to 3, the output no longer follows kind 0 messages on channel
    // 0, so the 50 sent next must leave the 90 in place.
    main.getUseGlobalMidiChannel().setValue (Value::makeInt (0), ChangeType::direct);
    main.getMidiChannel().setValue (Value::makeInt (3), ChangeType::direct);
    send (message (0xB0, 7, 50));
    EXPECT_EQ (volume(), 90) << "listens on channel 3 only";
    send (message (0xB3, 7, 20), from (1, 1));
    EXPECT_EQ (volume(), 20) << "kind 1 on its own channel";
}

TEST_F (MidiFixture, ATickMovesThePerformancesAndItsAudioChannelsSmoothedValuesTowardsTheirTargets)
{
    ASSERT_EQ (performance.getAudioOutputs().size(), 1);
    auto& values = performance.getFirstChannelValues();
    auto& output = performance.getAudioOutputs().getChannel (0)->getControllerState0();
    // Both data bytes are at their maximum, the top of the 14-bit bend range, which maps to a
    // target of exactly 1.0 in the performance and in its output channel.
    send (message (0xE0, 0x7F, 0x7F)); // pitch bend to the top
    ASSERT_FLOAT_EQ (values.pitchBend.target, 1.0f);
    ASSERT_FLOAT_EQ (output.pitchBend.target, 1.0f);
    EXPECT_EQ (values.pitchBend.state, 0.0) << "a message moves only the target";

    performance.tickSubRate (subRate);
    for (const auto* smoothed : { &values.pitchBend, &output.pitchBend })
    {
        // One tick goes part of the way: the state must have left 0 without reaching the target of
        // 1, which rules out both a missing step and a jump.
        EXPECT_GT (smoothed->state, 0.0);
        EXPECT_LT (smoothed->state, 1.0);
    }
}

TEST_F (MidiFixture, WhenTheHeldNoteListIsFullAFurtherNoteOnIsNotPlayedAndEverySoundingNoteEnds)
{
    addTracks (1);
    auto small = HeldNoteList::makeStorage (2);
    // Afterwards the list has room for two entries and small holds its former storage, which is
    // swapped back at the end so the fixture is torn down with the list it began with.
    performance.getMidiInput().getHeldNotes().swapStorage (small);

    noteOn (60);
    noteOn (62);
    noteOn (64);
    EXPECT_EQ (heard (0), (Notes { 60, 62 })) << "the third note has no room for its note-off";
    {
        AllocationCounter counter;
        // The refused key is let go first. It has no entry, so its note-off must find nothing and
        // must not end one of the two that sound.
        noteOff (64);
        noteOff (62);
        noteOff (60);
        EXPECT_EQ (counter.getCount(), 0) << "the list never grows";
    }
    EXPECT_EQ (heard (0), Notes {});
    EXPECT_EQ (held(), 0u);
    performance.getMidiInput().getHeldNotes().swapStorage (small);
}

TEST_F (MidiFixture, APlayingArpeggiatorTakesTheKeysAndItsNotesReachTheTracks)
{
    addTracks (1);
    auto* type = dynamic_cast<ServerObject*> (performance.getArpeggiator().getChildByName ("Type"));
    ASSERT_NE (type, nullptr);
    // Choosing the kind is what creates the slot, hence the null check after it. The slot then
    // still has to be enabled before the arpeggiator counts as active.
    type->setValue (Value::makeInt (DynamicArpeggiator::standard), ChangeType::direct);
    ASSERT_NE (performance.getArpeggiator().getSlot(), nullptr);
    performance.getArpeggiator().getSlot()->getEnable().setValue (Value::makeInt (1), ChangeType::direct);
    ASSERT_TRUE (performance.getArpeggiator().isArpeggiatorActive());

    // The arpeggiator gets the key and keeps an entry of its own (here it passes the key on, its
    // settings reaching its engine only with a tick); one note-off ends both entries.
    noteOn (60);
    ASSERT_EQ (held(), 2u);
    // The arpeggiator's own entry is the one without a target track. The test accepts either order
    // of the two entries.
    EXPECT_TRUE (performance.getMidiInput().getHeldNotes()[0].target == nullptr || performance.getMidiInput().getHeldNotes()[1].target == nullptr);
    EXPECT_EQ (performance.getArpeggiator().getSlot()->getChannelValues().heldNotes, (Notes { 60 }));
    noteOff (60);
    EXPECT_EQ (held(), 0u);
    EXPECT_EQ (performance.getArpeggiator().getSlot()->getChannelValues().heldNotes, Notes {});

    // What the arpeggiator plays takes the performance's way to the tracks, and ends there.
    performance.getArpeggiator().sendMidiMessage (message (0x90, 64, 90));
    EXPECT_EQ (heard (0), (Notes { 64 }));
    performance.getArpeggiator().sendMidiMessage (message (0x80, 64, 0));
    EXPECT_EQ (heard (0), Notes {});
    EXPECT_EQ (performance.getArpeggiator().getOwnerChannelValues(), &performance.getFirstChannelValues());
}

TEST_F (MidiFixture, StoppingTheNotesEndsEachDroppedNoteWhereItWentAndKeepsTheOthers)
{
    addTracks (2);
    track (1).getUseGlobalMidiChannel().setValue (Value::makeInt (0), ChangeType::direct);
    track (1).getMidiInputChannel().setValue (Value::makeInt (3), ChangeType::direct);
    auto* type = dynamic_cast<ServerObject*> (performance.getArpeggiator().getChildByName ("Type"));
    ASSERT_NE (type, nullptr);
    type->setValue (Value::makeInt (DynamicArpeggiator::standard), ChangeType::direct);
    performance.getArpeggiator().getSlot()->getEnable().setValue (Value::makeInt (1), ChangeType::direct);
    // Returns a copy of the arpeggiator's held keys, looked up anew at each call.
    const auto arpeggiatorKeys = [this] { return Notes (performance.getArpeggiator().getSlot()->getChannelValues().heldNotes); };

    for (const bool globalChannelOnly : { false, true })
    {
        SCOPED_TRACE (globalChannelOnly);
        noteOn (60);                // the arpeggiator's entry and track 0's
        noteOn (62, from (1, 1), 3); // track 1, on its own channel
        // Key 60 makes two entries, one for the arpeggiator and one for track 0; key 62 is of kind
        // 1 and goes past the arpeggiator, so it adds one for track 1.
        ASSERT_EQ (held(), 3u);

        // With the second argument true just the notes from the global channel are dropped: both
        // entries of key 60 go and track 1's entry stays. With false all three go.
        performance.getMidiInput().stopNotes (false, globalChannelOnly);
        EXPECT_EQ (heard (0), Notes {});
        EXPECT_EQ (arpeggiatorKeys(), Notes {}) << "the arpeggiator lets go of the key, or it would play on";
        EXPECT_EQ (heard (1), globalChannelOnly ? Notes { 62 } : Notes {});
        EXPECT_EQ (held(), globalChannelOnly ? 1u : 0u);

        // The keys' own note-offs find only what was kept.
        noteOff (60);
        // In the first pass there is nothing left for this note-off to end; in the second it ends
        // the 62 that was kept. Both passes so finish with an empty list.
        noteOff (62, from (1, 1), 3);
        EXPECT_EQ (heard (1), Notes {});
        EXPECT_EQ (held(), 0u);
    }
}

TEST_F (MidiFixture, HeldInstrumentTracksGiveOneBitPerInstrumentTrack)
{
    addTracks (3);
    // A top key of 10 shuts key 60 out of the first and third track, so the middle one alone holds
    // a note and the bits show the position, not just the number, of held tracks.
    track (0).getKeyZone().getMax().setValue (Value::makeInt (10), ChangeType::direct);
    track (2).getKeyZone().getMax().setValue (Value::makeInt (10), ChangeType::direct);
    noteOn (60);
    std::vector<bool> bits;
    performance.getHeldInstrumentTracks (bits);
    EXPECT_EQ (bits, (std::vector<bool> { false, true, false }));
}

TEST_F (MidiFixture, HoldDelaysHoldingUntilOnlyKeysOnTheGlobalChannelAreHeld)
{
    addTracks (2);
    track (1).getUseGlobalMidiChannel().setValue (Value::makeInt (0), ChangeType::direct);
    track (1).getMidiInputChannel().setValue (Value::makeInt (3), ChangeType::direct);
    performance.getHold().setValue (Value::makeInt (1), ChangeType::direct);
    noteOn (60);                 // global channel: Hold's own
    noteOn (62, from (1, 1), 3); // track 2's own channel

    auto& machine = performance.getMachine();
    machine.deactivate();
    ASSERT_EQ (machine.getState(), HvtStateMachine::inactive);
    // Hold stands in for keys on the global channel only, so key 60 does not delay it, but key 62
    // on track 1's own channel does, and the request stays open.
    performance.startHoldingWhenReleased();
    EXPECT_EQ (machine.getState(), HvtStateMachine::inactive) << "a key on channel 3 still holds";

    // Nobody asks again after this: the request made above is still pending, and letting go of the
    // last key outside Hold's reach completes it.
    noteOff (62, from (1, 1), 3);
    EXPECT_EQ (machine.getState(), HvtStateMachine::holding) << "the note-off's routing starts holding";
}

TEST_F (MidiFixture, ActivationAndDeactivationAllocateNothingOnTheEngineThread)
{
    addTracks (2);
    std::vector<HeldNoteList::HeldNote> storage;
    // The list's memory moves out into the caller's vector, so it can be freed on the calling
    // thread and not on the engine's.
    performance.deactivateOnEngine (storage);
    EXPECT_GT (storage.capacity(), 0u) << "the storage comes back for the calling thread";

    // Stays outside the counted block: whatever memory activation needs has to be made ready here,
    // on the calling thread, before the engine's part begins.
    performance.prepareActivation (1);
    HvtManager::SlotSubRateBlock block;
    HvtManager::SlotOutputBlock slotOutput;
    {
        AllocationCounter counter;
        performance.activateInSlot (1, 0, block, slotOutput);
        noteOn (60);
        noteOff (60);
        // Counted together with activation and one played note, so a full start, use and stop must
        // get by with memory that already exists.
        performance.deactivateOnEngine (storage);
        EXPECT_EQ (counter.getCount(), 0);
    }
    // Puts the performance back into slot 0 with the fixture's own blocks. The two local blocks
    // end with this test and must not stay attached to it.
    performance.prepareActivation (0);
    performance.activateInSlot (0, 0, subRate, output);
}

TEST (PerformanceSlot, ActivationInSlotOneGivesTheSyncManagerTheTempo)
{
    TestProduct productBase;
    Context context;
    Performance performance ("Performance", context);
    HvtManager::SlotSubRateBlock block;
    HvtManager::SlotOutputBlock output;
    performance.prepareActivation (1);
    performance.activateInSlot (1, 0, block, output);
    EXPECT_NEAR (context.getMidiSyncManager().getSlotTempo (1), 120.0, 1e-6);
    EXPECT_EQ (performance.getEngineSlot(), 1);
    EXPECT_TRUE (output.active);
    // Leaves the slot: the slot number goes back to -1, the output block given at activation is
    // marked inactive and the machine is idle. A second call in that state must do nothing.
    performance.deactivateFromSlot();
    EXPECT_EQ (performance.getEngineSlot(), -1);
    EXPECT_FALSE (output.active);
    EXPECT_EQ (performance.getMachine().getState(), HvtStateMachine::idle);
    performance.deactivateFromSlot(); // idle: nothing
}
TEST (PerformanceSlot, TheSyncManagerFollowsTheModulatedTempo)
{
    TestProduct productBase;
    Context context;
    Performance performance ("Performance", context);
    auto& tempo = performance.getTempo();
    tempo.createChildren (0, 1, ChangeType::direct);
    auto& routing = dynamic_cast<Modulation&> (*tempo.getRouting (0));
    auto& intensity = routing.getIntensityParameter();
    // At full intensity, with a source of 1.0 before any controller 7 message has come, the
    // routing adds to the stored 120 bpm already at activation, before a tick has run.
    intensity.setValue (intensity.getParameterDescriptor()->getMaxValue(), ChangeType::direct);
    routing.getSourceSelector().setValue (Value::makeInt (11), ChangeType::direct); // unipolar CC 7, unreceived: 1.0

    HvtManager::SlotSubRateBlock block;
    HvtManager::SlotOutputBlock output;
    performance.prepareActivation (1);
    performance.activateInSlot (1, 0, block, output);
    const auto raised = context.getMidiSyncManager().getSlotTempo (1);
    EXPECT_GT (raised, 120.0) << "the routing adds to the stored 120 bpm from the start";

    // The value 0 takes the routing's source away, so the next tick must bring the slot's tempo
    // back to the stored 120 bpm.
    const std::uint8_t volumeDown[] = { 0xB0, 7, 0 };
    MidiMessageContext origin;
    performance.receiveMidi (origin, MidiMessage (volumeDown, 3), 0);
    performance.tickSubRate (block);
    EXPECT_NEAR (context.getMidiSyncManager().getSlotTempo (1), 120.0, 1e-6) << "the tick gives the source's new value";
    performance.deactivateFromSlot();
}
namespace
{
struct ActivationCountingProduct : TestProduct
{
    // Counts the notifications without calling the base class. The test needs the number to tell
    // the first activation from the second selection.
    void performanceActivated (Performance&) override { ++activations; }
    int activations = 0;
};
} // namespace

TEST (PerformanceSlot, SelectedAgainWhileItSoundsItMarksItsRoutingAndTellsTheProduct)
{
    ActivationCountingProduct productBase;
    Context context;
    Performance performance ("Performance", context);
    HvtManager::SlotSubRateBlock block;
    HvtManager::SlotOutputBlock output;
    performance.prepareActivation (0);
    performance.activateInSlot (0, 0, block, output);
    EXPECT_EQ (productBase.activations, 1);
    // Takes away whatever mark the activation left, so that the true result further down can come
    // only from selecting the performance again.
    performance.takeRoutingChanged();

    performance.reactivateAsCurrent();
    EXPECT_EQ (productBase.activations, 2);
    EXPECT_TRUE (performance.takeRoutingChanged());
    // Selecting it again neither restarts nor stops the machine: it stays active in its slot, and
    // one deactivation is still enough to end it.
    EXPECT_EQ (performance.getMachine().getState(), HvtStateMachine::active);
    performance.deactivateFromSlot();
}
} // namespace CorvaneTest
