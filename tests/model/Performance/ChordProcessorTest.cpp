/*
 * Plays keys through a chord processor and checks which notes come out, then checks how chords are
 * edited, stored and read back. Chords are built with add(), and play() passes one message
 * through, returns everything sent as a flat byte list and leaves in consumed whether the original
 * message was taken. Presses and releases depend on each other, because the processor remembers
 * what it sent for a key. The last tests cover a program's single chord, whose older relative form
 * can be read but is not written.
 */
#include "Performance/ChordProcessor.h"
#include "Performance/ProgramChordProcessor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// Older program chords are built here through the deprecated fields on purpose.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

using namespace Corvane;
namespace zpm = ZubiProtocolMessage;

namespace
{
using Bytes = std::vector<int>;

// The low four bits of the status are the channel, so 0x93 is a note-on and 0x83 a note-off on the
// same channel.
MidiMessage message (int status, int key, int velocity)
{
    const std::uint8_t bytes[] { static_cast<std::uint8_t> (status), static_cast<std::uint8_t> (key), static_cast<std::uint8_t> (velocity) };
    return MidiMessage (bytes, 3);
}

/** A chord processor with a helper to add chords and one to play a message through it. */
struct Chords
{
    // A note of -1 leaves an empty entry, a trigger of -1 means that no key starts the chord, and
    // group 0 means it takes no turns with others. The velocity goes to all notes of the chord.
    ChordWithTrigger& add (std::initializer_list<int> notes, int trigger = -1, int group = 0, int velocity = 127)
    {
        auto& list = processor.getChords();
        // The list makes its own children, so a chord is added by raising the count by one and
        // then setting up the last child.
        list.setNumChildren (list.getNumChildren() + 1);
        auto& chord = *static_cast<ChordWithTrigger*> (list.getChild (list.getNumChildren() - 1));
        chord.getNotes().setNumChildren (static_cast<std::int32_t> (notes.size()));
        std::int32_t i = 0;
        for (const int note : notes)
        {
            // The index moves on in the second call, so pitch and velocity reach the same note.
            chord.getNote (i)->getNoteParameter().setValue (Value::makeInt (note), ChangeType::direct);
            chord.getNote (i++)->getVelocityParameter().setValue (Value::makeInt (velocity), ChangeType::direct);
        }
        chord.getTriggerNoteParameter().setValue (Value::makeInt (trigger), ChangeType::direct);
        chord.getTriggerAdvanceGroupParameter().setValue (Value::makeInt (group), ChangeType::direct);
        return chord;
    }

    /** Plays one message; the messages sent, three bytes each, in one flat list. */
    Bytes play (int status, int key, int velocity)
    {
        Bytes sent;
        const int target = 7;
        // The target is an arbitrary value that must come back unchanged with each message sent.
        // The callback writes to a local list by reference, so it must run during this call.
        consumed = processor.processMessage (nullptr, target, message (status, key, velocity),
                                             [&sent, target] (const int& to, const MidiMessage& m)
                                             {
                                                 EXPECT_EQ (to, target);
                                                 EXPECT_EQ (m.getRawDataSize(), 3);
                                                 for (int i = 0; i < 3; ++i)
                                                     sent.push_back (m.getByte (i));
                                             });
        return sent;
    }

    ChordProcessor processor;
    // Holds the answer to the latest play(), so it must be read before the next one.
    bool consumed = false;
};
} // namespace

TEST (ChordProcessor, ChordsOfOneAdvanceGroupTakeTurnsOnTheirTriggerKey)
{
    Chords chords;
    chords.add ({ 48 }, 60, 1);
    chords.add ({ 50 }, 60, 1);
    chords.add ({ 52 }, 60, 1);

    std::vector<int> played;
    for (int press = 0; press < 4; ++press)
    {
        const auto sent = chords.play (0x90, 60, 127);
        ASSERT_EQ (sent.size(), 3u);
        EXPECT_TRUE (chords.consumed);
        played.push_back (chords.processor.getCurrentChord());
        // Chord n holds the single note 48 + 2n, so the pitch proves that the chord reported as
        // current is the one that sounded: chord 2 sends 52.
        EXPECT_EQ (sent, (Bytes { 0x90, 48 + 2 * played.back(), 127 }));
        // Without this release the next press would first send note-offs for the sounding chord,
        // giving six bytes instead of three.
        chords.play (0x80, 60, 0);
    }
    // The fourth press wraps round to the first chord.
    EXPECT_EQ (played, (std::vector<int> { 0, 1, 2, 0 }));
}

