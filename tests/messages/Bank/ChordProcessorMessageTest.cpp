/*
 * Pins the schemas of the chord messages and the notes they are built from, one imported file at a
 * time, and then checks how an unlisted trigger number is handled. ChordProcessor holds chords,
 * each chord holds notes, and ProgramChordProcessor keeps its own note lists.
 */
#include "BankSchema.h"
#include "MIDI/ChordProcessor.pb.h"
#include "MIDI/ChordWithTrigger.pb.h"
#include "MIDI/NoteAndVelocity.pb.h"
#include "MIDI/ProgramChordProcessor.pb.h"
#include "MIDI/RelativeNote.pb.h"

using namespace BankSchema;
using ZubiProtocolMessage::ChordWithTrigger;

TEST (ChordProcessorMessages, Schema)
{
    expectFile ("MIDI/ChordProcessor.proto", { "Parameter/ParameterValue.proto", "MIDI/ChordWithTrigger.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ChordProcessor",
                                { message (1, "enable_chord_mode", "BoolParameter"),
                                  message (2, "fixed_velocity", "BoolParameter"),
                                  repeated (3, "chord", "ChordWithTrigger") });

    expectFile ("MIDI/ChordWithTrigger.proto", { "Parameter/ParameterValue.proto", "MIDI/NoteAndVelocity.proto" });
    // trigger_type is a plain enum field, unlike the wrapped parameters beside it, so its number
    // sits directly in the chord's bytes.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ChordWithTrigger",
                                { repeated (1, "notes", "NoteAndVelocity"),
                                  enumField (2, "trigger_type", "ChordWithTrigger.TriggerType"),
                                  message (3, "trigger_value", "IntParameter"),
                                  message (4, "trigger_advance_group", "IntParameter") });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.ChordWithTrigger.TriggerType",
                             { { "TRIGGER_TYPE_OFF", 0 }, { "TRIGGER_TYPE_NOTE", 1 }, { "TRIGGER_TYPE_CC", 2 } });

    expectFile ("MIDI/ProgramChordProcessor.proto",
                { "MIDI/RelativeNote.proto", "MIDI/NoteAndVelocity.proto", "Parameter/ParameterValue.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ProgramChordProcessor",
                                { repeated (1, "note", "RelativeNote"),
                                  message (2, "enable", "BoolParameter"),
                                  message (3, "fixed_velocity", "BoolParameter"),
                                  repeated (4, "note_and_velocity", "NoteAndVelocity") });
    // Deprecation does not change the encoding: field 1 is still parsed and written, so its number
    // stays taken and it remains in the table above.
    CorvaneTest::expectDeprecatedFields ("ZubiProtocolMessage.ProgramChordProcessor", { "note" });

    expectFile ("MIDI/NoteAndVelocity.proto", { "Parameter/ParameterValue.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.NoteAndVelocity",
                                { message (1, "note", "IntParameter"), message (2, "velocity", "IntParameter") });

    expectFile ("MIDI/RelativeNote.proto", { "Parameter/ParameterValue.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.RelativeNote",
                                { message (1, "note_offset", "IntParameter"), message (2, "velocity_scale", "FloatParameter") });
}

TEST (ChordProcessorMessages, TriggerTypeIsAnOpenEnum)
{
    // A trigger number the enum does not know stays as read and is written back.
    ChordWithTrigger chord;
    // 10 is field 2 as a varint, and 5 lies outside the listed 0 to 2.
    ASSERT_TRUE (chord.ParseFromString (CorvaneTest::fromHex ("10 05")));
    // This check proves the enum is open. A closed enum would move 5 to the unknown fields and
    // return a default here, yet still write the same bytes back. Code that switches on the
    // trigger type therefore needs a branch for unlisted numbers.
    EXPECT_EQ (static_cast<int> (chord.trigger_type()), 5);
    EXPECT_EQ (CorvaneTest::wireHex (chord), "10 05");
}
