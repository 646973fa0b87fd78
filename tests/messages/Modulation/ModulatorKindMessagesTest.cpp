/*
 * Holds the messages of the individual modulator kinds to a fixed schema and fixed wire behaviour.
 * The schema tests compare field numbers, types and enum members with literal tables through
 * shared helpers; the later tests build or parse messages and look at presence, order and exact
 * bytes. The tests share nothing but three constant import paths, so they can run in any order. A
 * change to one of the .proto files needs the matching row changed here, and renumbering a field
 * makes bytes written earlier unreadable for that field.
 */
#include "ModulationSchema.h"
#include "SubRate/Components/Modulator/EG/ADSR.pb.h"
#include "SubRate/Components/Modulator/EG/EG.pb.h"
#include "SubRate/Components/Modulator/KeyTrack/KeyTrack.pb.h"
#include "SubRate/Components/Modulator/KeyTrack/NoteTable.pb.h"
#include "SubRate/Components/Modulator/LFO/LFO.pb.h"
#include "SubRate/Components/Modulator/MultiLaneStepSequencer/MultiLaneStepSequencer.pb.h"
#include "SubRate/Components/Modulator/NumberGenerator/NumberGenerator.pb.h"
#include "SubRate/Components/Modulator/OrreryPhysics/OrreryPhysics.pb.h"
#include "SubRate/Components/Modulator/StepSequencer/StepSequencer.pb.h"
#include "SubRate/Components/Modulator/VectorEG/ClassicVectorEG.pb.h"

using namespace ModulationSchema;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

namespace
{
// Imports that several of the modulator files have in common. The strings must match the names
// under which the .proto files are registered in the descriptors, not a path on disk.
const std::string parameterValue = "Parameter/ParameterValue.proto";
const std::string trigger = "SubRate/Components/Modulator/Trigger.proto";
const std::string stepGenerator = "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.proto";
} // namespace

TEST (ModulatorKindMessages, OrreryPhysicsSchema)
{
    expectFile ("SubRate/Components/Modulator/OrreryPhysics/OrreryPhysics.proto", { parameterValue, trigger });
    // message() takes the type name without the package, while expectMessage takes it in full.
    // Apart from the name and the UUID, each setting is a message of its own and not a bare
    // scalar, which lets an unset parameter differ from one that is set to zero.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.OrreryPhysics",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  message (2, "tilt_x_percent", "FloatParameter"),
                                  message (3, "tilt_y_percent", "FloatParameter"),
                                  message (4, "gravity_point_x", "FloatParameter"),
                                  message (5, "gravity_point_y", "FloatParameter"),
                                  message (6, "inverse_gravity_point_strength_percent", "FloatParameter"),
                                  message (7, "friction_percent", "FloatParameter"),
                                  message (8, "edge_reflection_top_percent", "FloatParameter"),
                                  message (9, "remove_walls", "BoolParameter"),
                                  message (10, "gravity_point_contour_table", "IntParameter"),
                                  message (11, "edge_reflection_bottom_percent", "FloatParameter"),
                                  message (12, "edge_reflection_left_percent", "FloatParameter"),
                                  message (13, "edge_reflection_right_percent", "FloatParameter"),
                                  message (14, "frame_rate", "FloatParameter"),
                                  message (15, "launch_cannon_point_x", "FloatParameter"),
                                  message (16, "launch_cannon_point_y", "FloatParameter"),
                                  message (17, "launch_cannon_direction_degrees", "FloatParameter"),
                                  message (18, "launch_cannon_gunpowder_percent", "FloatParameter"),
                                  message (19, "enable_physics", "BoolParameter"),
                                  scalar (20, "copied_from_uuid", Type::TYPE_BYTES),
                                  message (21, "hold_position", "BoolParameter"),
                                  message (22, "trigger", "Trigger"),
                                  message (23, "lag_time_seconds", "FloatParameter") });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.OrreryPhysics.Version", { { "CURRENT_VERSION", 0 } });
    // No field of the message has Contour as its type, so the field check above can't notice a
    // renumbered member and the enum needs a check of its own.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.OrreryPhysics.Contour",
                             { { "GRAVITY", 0 }, { "LINEAR", 1 }, { "SHALLOW", 2 }, { "DEEP", 3 } });
}