TEST (ChordProcessor, AnEmptyChordNeverTriggersAndChordsWithoutGroupRepeat)
{
    Chords chords;
    // Both entries are -1, so the chord has a trigger key but nothing to play.
    chords.add ({ -1, -1 }, 60);
    chords.add ({ 64, 67 }, 62);

    EXPECT_TRUE (chords.play (0x90, 60, 100).empty());
    EXPECT_FALSE (chords.consumed); // the trigger key passes through unchanged

    for (int press = 0; press < 2; ++press)
    {
        EXPECT_EQ (chords.play (0x90, 62, 127), (Bytes { 0x90, 64, 127, 0x90, 67, 127 }));
        EXPECT_EQ (chords.play (0x80, 62, 0), (Bytes { 0x80, 64, 0, 0x80, 67, 0 }));
        EXPECT_TRUE (chords.consumed);
    }

    // With chord mode on, the trigger key of the empty chord plays the current chord instead.
    chords.processor.getChordMode().setValue (Value::makeInt (1), ChangeType::direct);
    // The current chord is still 64, 67. Its lowest note moves to the key, a shift of -4, which
    // gives 60 and 63.
    EXPECT_EQ (chords.play (0x90, 60, 127), (Bytes { 0x90, 60, 127, 0x90, 63, 127 }));
}

TEST (ChordProcessor, ChordModeMovesTheCurrentChordToTheKeyAndFoldsIntoRange)
{
    Chords chords;
    chords.add ({ 60, 64, 67 });
    chords.processor.getChordMode().setValue (Value::makeInt (1), ChangeType::direct);

    // The chord's lowest note, 60, lands on the key and the others keep their distance: key 62
    // shifts all by 2. A note above 127 drops by an octave, so 67 + 63 = 130 becomes 118.
    const struct
    {
        int key;
        Bytes notes;
    } cases[] {
        { 62, { 62, 66, 69 } },
        { 10, { 10, 14, 17 } },
        { 123, { 123, 127, 118 } }, // 130 folds to 118
        { 60, { 60, 64, 67 } },
    };

    for (const auto& c : cases)
    {
        const auto sent = chords.play (0x90, c.key, 127);
        EXPECT_TRUE (chords.consumed);
        // The keys are not released between cases. As they all differ, no note-offs come first and
        // three notes make nine bytes.
        ASSERT_EQ (sent.size(), 9u) << c.key;
        // The pitch is the middle byte of each group of three, at 1, 4 and 7.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ (sent[3 * i + 1], c.notes[i]) << c.key;
    }

    // Chord mode off: a key that triggers nothing passes.
    chords.processor.getChordMode().setValue (Value::makeInt (0), ChangeType::direct);
    EXPECT_TRUE (chords.play (0x90, 40, 127).empty());
    EXPECT_FALSE (chords.consumed);
}

TEST (ChordProcessor, VelocityFollowsThePlayedOneUnlessFixed)
{
    const struct
    {
        bool fixed;
        int played;
        // The chord's own velocity is 100 and is scaled by played / 127: 64 * 100 / 127 is about
        // 50.4 and goes out as 50. A velocity of 1 comes to about 0.8 and must go out as 1, since
        // a note-on at 0 would be a release.
        int sent;
    } cases[] { { false, 127, 100 }, { false, 64, 50 }, { false, 1, 1 }, { true, 64, 100 }, { true, 1, 100 } };

    for (const auto& c : cases)
    {
        // A new processor for each case, because key 60 is not released and a second press would
        // send note-offs first.
        Chords chords;
        chords.add ({ 72 }, 60, 0, 100);
        chords.processor.getFixedVelocity().setValue (Value::makeInt (c.fixed ? 1 : 0), ChangeType::direct);
        EXPECT_EQ (chords.play (0x90, 60, c.played), (Bytes { 0x90, 72, c.sent })) << c.fixed << " " << c.played;
    }
}

