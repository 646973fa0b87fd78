/*
 * Pins the arpeggiator messages from two sides. The first two tests hold message names, field
 * numbers, field types and enum values against literal tables, so a schema change has to be
 * repeated here. The other three work on encoded bytes: they parse hand-written hex or fill a
 * message, then check the fields and what is written back. Each test builds its own messages, so
 * the tests share no state and can run in any order.
 */
#include "Bank/Arpeggiator.pb.h"
#include "BankSchema.h"

using namespace BankSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
using ZubiProtocolMessage::Arpeggiator;
using ZubiProtocolMessage::DynamicArpeggiator;

TEST (ArpeggiatorMessages, Schema)
{
    expectFile ("Bank/Arpeggiator.proto",
                { "Parameter/ParameterValue.proto", "Bank/NoteRepeater.proto", "Storage/NoteLength.proto" });

    // The generated pool knows just the files whose generated code is linked in, and returns null
    // for others, so the ASSERT must come before the loop dereferences the pointer.
    const auto* file = google::protobuf::DescriptorPool::generated_pool()->FindFileByName ("Bank/Arpeggiator.proto");
    ASSERT_NE (file, nullptr);
    std::vector<std::string> messages;
    // Walks top-level messages in declaration order, so moving a message within the schema fails
    // the comparison even though the encoding stays the same.
    for (int i = 0; i < file->message_type_count(); ++i)
        messages.push_back (file->message_type (i)->name());
    EXPECT_EQ (messages, (std::vector<std::string> { "ArpeggiatorStepParams", "ArpeggiatorFixedNoteParams", "ArpeggiatorPatternParams",
                                                     "ArpeggiatorScanZoneParams", "Arpeggiator", "DynamicArpeggiator" }));

    // Numbers are wrapped in parameter messages rather than stored as bare scalars. A submessage
    // has presence, so an absent parameter can be told apart from one that holds 0.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ArpeggiatorStepParams",
                                { message (1, "gate_percent", "FloatParameter"),
                                  message (2, "gate_legato", "IntParameter"),
                                  message (3, "velocity", "FloatParameter"),
                                  message (4, "velocity_use_key", "IntParameter"),
                                  message (5, "pitch_semitones", "FloatParameter"),
                                  message (6, "flam", "FloatParameter"),
                                  repeated (7, "tone_enable", "IntParameter") });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ArpeggiatorFixedNoteParams",
                                { message (1, "fixed_motion", "IntParameter"), repeated (2, "fixed_tone", "IntParameter") });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ArpeggiatorPatternParams",
                                { message (1, "length", "FloatParameter"),
                                  message (2, "arp_type", "IntParameter"),
                                  message (3, "octave_motion", "IntParameter"),
                                  message (4, "steps_per_beat", "IntParameter"),
                                  message (5, "tone_mode", "IntParameter"),
                                  message (6, "fixed_note_params", "ArpeggiatorFixedNoteParams"),
                                  repeated (7, "step_params", "ArpeggiatorStepParams") });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ArpeggiatorScanZoneParams",
                                { message (1, "scan_zone_key_bottom", "IntParameter"),
                                  message (2, "scan_zone_key_top", "IntParameter"),
                                  message (3, "scan_zone_velocity_bottom", "FloatParameter"),
                                  message (4, "scan_zone_velocity_top", "FloatParameter") });
    // Number 5 is absent from this table, and PatternAndUnknownFieldsSurvive depends on that: it
    // uses 5 as its unknown field.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Arpeggiator",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  message (2, "on_off", "IntParameter"),
                                  message (3, "sort", "IntParameter"),
                                  message (4, "latch", "IntParameter"),
                                  message (6, "keyboard", "IntParameter"),
                                  message (7, "gate_percent", "FloatParameter"),
                                  message (8, "gate_use_step", "IntParameter"),
                                  message (9, "velocity", "FloatParameter"),
                                  message (10, "velocity_use_key", "IntParameter"),
                                  message (11, "velocity_use_step", "IntParameter"),
                                  message (12, "swing", "FloatParameter"),
                                  message (13, "octave", "IntParameter"),
                                  message (14, "resolution", "IntParameter"),
                                  message (15, "scan_zone_params", "ArpeggiatorScanZoneParams"),
                                  message (16, "pattern_params", "ArpeggiatorPatternParams"),
                                  message (17, "step_length_mod", "FloatParameter"),
                                  message (18, "mode", "IntParameter"),
                                  message (19, "pattern_uuid", "UuidParameter"),
                                  message (20, "tempo_resolution", "IntParameter"),
                                  message (21, "sync_notes", "IntParameter") });
    // The fourth argument names the oneof that both members belong to, so at most one of them is
    // set at a time.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.DynamicArpeggiator",
                                { message (10, "arpeggiator_standard", "Arpeggiator", "arpeggiator_type"),
                                  message (11, "arpeggiator_note_repeat", "NoteRepeater", "arpeggiator_type") });
}