TEST (ModulatorKindMessages, VectorEnvelopeAndStepSequencerSchemas)
{
    expectFile ("SubRate/Components/Modulator/VectorEG/ClassicVectorEG.proto", { parameterValue, stepGenerator });
    // copied_from_uuid is declared second although numbered 9.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ClassicVectorEG",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  scalar (9, "copied_from_uuid", Type::TYPE_BYTES),
                                  message (2, "trigger_at_note_on", "BoolParameter"),
                                  message (3, "threshold_signed_percent", "FloatParameter"),
                                  message (4, "mode", "IntParameter"),
                                  message (5, "loop_type", "IntParameter"),
                                  message (6, "loop_repeat_count", "IntParameter"),
                                  message (7, "volume_control", "BoolParameter"),
                                  message (8, "rhythmic_step_generator", "RhythmicStepGenerator"),
                                  message (10, "volume_mode", "IntParameter") });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.ClassicVectorEG.Version", { { "CURRENT_VERSION", 0 } });
    // Numbers 0 to 2 run forward, 3 and 4 forward and backward. There is no 2TO3 member of the
    // second sort, so 5 is the first number that EnumValidityTests expects to be rejected.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.ClassicVectorEG.LoopType",
                             { { "LOOP_TYPE_0TO3_FORWARD", 0 },
                               { "LOOP_TYPE_1TO3_FORWARD", 1 },
                               { "LOOP_TYPE_2TO3_FORWARD", 2 },
                               { "LOOP_TYPE_0TO3_FORWARDBACKWARD", 3 },
                               { "LOOP_TYPE_1TO3_FORWARDBACKWARD", 4 } });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.ClassicVectorEG.VolumeMode",
                             { { "VOLUME_MODE_LOUD", 0 }, { "VOLUME_MODE_SMOOTH", 1 } });

    expectFile ("SubRate/Components/Modulator/StepSequencer/StepSequencer.proto", { parameterValue, stepGenerator });
    // Fields 1 to 3 match ClassicVectorEG, but the step generator is 4 here and 8 there, and the
    // UUID is 5 against 9, so the bytes of one kind can't stand in for the other.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.StepSequencer",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  scalar (5, "copied_from_uuid", Type::TYPE_BYTES),
                                  message (2, "trigger_at_note_on", "BoolParameter"),
                                  message (3, "threshold_signed_percent", "FloatParameter"),
                                  message (4, "rhythmic_step_generator", "RhythmicStepGenerator") });
    // CURRENT_VERSION is 1 here, unlike the 0 it has in the three other Version enums of these
    // tests, because CORVANE_VERSION takes the 0.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.StepSequencer.Version", { { "CORVANE_VERSION", 0 }, { "CURRENT_VERSION", 1 } });

    expectFile ("SubRate/Components/Modulator/MultiLaneStepSequencer/MultiLaneStepSequencer.proto",
                { parameterValue, stepGenerator });
    // Fields 1 to 5 are those of StepSequencer in the same declaration order, so the common part
    // has the same bytes in both messages; 6 and 7 are extra.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.MultiLaneStepSequencer",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  scalar (5, "copied_from_uuid", Type::TYPE_BYTES),
                                  message (2, "trigger_at_note_on", "BoolParameter"),
                                  message (3, "threshold_signed_percent", "FloatParameter"),
                                  message (4, "rhythmic_step_generator", "RhythmicStepGenerator"),
                                  message (6, "sync_all_notes", "BoolParameter"),
                                  message (7, "enable", "BoolParameter") });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.MultiLaneStepSequencer.Version", { { "CURRENT_VERSION", 0 } });
}

TEST (ModulatorKindMessages, NumberGeneratorKeyTrackAndNoteTableSchemas)
{
    expectFile ("SubRate/Components/Modulator/NumberGenerator/NumberGenerator.proto", { parameterValue, trigger });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.NumberGenerator",
                                { message (1, "value_percent", "FloatParameter"),
                                  message (2, "random", "BoolParameter"),
                                  message (3, "trigger", "Trigger") });

    expectFile ("SubRate/Components/Modulator/KeyTrack/KeyTrack.proto", { parameterValue });
    // Slopes and keys alternate from low to high: three keys split the range into four sections,
    // each with its own slope.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.KeyTrack",
                                { message (1, "low_slope", "FloatParameter"),
                                  message (2, "low_key", "IntParameter"),
                                  message (3, "low_mid_slope", "FloatParameter"),
                                  message (4, "mid_key", "IntParameter"),
                                  message (5, "mid_high_slope", "FloatParameter"),
                                  message (6, "high_key", "IntParameter"),
                                  message (7, "high_slope", "FloatParameter") });

    expectFile ("SubRate/Components/Modulator/KeyTrack/NoteTable.proto", { parameterValue });
    // The one field is repeated and the schema gives no length, so the number of entries is up to
    // whoever writes the table.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.NoteTable",
                                { repeated (1, "table_value_signed_percent", "FloatParameter") });
}