TEST (ChordProcessor, TheNoteOffsOfAChordGoOnTheChannelItWasPlayedOn)
{
    Chords chords;
    chords.add ({ 60, 64, 67 }, 48);

    EXPECT_EQ (chords.play (0x93, 48, 127), (Bytes { 0x93, 60, 127, 0x93, 64, 127, 0x93, 67, 127 }));

    // Released on another channel, or by a note-on of velocity 0: the chord's own channel.
    EXPECT_EQ (chords.play (0x85, 48, 64), (Bytes { 0x83, 60, 0, 0x83, 64, 0, 0x83, 67, 0 }));
    EXPECT_TRUE (chords.consumed);
    EXPECT_TRUE (chords.play (0x80, 48, 0).empty()); // nothing sounds any more
    EXPECT_FALSE (chords.consumed);

    chords.play (0x9A, 48, 127);
    EXPECT_EQ (chords.play (0x9A, 48, 0), (Bytes { 0x8A, 60, 0, 0x8A, 64, 0, 0x8A, 67, 0 }));

    // A new press while the chord still sounds releases it first, then plays it again.
    chords.play (0x90, 48, 127);
    // The releases must come before the new notes: on a shared channel, a note-off sent afterwards
    // would cut off the same pitch just started.
    EXPECT_EQ (chords.play (0x91, 48, 127), (Bytes { 0x80, 60, 0, 0x80, 64, 0, 0x80, 67, 0, 0x91, 60, 127, 0x91, 64, 127, 0x91, 67, 127 }));

    // A key whose chord is edited away while it sounds still releases what it sent.
    chords.processor.getChords().setNumChildren (0);
    // The last press came on 0x91, so the releases go out as 0x81. With the chord list empty, they
    // can come just from what was remembered at the press.
    EXPECT_EQ (chords.play (0x80, 48, 0), (Bytes { 0x81, 60, 0, 0x81, 64, 0, 0x81, 67, 0 }));

    // Messages other than notes are left alone, also when their data byte names a sounding key.
    chords.add ({ 70 }, 64);
    chords.play (0x90, 64, 127);
    EXPECT_TRUE (chords.play (0xB0, 64, 0).empty());
    EXPECT_FALSE (chords.consumed);
    // The chord can still be released here, so the controller message did not clear what was
    // remembered for key 64.
    EXPECT_EQ (chords.play (0x80, 64, 0), (Bytes { 0x80, 70, 0 }));
}

TEST (ChordProcessor, WritesAndReadsItsChordsAndSwitches)
{
    Chords chords;
    chords.add ({ 60, 64 }, 48, 2);
    chords.add ({ 62 });
    chords.processor.getChordMode().setValue (Value::makeInt (1), ChangeType::direct);

    zpm::ChordProcessor written;
    chords.processor.writeToMessage (written);
    EXPECT_STREQ (chords.processor.getTypeName(), "ChordProcessor");
    ASSERT_EQ (written.chord_size(), 2);
    EXPECT_EQ (written.chord (0).trigger_value().value(), 48);
    EXPECT_TRUE (written.enable_chord_mode().value());
    EXPECT_FALSE (written.fixed_velocity().value());

    ChordProcessor copy;
    // Goes through the serialised bytes, so encoding and parsing are covered as well as the
    // copying of fields.
    ASSERT_TRUE (copy.readFromBuffer (written.SerializeAsString()));
    ASSERT_EQ (copy.getChords().getNumChildren(), 2);
    // Children are named by their index from 0, so the second chord is "1".
    EXPECT_STREQ (copy.getChords().getChild (1)->getName(), "1");
    EXPECT_EQ (copy.getChordMode().getStoredInt(), 1);

    const auto& first = *static_cast<ChordWithTrigger*> (copy.getChords().getChild (0));
    EXPECT_EQ (first.getTriggerAdvanceGroup(), 2);
    EXPECT_EQ (first.getNote (1)->getNote(), 64);

    // Absent switches read as off; more than eight chords load eight.
    zpm::ChordProcessor many;
    for (int i = 0; i < 10; ++i)
        many.add_chord();
    // The copy still has chord mode on from the read above, so the 0 below shows that an absent
    // switch is reset, not left as it was.
    copy.readFromMessage (many);
    EXPECT_EQ (copy.getChords().getNumChildren(), 8);
    EXPECT_EQ (copy.getChordMode().getStoredInt(), 0);
}

