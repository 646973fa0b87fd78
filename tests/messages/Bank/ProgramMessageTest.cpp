/*
 * Pins the layout of Program and checks how it is written and read. The schema test fixes field
 * numbers and types; the others compare exact bytes for a name and a source UUID, and feed in hex
 * with unknown fields or invalid text. The UUID is held as raw bytes, so it escapes the UTF-8
 * check that applies to the name.
 */
#include "Bank/Program.pb.h"
#include "BankSchema.h"

using namespace BankSchema;
using CorvaneTest::wireHex;
using ZubiProtocolMessage::Program;

TEST (ProgramMessage, Schema)
{
    expectFile ("Bank/Program.proto",
                { "Bank/ProgramMacroModifiers.proto", "Bank/MixerMidiControl.proto", "Bank/ScaleAndKey.proto",
                  "Bank/TrackEffectRack.proto", "Bank/VoiceAssignmentSettings.proto", "Parameter/ParameterValue.proto",
                  "SubRate/Components/Modulator/Modulator.proto", "SubRate/VoiceModels/VoiceModelPatch.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Program",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  repeated (2, "modulator", "Modulator"),
                                  repeated (3, "patch", "VoiceModelPatch"),
                                  message (4, "effect_rack", "TrackEffectRack"),
                                  message (5, "voice_assignment_settings", "VoiceAssignmentSettings"),
                                  message (7, "macro_modifiers", "ProgramMacroModifiers"),
                                  scalar (8, "copied_from_uuid", Type::TYPE_BYTES),
                                  repeated (9, "scale_and_key", "ScaleAndKey"),
                                  message (10, "scale_selection", "IntParameter"),
                                  message (11, "transpose_semitones", "IntParameter"),
                                  message (12, "random_pitch_range", "FloatParameter"),
                                  message (13, "mixer_midi_control", "MixerMidiControl"),
                                  message (14, "volume_db", "FloatParameter") });
    // The version numbers match those of Performance, with 1 left out. The enum is declared in
    // Program but is not the type of a field listed above.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.Program.Version", { { "INITIAL_VERSION", 0 }, { "CURRENT_VERSION", 2 } });
    EXPECT_FALSE (Program::Version_IsValid (1));
}

TEST (ProgramMessage, Encoding)
{
    Program program;
    EXPECT_EQ (wireHex (program), "");
    ASSERT_TRUE (program.ParseFromString (""));

    // No database row: the UUID stays empty and is left out.
    program.set_name ("P");
    program.set_copied_from_uuid ("");
    // Only the name is written: field 1, length 1, and 50, the code of "P". A bytes field without
    // presence is skipped when empty, so a reader can't tell an empty UUID from one never set.
    EXPECT_EQ (wireHex (program), "0a 01 50");

    program.set_copied_from_uuid (CorvaneTest::fromHex ("00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff"));
    // 42 is field 8 with wire type 2 (8 * 8 + 2 = 66) and 10 is the length, 16. The leading 00 of
    // the UUID must survive, so the value has to be handled by length and not as a null-terminated
    // string.
    EXPECT_EQ (wireHex (program), "0a 01 50 42 10 00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff");
}

TEST (ProgramMessage, NewerFieldsSurviveAndNameMustBeUtf8)
{
    // 30 01 is field 6 holding varint 1, a number the schema skips, and 7a 00 is field 15 with an
    // empty body, one past the last known field.
    expectRoundTrip (Program(), "0a 01 50 30 01 7a 00");
    EXPECT_FALSE (parses (Program(), "0a 02 c3 28"));
    EXPECT_TRUE (parses (Program(), "42 02 c3 28")) << "the UUID is bytes, not text";
}