TEST (ModulatorKindMessages, EnvelopeSchemas)
{
    expectFile ("SubRate/Components/Modulator/EG/EG.proto", { parameterValue, trigger });
    // Stages are a repeated field, so their number and order are data and not part of the schema.
    // EGStage is nested in EG, hence the dotted type name here and EG_EGStage in C++.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.EG",
                                { message (1, "start_level_signed_percent", "FloatParameter"),
                                  repeated (2, "stage", "EG.EGStage"),
                                  message (3, "trigger", "Trigger") });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.EG.EGStage",
                                { message (1, "level_signed_percent", "FloatParameter"),
                                  message (2, "time_seconds", "FloatParameter"),
                                  message (3, "curve", "FloatParameter") });

    expectFile ("SubRate/Components/Modulator/EG/ADSR.proto", { parameterValue, trigger });
    // The numbers jump from 8 to 10; no field 9 is declared. Unlike the stages of EG, the phases
    // are separate named fields, so merging two ADSR messages combines them field by field and
    // appends nothing.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ADSR",
                                { message (1, "attack_time_secs", "FloatParameter"),
                                  message (2, "decay_time_secs", "FloatParameter"),
                                  message (3, "sustain_level_percent", "FloatParameter"),
                                  message (4, "release_time_secs", "FloatParameter"),
                                  message (5, "attack_curve", "FloatParameter"),
                                  message (6, "decay_curve", "FloatParameter"),
                                  message (7, "release_curve", "FloatParameter"),
                                  message (8, "trigger", "Trigger"),
                                  message (10, "attack_overshoot_percent", "FloatParameter"),
                                  message (11, "delay_time_secs", "FloatParameter"),
                                  message (12, "hold_time_secs", "FloatParameter"),
                                  message (13, "release_level_percent", "FloatParameter"),
                                  message (14, "loop", "BoolParameter"),
                                  message (15, "start_from", "IntParameter"),
                                  message (16, "preset", "IntParameter") });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.ADSR.StartFrom",
                             { { "START_FROM_ZERO", 0 }, { "START_FROM_CURRENT_VALUE", 1 } });
    // Number 2 is skipped, so the numbers are no dense index: an array with one slot for each of
    // the nine members would be too short for PRESET_DASK, which is 9.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.ADSR.Preset",
                             { { "PRESET_CUSTOM", 0 },
                               { "PRESET_BRELLAN", 1 },
                               { "PRESET_OSTRANE_EG1", 3 },
                               { "PRESET_OSTRANE_EG2", 4 },
                               { "PRESET_VANTREL_ADSR", 5 },
                               { "PRESET_VANTREL_AR", 6 },
                               { "PRESET_PLENN", 7 },
                               { "PRESET_LINEAR", 8 },
                               { "PRESET_DASK", 9 } });
}

TEST (ModulatorKindMessages, LfoSchema)
{
    expectFile ("SubRate/Components/Modulator/LFO/LFO.proto",
                { parameterValue, "SubRate/Modulation/ModulationSource.proto", trigger,
                  "SubRate/Components/MidiSync/MidiSync.proto" });
    // The numbers run from 1 to 14 in declaration order. Each still fits a one-byte tag, which
    // reaches up to field 15; field 12 is the 62 in the round trip further down.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.LFO",
                                { message (1, "waveform", "IntParameter"),
                                  message (2, "frequency_hz", "FloatParameter"),
                                  message (3, "shape", "FloatParameter"),
                                  message (4, "offset", "FloatParameter"),
                                  message (5, "start_phase_random", "BoolParameter"),
                                  message (6, "start_phase_degrees", "FloatParameter"),
                                  message (7, "delay_secs", "FloatParameter"),
                                  message (8, "fade_secs", "FloatParameter"),
                                  message (9, "trigger", "Trigger"),
                                  message (10, "midi_sync", "MidiSync"),
                                  message (11, "sync_notes", "BoolParameter"),
                                  message (12, "speed_adjust_percent", "FloatParameter"),
                                  message (13, "sync_notes_mode", "IntParameter"),
                                  message (14, "shape_mode", "IntParameter") });
    // Nineteen waveforms without a gap, so 0, 18 and 19 are enough for EnumValidityTests to probe
    // the ends of the range.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.LFO.Waveform",
                             { { "TRIANGLE", 0 },
                               { "SAW_DOWN", 1 },
                               { "SAW_UP", 2 },
                               { "SQUARE", 3 },
                               { "SINE", 4 },
                               { "GUITAR", 5 },
                               { "EXP_TRIANGLE", 6 },
                               { "EXP_SAW_DOWN", 7 },
                               { "EXP_SAW_UP", 8 },
                               { "STEP_4_TRIANGLE", 9 },
                               { "STEP_6_TRIANGLE", 10 },
                               { "STEP_4_SAW_DOWN", 11 },
                               { "STEP_6_SAW_DOWN", 12 },
                               { "RANDOM_LEVEL", 13 },
                               { "RANDOM_LEVEL_TIME", 14 },
                               { "RANDOM_TIME", 15 },
                               { "RANDOM_LEVEL_VECTOR", 16 },
                               { "RANDOM_LEVEL_TIME_VECTOR", 17 },
                               { "RANDOM_TIME_VECTOR", 18 } });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.LFO.ShapeMode",
                             { { "SHAPE_MODE_ASYMMETRIC", 0 }, { "SHAPE_MODE_SYMMETRIC", 1 } });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.LFO.SyncNotesMode",
                             { { "SYNC_NOTES_MODE_ORIGINAL", 0 }, { "SYNC_NOTES_MODE_FREE_RUN", 1 } });
}