TEST (ProgramChordProcessor, AnswersItsActiveNotes)
{
    ProgramChordProcessor chord;
    ASSERT_EQ (chord.getNumChildren(), 3);
    EXPECT_STREQ (chord.getChild (0)->getName(), "Enable");
    EXPECT_STREQ (chord.getChild (1)->getName(), "Fixed Velocity");
    EXPECT_STREQ (chord.getChild (2)->getName(), "Notes");
    // With no active note the answer is 128, one above the highest MIDI key.
    EXPECT_EQ (chord.getLowestNote(), 128);
    EXPECT_EQ (chord.countActiveNotes(), 0);
    EXPECT_EQ (chord.getActiveNote (0), nullptr);

    chord.getNotes().setNumChildren (4);
    const int notes[] { 67, -1, 55, 60 };
    for (std::int32_t i = 0; i < 4; ++i)
        static_cast<NoteAndVelocity*> (chord.getNotes().getChild (i))->getNoteParameter().setValue (Value::makeInt (notes[i]), ChangeType::direct);

    EXPECT_EQ (chord.countActiveNotes(), 3);
    EXPECT_EQ (chord.getLowestNote(), 55);
    // Active notes are counted without the -1 entries but keep their stored order: 67, 55, 60.
    // Active note 1 is therefore entry 2, not the second lowest pitch.
    EXPECT_EQ (chord.getActiveNote (1)->getNote(), 55);
    EXPECT_EQ (chord.getActiveNote (2)->getNote(), 60);
    EXPECT_EQ (chord.getActiveNote (3), nullptr); // within the entries, beyond the active ones
    EXPECT_EQ (chord.getActiveNote (-1), nullptr);
    EXPECT_EQ (chord.getActiveNote (4), nullptr);
}

TEST (ProgramChordProcessor, ReadsTheOlderRelativeFormAndWritesOnlyTheCurrentOne)
{
    zpm::ProgramChordProcessor legacy;
    legacy.mutable_enable()->set_value (true);
    // The older form stores distances from a root that is not listed. Reading puts the root, 60,
    // in front, so offsets 4 and 7 become 60, 64, 67.
    for (const int offset : { 4, 7 })
    {
        auto& note = *legacy.add_note();
        note.mutable_note_offset()->set_value (offset);
        // A scale of 100 stands for full velocity and reads back as 127.
        note.mutable_velocity_scale()->set_value (100.0f);
    }

    ProgramChordProcessor chord;
    ASSERT_TRUE (chord.readFromBuffer (legacy.SerializeAsString()));
    // The older form's enable is not taken over: the switch reads 0 although the message says
    // true.
    EXPECT_EQ (chord.getEnable().getStoredInt(), 0);
    ASSERT_EQ (chord.getNotes().getNumChildren(), 3);
    const int expected[][2] { { 60, 127 }, { 64, 127 }, { 67, 127 } };
    for (std::int32_t i = 0; i < 3; ++i)
    {
        const auto& note = *static_cast<NoteAndVelocity*> (chord.getNotes().getChild (i));
        EXPECT_EQ (note.getNote(), expected[i][0]) << i;
        EXPECT_EQ (note.getVelocity(), expected[i][1]) << i;
    }

    chord.getFixedVelocity().setValue (Value::makeInt (1), ChangeType::direct);
    zpm::ProgramChordProcessor written;
    chord.writeToMessage (written);
    // The older list stays empty, so a written message does not hold the notes in both forms.
    EXPECT_EQ (written.note_size(), 0);
    EXPECT_EQ (written.note_and_velocity_size(), 3);
    EXPECT_TRUE (written.fixed_velocity().value());

    ProgramChordProcessor copy;
    copy.readFromMessage (written);
    EXPECT_EQ (copy.countActiveNotes(), 3);
    EXPECT_EQ (copy.getFixedVelocity().getStoredInt(), 1);
    EXPECT_EQ (copy.getEnable().getStoredInt(), 0);
}

TEST (ProgramChordProcessorLimit, AChordKeepsAtMostEightNotesOnEditAndOnRead)
{
    ProgramChordProcessor chord;
    // Asks for more notes than the limit, which must hold when children are added in an edit as
    // well as on a read.
    chord.getNotes().createChildren (0, 12, 2);
    EXPECT_EQ (chord.getNotes().getNumChildren(), ProgramChordProcessor::maxNotes);

    zpm::ProgramChordProcessor stored;
    // A stored message can list any number of notes, so the read must stop at the limit and not
    // trust the stored count.
    for (int i = 0; i < 1000; ++i)
        stored.add_note_and_velocity();
    chord.readFromMessage (stored);
    EXPECT_EQ (chord.getNotes().getNumChildren(), 8);
}
