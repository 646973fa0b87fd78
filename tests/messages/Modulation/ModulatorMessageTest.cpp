/*
 * Checks the Modulator message, which wraps one modulator kind in a oneof beside a name, an id and
 * an enable parameter. After the schema, the tests fix the byte order, the rule that setting,
 * parsing or merging a different member replaces the one before, and that deprecated and
 * undeclared fields come through a parse and a write.
 */
#include "ModulationSchema.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"

using namespace ModulationSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

TEST (ModulatorMessage, Schema)
{
    const std::string dir = "SubRate/Components/Modulator/";
    expectFile (dir + "Modulator.proto",
                { "Parameter/ParameterValue.proto",
                  dir + "EG/EG.proto",
                  dir + "EG/ADSR.proto",
                  dir + "KeyTrack/KeyTrack.proto",
                  dir + "KeyTrack/NoteTable.proto",
                  dir + "LFO/LFO.proto",
                  dir + "ModulationProcessor/ModulationProcessor.proto",
                  dir + "MultiLaneStepSequencer/MultiLaneStepSequencer.proto",
                  dir + "NumberGenerator/NumberGenerator.proto",
                  dir + "StepSequencer/StepSequencer.proto",
                  dir + "VectorEG/ClassicVectorEG.proto",
                  "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.proto" });
    const std::string oneof = "modulator_type";
    // vector_eg (70) holds a RhythmicStepGenerator, while classic_vector_eg (71) holds the
    // ClassicVectorEG. adsr and analog_adsr have the same type, so only the oneof case tells them
    // apart.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Modulator",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  message (3, "enable", "BoolParameter"),
                                  scalar (2, "id", Type::TYPE_UINT32),
                                  message (10, "lfo", "LFO", oneof),
                                  message (20, "eg", "EG", oneof),
                                  message (21, "adsr", "ADSR", oneof),
                                  message (23, "analog_adsr", "ADSR", oneof),
                                  message (30, "key_track", "KeyTrack", oneof),
                                  message (31, "note_table", "NoteTable", oneof),
                                  message (42, "step_sequencer", "StepSequencer", oneof),
                                  message (50, "number_generator", "NumberGenerator", oneof),
                                  message (60, "modulation_processor", "ModulationProcessor", oneof),
                                  message (70, "vector_eg", "RhythmicStepGenerator", oneof),
                                  message (71, "classic_vector_eg", "ClassicVectorEG", oneof) });
    CorvaneTest::expectDeprecatedFields ("ZubiProtocolMessage.Modulator", { "id" });
}

TEST (ModulatorMessage, WireOrderFollowsNumbersNotDeclaration)
{
    zpm::Modulator modulator;
    modulator.mutable_enable()->set_value (true);
    modulator.set_name ("L");
    modulator.mutable_lfo();
    // 52 is field 10. Its LFO is empty but still written, because a oneof member has presence of
    // its own.
    EXPECT_EQ (wireHex (modulator), "0a 01 4c 1a 02 08 01 52 00");

    // Members from 20 on take two-byte tags; the two ADSR kinds differ only by their number.
    modulator.mutable_adsr();
    // 21 * 8 + 2 = 170 needs a second varint byte, hence aa 01. Setting adsr has dropped the lfo,
    // so 52 00 is gone.
    EXPECT_EQ (wireHex (modulator), "0a 01 4c 1a 02 08 01 aa 01 00");
    modulator.mutable_analog_adsr();
    EXPECT_EQ (wireHex (modulator), "0a 01 4c 1a 02 08 01 ba 01 00");
    EXPECT_FALSE (modulator.has_adsr());
}

TEST (ModulatorMessage, LastOneofMemberWins)
{
    zpm::Modulator parsed;
    // 52 is lfo and a2 01 is eg, so the stream holds two members of the oneof.
    ASSERT_TRUE (parsed.ParseFromString (fromHex ("52 00 a2 01 00")));
    EXPECT_EQ (parsed.modulator_type_case(), zpm::Modulator::kEg);
    EXPECT_FALSE (parsed.has_lfo());

    zpm::Modulator a, b;
    a.mutable_lfo()->mutable_frequency_hz()->set_value (2.0f);
    b.mutable_key_track();
    // The members differ, so a's LFO is discarded along with its frequency. Two LFOs would be
    // merged field by field instead.
    a.MergeFrom (b);
    EXPECT_EQ (a.modulator_type_case(), zpm::Modulator::kKeyTrack);
}

TEST (ModulatorMessage, DeprecatedIdSurvivesReserialization)
{
    zpm::Modulator parsed;
    ASSERT_TRUE (parsed.ParseFromString (fromHex ("0a 01 4c 10 03 1a 00")));
    // Through reflection: the accessor is deprecated along with the field.
    EXPECT_EQ (parsed.GetReflection()->GetUInt32 (parsed, parsed.GetDescriptor()->FindFieldByName ("id")), 3u);
    EXPECT_EQ (wireHex (parsed), "0a 01 4c 10 03 1a 00");
}

TEST (ModulatorMessage, StoredVectorEgMemberAndUnknownFieldsAreKept)
{
    // b2 04 is the tag of field 70, vector_eg: 70 * 8 + 2 = 562 = 4 * 128 + 50.
    expectRoundTrip (zpm::Modulator(), "b2 04 00");
    // f8 07 is the tag of a varint in field 127, which Modulator doesn't declare.
    expectRoundTrip (zpm::Modulator(), "0a 01 4c f8 07 01");
    // The byte ff can't occur in UTF-8, so the name makes the parse fail.
    EXPECT_FALSE (parses (zpm::Modulator(), "0a 01 ff"));
}