TEST (ModulatorKindMessages, EnumValidityTests)
{
    // One enum under test. Its generated validity function is held as a plain function pointer
    // taking an int, so that unrelated enum types fit into one table.
    struct Case
    {
        const char* name;
        bool (*isValid) (int);
        std::vector<int> valid;
        std::vector<int> invalid;
    };
    // Each row tries the ends of its range and the first number past it. Contour also tries -1,
    // and ADSR.Preset the hole at 2.
    const std::vector<Case> cases {
        { "Contour", zpm::OrreryPhysics_Contour_IsValid, { 0, 1, 2, 3 }, { -1, 4 } },
        { "OrreryPhysics.Version", zpm::OrreryPhysics_Version_IsValid, { 0 }, { 1 } },
        { "LoopType", zpm::ClassicVectorEG_LoopType_IsValid, { 0, 4 }, { 5 } },
        { "VolumeMode", zpm::ClassicVectorEG_VolumeMode_IsValid, { 0, 1 }, { 2 } },
        { "StepSequencer.Version", zpm::StepSequencer_Version_IsValid, { 0, 1 }, { 2 } },
        { "MultiLaneStepSequencer.Version", zpm::MultiLaneStepSequencer_Version_IsValid, { 0 }, { 1 } },
        { "ADSR.Preset", zpm::ADSR_Preset_IsValid, { 0, 1, 3, 8, 9 }, { 2, 10 } },
        { "LFO.Waveform", zpm::LFO_Waveform_IsValid, { 0, 18 }, { 19 } },
    };
    for (const auto& c : cases)
    {
        // EXPECT and not ASSERT, so that one wrong number doesn't hide the others; the name and
        // number in the message tell which one failed.
        for (int n : c.valid)
            EXPECT_TRUE (c.isValid (n)) << c.name << " " << n;
        for (int n : c.invalid)
            EXPECT_FALSE (c.isValid (n)) << c.name << " " << n;
    }
}

TEST (ModulatorKindMessages, FieldsTheModelIgnoresSurviveReserialization)
{
    // Trigger fields of the vector envelope and step sequencer, and the LFO's speed adjustment.
    expectRoundTrip (zpm::ClassicVectorEG(), "0a 01 56 12 02 08 01 1a 05 0d 00 00 80 3f");
    // Fields 3 and 4 are present but empty, and 2a is the UUID, field 5, with the bytes 01 02. The
    // empty ones must come back as well, since an empty sub-message is not the same as an absent
    // one.
    expectRoundTrip (zpm::StepSequencer(), "12 02 08 01 1a 00 22 00 2a 02 01 02");
    // 62 is the tag of field 12 and 0d that of the float inside it; 00 00 48 42 is 50.0 with the
    // low byte first.
    expectRoundTrip (zpm::LFO(), "62 05 0d 00 00 48 42");
    // The copied-from UUID sits between the step generator (8) and the volume mode (10) on the wire.
    zpm::ClassicVectorEG eg;
    // The fields are set from the highest number to the lowest, so the ascending order of the
    // bytes can only come from the serializer.
    eg.mutable_volume_mode();
    eg.set_copied_from_uuid ("u");
    eg.mutable_rhythmic_step_generator();
    EXPECT_EQ (wireHex (eg), "42 00 4a 01 75 52 00");
}