TEST (ArpeggiatorMessages, Enums)
{
    // The parameters in the Schema tables are typed IntParameter, so a field's descriptor does not
    // lead to its enum. That is why the enum numbers are pinned separately.
    const std::string p = "ZubiProtocolMessage.";
    CorvaneTest::expectEnum (p + "ArpeggiatorFixedNoteParams.FixedMotion", { { "FIXED_MOTION_AS_PLAYED", 0 }, { "FIXED_MOTION_ALL_TONES", 1 } });
    CorvaneTest::expectEnum (p + "ArpeggiatorPatternParams.Type",
                             { { "TYPE_AS_PLAYED", 0 }, { "TYPE_AS_PLAYED_FILL", 1 }, { "TYPE_RUNNING_UP", 2 }, { "TYPE_UP_AND_DOWN", 3 } });
    CorvaneTest::expectEnum (p + "ArpeggiatorPatternParams.OctaveMotion",
                             { { "OCTAVE_MOTION_UP", 0 }, { "OCTAVE_MOTION_DOWN", 1 }, { "OCTAVE_MOTION_BOTH", 2 }, { "OCTAVE_MOTION_PARALLEL", 3 } });
    // The stored number is not the multiplier: X4 is stored as 2, an exponent of two. Likewise
    // OCTAVE_1 below is 0, and RESOLUTION_PER_16 is 3.
    CorvaneTest::expectEnum (p + "ArpeggiatorPatternParams.StepsPerBeat",
                             { { "STEPS_PER_BEAT_X1", 0 }, { "STEPS_PER_BEAT_X2", 1 }, { "STEPS_PER_BEAT_X4", 2 } });
    CorvaneTest::expectEnum (p + "ArpeggiatorPatternParams.ToneMode", { { "TONE_MODE_NORMAL", 0 }, { "TONE_MODE_FIXED", 1 } });
    CorvaneTest::expectEnum (p + "ArpeggiatorPatternParams.Version", { { "CURRENT_VERSION", 0 } });
    CorvaneTest::expectEnum (p + "Arpeggiator.Octave", { { "OCTAVE_1", 0 }, { "OCTAVE_2", 1 }, { "OCTAVE_3", 2 }, { "OCTAVE_4", 3 } });
    CorvaneTest::expectEnum (p + "Arpeggiator.Resolution",
                             { { "RESOLUTION_PER_48", 0 }, { "RESOLUTION_PER_32", 1 }, { "RESOLUTION_PER_24", 2 }, { "RESOLUTION_PER_16", 3 },
                               { "RESOLUTION_PER_12", 4 }, { "RESOLUTION_PER_8", 5 }, { "RESOLUTION_PER_6", 6 }, { "RESOLUTION_PER_4", 7 } });
    CorvaneTest::expectEnum (p + "Arpeggiator.Mode",
                             { { "MODE_UP", 0 }, { "MODE_DOWN", 1 }, { "MODE_ALT1", 2 }, { "MODE_ALT2", 3 },
                               { "MODE_RANDOM", 4 }, { "MODE_TRIGGER", 5 }, { "MODE_PATTERN", 6 }, { "MODE_MANUAL", 7 } });
}