TEST (ModulatorKindMessages, NumberGeneratorOfThreeEmptySubMessagesIsSixBytes)
{
    zpm::NumberGenerator generator;
    // Calling the mutable accessor is enough to make a sub-message present, without setting a
    // value in it. Each then costs a tag and a zero length, so three times two bytes.
    generator.mutable_value_percent();
    generator.mutable_random();
    generator.mutable_trigger();
    EXPECT_EQ (wireHex (generator), "0a 00 12 00 1a 00");
}

TEST (ModulatorKindMessages, NoteTableKeepsEveryEntry)
{
    zpm::NoteTable table;
    // 130 is more than the 128 MIDI notes, so a cut to one entry per note would show. Each entry
    // holds its own index, which lets the check of entry 129 tell whether the last one is still in
    // its place.
    for (int i = 0; i < 130; ++i)
        table.add_table_value_signed_percent()->set_value (static_cast<float> (i));
    zpm::NoteTable parsed;
    ASSERT_TRUE (parsed.ParseFromString (table.SerializeAsString()));
    ASSERT_EQ (parsed.table_value_signed_percent_size(), 130);
    EXPECT_EQ (parsed.table_value_signed_percent (129).value(), 129.0f);
    // Comparing the bytes also covers entries 0 to 128, which aren't looked at one by one.
    EXPECT_EQ (parsed.SerializeAsString(), table.SerializeAsString());
}

TEST (ModulatorKindMessages, EnvelopeStagesKeepOrderAndMergeAppends)
{
    zpm::EG a, b;
    a.add_stage()->mutable_time_seconds()->set_value (1.0f);
    b.add_stage()->mutable_time_seconds()->set_value (2.0f);
    b.mutable_start_level_signed_percent()->set_value (-50.0f);
    // Merging puts b's stages after a's and doesn't pair them by index, so stage 0 keeps its 1.0
    // and the 2.0 becomes stage 1. The start level is a singular field that a lacks, so it is
    // taken over from b.
    a.MergeFrom (b);
    ASSERT_EQ (a.stage_size(), 2);
    EXPECT_EQ (a.stage (0).time_seconds().value(), 1.0f);
    EXPECT_EQ (a.stage (1).time_seconds().value(), 2.0f);
    EXPECT_EQ (a.start_level_signed_percent().value(), -50.0f);

    // A fourth stage without a level: only time and curve are on the wire.
    zpm::EG_EGStage release;
    release.mutable_time_seconds();
    release.mutable_curve();
    // 12 is field 2 and 1a field 3; a level would have started with 0a.
    EXPECT_EQ (wireHex (release), "12 00 1a 00");
}

TEST (ModulatorKindMessages, AdsrStartFromPresenceIsKept)
{
    // An explicit zero is present and distinguishable from the field being absent.
    zpm::ADSR adsr;
    // Creates start_from, and in it a modulation list, without setting a value, so the value reads
    // as 0 while the field itself is present.
    adsr.mutable_start_from()->mutable_modulation_list();
    zpm::ADSR parsed;
    ASSERT_TRUE (parsed.ParseFromString (adsr.SerializeAsString()));
    EXPECT_TRUE (parsed.has_start_from());
    EXPECT_EQ (parsed.start_from().value(), 0);
    // A fresh message shows the contrast: its start_from value would read as 0 too, so only
    // has_start_from tells the two cases apart.
    EXPECT_FALSE (zpm::ADSR().has_start_from());
}

TEST (ModulatorKindMessages, InvalidUtf8NameFailsTheParse)
{
    // Base-class pointers let one loop cover four message types. In each of them name is string
    // field 1, so the same bytes suit all four.
    for (const google::protobuf::Message* prototype : std::vector<const google::protobuf::Message*> {
             &zpm::OrreryPhysics::default_instance(), &zpm::ClassicVectorEG::default_instance(),
             &zpm::StepSequencer::default_instance(), &zpm::MultiLaneStepSequencer::default_instance() })
    {
        EXPECT_TRUE (parses (*prototype, "0a 01 41")) << prototype->GetTypeName();
        // c3 opens a two-byte UTF-8 sequence, but 28 is not a continuation byte (80 to bf). The
        // one-letter name accepted above shows that the text is at fault here and not the framing.
        EXPECT_FALSE (parses (*prototype, "0a 02 c3 28")) << prototype->GetTypeName();
    }
}