TEST (ArpeggiatorMessages, OneofKeepsTheLastMember)
{
    DynamicArpeggiator none;
    EXPECT_EQ (wireHex (none), "");
    EXPECT_EQ (none.arpeggiator_type_case(), DynamicArpeggiator::ARPEGGIATOR_TYPE_NOT_SET);

    // standard (on_off = 1), then a note repeater with one part
    DynamicArpeggiator switched;
    // 52 is field 10 with a length (10 * 8 + 2 = 82), and its 4 bytes hold field 2 with value 02,
    // which is zig-zag for 1. 5a is field 11, holding one empty part. Reading field 11 clears the
    // standard member.
    ASSERT_TRUE (switched.ParseFromString (fromHex ("52 04 12 02 08 02  5a 02 0a 00")));
    EXPECT_EQ (switched.arpeggiator_type_case(), DynamicArpeggiator::kArpeggiatorNoteRepeat);
    EXPECT_EQ (switched.arpeggiator_note_repeat().part_size(), 1);
    // Nothing of the dropped member is left behind, not even as unknown bytes.
    EXPECT_EQ (wireHex (switched), "5a 02 0a 00");

    // the standard member twice: one arpeggiator with both merged
    DynamicArpeggiator merged;
    // Both entries carry tag 52. The first sets field 2 (12), the second field 3 (1a). A repeated
    // occurrence of the same oneof message merges into the existing one instead of replacing it,
    // so both values survive.
    ASSERT_TRUE (merged.ParseFromString (fromHex ("52 04 12 02 08 02  52 04 1a 02 08 02")));
    // Must stop the test on failure: the getter of an unset member returns a default instance, and
    // the checks below would then report misleading zeros.
    ASSERT_EQ (merged.arpeggiator_type_case(), DynamicArpeggiator::kArpeggiatorStandard);
    EXPECT_EQ (merged.arpeggiator_standard().on_off().value(), 1);
    EXPECT_EQ (merged.arpeggiator_standard().sort().value(), 1);
}

TEST (ArpeggiatorMessages, PatternAndUnknownFieldsSurvive)
{
    Arpeggiator arpeggiator;
    auto* pattern = arpeggiator.mutable_pattern_params();
    for (float gate : { 10.0f, 20.0f, 30.0f })
        pattern->add_step_params()->mutable_gate_percent()->set_value (gate);
    // field 5, which the schema leaves out, from an older writer
    std::string bytes = arpeggiator.SerializeAsString() + fromHex ("28 01");

    // 28 is field 5 as a varint (5 * 8 + 0), followed by the value 1. The parser keeps it as an
    // unknown field.
    Arpeggiator parsed;
    ASSERT_TRUE (parsed.ParseFromString (bytes));
    // Guards the indexed reads below, which need at least three steps.
    ASSERT_EQ (parsed.pattern_params().step_params_size(), 3);
    EXPECT_EQ (parsed.pattern_params().step_params (0).gate_percent().value(), 10.0f);
    EXPECT_EQ (parsed.pattern_params().step_params (2).gate_percent().value(), 30.0f);
    // Exact equality works because unknown fields are written after the known ones, which is where
    // the extra bytes were appended.
    EXPECT_EQ (parsed.SerializeAsString(), bytes);
}

TEST (ArpeggiatorMessages, HighFieldsHaveTwoByteTagsAndNameMustBeUtf8)
{
    Arpeggiator arpeggiator;
    arpeggiator.mutable_sync_notes();
    arpeggiator.mutable_tempo_resolution();
    // Field 20 gives 20 * 8 + 2 = 162, above the 127 that fits in one varint byte, hence a2 01;
    // field 21 gives aa 01. Output follows field number, not the order of the calls, and the 00
    // lengths show that a touched but empty submessage is still written.
    EXPECT_EQ (wireHex (arpeggiator), "a2 01 00 aa 01 00");
    // c3 opens a two-byte UTF-8 sequence, but 28 is not a continuation byte, so the whole parse
    // fails.
    EXPECT_FALSE (parses (Arpeggiator(), "0a 02 c3 28"));
}
