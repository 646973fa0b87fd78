/*
 * Exercises the generator's messages at the byte level: how numbers are encoded, in which order
 * fields are written, what happens to undeclared numbers, and how lanes merge. Most tests build or
 * parse a small message and compare it with literal hex, so a change in the schema's numbers or
 * types breaks them directly. Two local helpers serve the ordering test: one fills a message
 * through reflection, the other reads back the field numbers without using the schema. The tests
 * keep no common state.
 */
#include "ComponentSchema.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

#include <google/protobuf/unknown_field_set.h>

using namespace ComponentSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

namespace
{
/** The field numbers of a serialized message, in the order they appear on the wire. */
std::vector<int> fieldNumbersOnWire (const std::string& bytes)
{
    // An UnknownFieldSet accepts any well-formed bytes without a schema and keeps their order. A
    // repeated sub-message therefore gives its number once per element.
    google::protobuf::UnknownFieldSet fields;
    EXPECT_TRUE (fields.ParseFromString (bytes));
    std::vector<int> numbers;
    for (int i = 0; i < fields.field_count(); ++i)
        numbers.push_back (fields.field (i).number());
    return numbers;
}

/** Sets every singular field of a message: sub-messages present, scalars non-zero, strings "x". */
void setEveryField (google::protobuf::Message& message)
{
    const auto* reflection = message.GetReflection();
    const auto* type = message.GetDescriptor();
    for (int i = 0; i < type->field_count(); ++i)
    {
        const auto* field = type->field (i);
        // Reflection's singular setters may not be used on a repeated field, so the caller has to
        // add such elements itself.
        if (field->is_repeated())
            continue;
        switch (field->cpp_type())
        {
            // Fetching the mutable sub-message is enough to make it present. It stays empty, yet
            // its tag and a zero length are written.
            case Type::CPPTYPE_MESSAGE: reflection->MutableMessage (&message, field); break;
            // Any number but 0 would do, since proto3 leaves a zero enum off the wire and the
            // field would then be missing from the result.
            case Type::CPPTYPE_ENUM: reflection->SetEnumValue (&message, field, 1); break;
            case Type::CPPTYPE_BOOL: reflection->SetBool (&message, field, true); break;
            // This case covers bytes fields as well as strings, so copied_from_uuid is also set
            // here.
            case Type::CPPTYPE_STRING: reflection->SetString (&message, field, "x"); break;
            // FAIL returns from this helper only. The calling test goes on with a partly filled
            // message and is reported as failed.
            default: FAIL() << "unexpected field type in " << field->full_name();
        }
    }
}
} // namespace

TEST (RhythmicStepGeneratorMessages, EnumNumbersTravelAsZigZagInParameterWrappers)
{
    // A shape step with shape OFF (99): sub-message of 3 bytes whose value is zigzag 198.
    zpm::ShapeStep shape;
    shape.mutable_shape()->set_value (zpm::OFF);
    EXPECT_EQ (wireHex (shape), "0a 03 08 c6 01");
    zpm::ShapeStep back;
    ASSERT_TRUE (back.ParseFromString (shape.SerializeAsString()));
    EXPECT_EQ (back.shape().value(), 99);

    zpm::SequenceControlParams control;
    control.mutable_loop_type()->set_value (zpm::SequenceControlParams::LOOP_TYPE_BACKWARD);
    // The tag 3a is field 7. LOOP_TYPE_BACKWARD is 2, not 1, and zigzag doubles it to 4.
    EXPECT_EQ (wireHex (control), "3a 02 08 04");
}

TEST (RhythmicStepGeneratorMessages, ValidityTestsAcceptExactlyTheDeclaredNumbers)
{
    struct Case
    {
        int number;
        bool shape;
        bool stepType;
    };
    // The probes sit at the edges of the declared ranges. StepType has 0, 1 and 3, so 2 is a hole
    // there but a valid shape. Shape runs from 0 to 55 and then jumps to 99, so 56 and 98 test
    // both ends of that gap. UNUSED_SHAPE (26) counts as valid because it is declared.
    for (const Case& c : std::vector<Case> { { 0, true, true },
                                             { 2, true, false },
                                             { 3, true, true },
                                             { 26, true, false },
                                             { 55, true, false },
                                             { 56, false, false },
                                             { 98, false, false },
                                             { 99, true, false },
                                             { -1, false, false } })
    {
        EXPECT_EQ (zpm::Shape_IsValid (c.number), c.shape) << c.number;
        EXPECT_EQ (zpm::StepType_IsValid (c.number), c.stepType) << c.number;
    }
    EXPECT_TRUE (zpm::TimingLane_Version_IsValid (0));
    EXPECT_FALSE (zpm::TimingLane_Version_IsValid (1));
}

TEST (RhythmicStepGeneratorMessages, GateStepIsStoredAsTwoAndSurvives)
{
    zpm::TimingStep step;
    // The cast is needed because StepType declares no name for 2. As an open proto3 enum, the
    // field holds the number anyway.
    step.set_step_type (static_cast<zpm::StepType> (2));
    // An enum field is a plain varint, so 2 stays 02. In an IntParameter wrapper it would be
    // zigzag 04.
    EXPECT_EQ (wireHex (step), "08 02");

    zpm::TimingStep back;
    ASSERT_TRUE (back.ParseFromString (fromHex ("08 02")));
    EXPECT_EQ (back.step_type(), 2);
    EXPECT_EQ (wireHex (back), "08 02");

    // Open enums: negative numbers survive too, as ten-byte varints.
    expectRoundTrip (zpm::TimingStep(), "08 ff ff ff ff ff ff ff ff ff 01");
}

TEST (RhythmicStepGeneratorMessages, FieldsAreWrittenInNumberOrderNotDeclarationOrder)
{
    zpm::TimingStep step;
    setEveryField (step);
    // The schema declares 13 and 11 right after 4, so this list would differ if the declaration
    // order decided.
    EXPECT_EQ (fieldNumbersOnWire (step.SerializeAsString()), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 }));

    zpm::RhythmicStepGeneratorMasterControl master;
    setEveryField (master);
    EXPECT_EQ (fieldNumbersOnWire (master.SerializeAsString()), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));

    zpm::RhythmicStepGenerator generator;
    setEveryField (generator);
    generator.add_value_lanes();
    generator.add_value_lanes();
    // The helper skips the repeated value_lanes. The two lanes added by hand are empty, but each
    // is still written, so 22 appears twice.
    EXPECT_EQ (fieldNumbersOnWire (generator.SerializeAsString()), (std::vector<int> { 3, 6, 7, 21, 22, 22 }));
}

TEST (RhythmicStepGeneratorMessages, UnusedNumbersAreKeptAsUnknownFields)
{
    // StepSeqStep has no 1 and 3; another writer's values there come back after the known fields.
    zpm::StepSeqStep step;
    // The input is field 4 with 2, then field 1 with 1, then field 3 with length 0. Since the
    // known field already comes first, the output can match the input byte for byte.
    ASSERT_TRUE (step.ParseFromString (fromHex ("20 02 08 01 1a 00")));
    EXPECT_EQ (step.value_mode(), 2);
    EXPECT_EQ (step.GetReflection()->GetUnknownFields (step).field_count(), 2);
    EXPECT_EQ (wireHex (step), "20 02 08 01 1a 00");

    // The gap 52 .. 54 of the lane oneof likewise (field 53, empty).
    expectRoundTrip (zpm::RhythmicStepGeneratorLane(), "12 01 41 aa 03 00");
}

TEST (RhythmicStepGeneratorMessages, EmptyLanesAreZeroBytesAndStepCountIsUnbounded)
{
    EXPECT_EQ (wireHex (zpm::PitchLane()), "");
    EXPECT_EQ (wireHex (zpm::TimingLane()), "");

    zpm::PitchLane lane;
    // The values run from -35 to 34, so both signs and zero go through the wrapper.
    for (int i = 0; i < 70; ++i)
        lane.add_steps()->mutable_transpose()->set_value (i - 35);
    zpm::PitchLane back;
    ASSERT_TRUE (back.ParseFromString (lane.SerializeAsString()));
    ASSERT_EQ (back.steps_size(), 70);
    EXPECT_EQ (back.steps (0).transpose().value(), -35);
    EXPECT_EQ (back.steps (69).transpose().value(), 34);

    // The deprecated switch still travels like any other field.
    expectRoundTrip (zpm::VectorEGLane(), "12 02 08 01");
}

TEST (RhythmicStepGeneratorMessages, MergingTimingLanesAppendsSteps)
{
    zpm::TimingLane destination;
    destination.set_name ("dest");
    for (int i = 0; i < 2; ++i)
        destination.add_steps()->set_step_type (zpm::STEP_TYPE_NOTE);
    zpm::TimingLane source;
    for (int i = 0; i < 3; ++i)
        source.add_steps()->set_step_type (zpm::STEP_TYPE_REST);

    // Repeated fields are appended in source order. Indexes 0 and 1 stay the destination's notes,
    // and 2 to 4 are the source's rests.
    destination.MergeFrom (source);
    ASSERT_EQ (destination.steps_size(), 5);
    EXPECT_EQ (destination.steps (1).step_type(), zpm::STEP_TYPE_NOTE);
    EXPECT_EQ (destination.steps (2).step_type(), zpm::STEP_TYPE_REST);
    EXPECT_EQ (destination.name(), "dest"); // an empty source name does not overwrite
}

TEST (RhythmicStepGeneratorMessages, NamesMustBeUtf8ButUuidsAreRawBytes)
{
    struct Case
    {
        // A reference is enough because default instances live as long as the program runs.
        const google::protobuf::Message& prototype;
        std::string nameField;
        std::string uuidField;
    };
    // The tags follow each message's own numbering: the name is field 7, 2 or 1, and the uuid is
    // field 8, 3 or 8.
    const std::vector<Case> cases = {
        { zpm::TimingLane::default_instance(), "3a 01 ff", "42 01 ff" },
        { zpm::RhythmicStepGeneratorLane::default_instance(), "12 01 ff", "1a 01 ff" },
        { zpm::RhythmicStepGeneratorMasterControl::default_instance(), "0a 01 ff", "42 01 ff" },
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE (parses (c.prototype, c.nameField)) << c.prototype.GetTypeName();
        EXPECT_TRUE (parses (c.prototype, c.uuidField)) << c.prototype.GetTypeName();
    }
}

TEST (RhythmicStepGeneratorMessages, LaneOneofCasesUseTwoByteTags)
{
    zpm::RhythmicStepGeneratorLane lane;
    EXPECT_EQ (lane.lane_case(), zpm::RhythmicStepGeneratorLane::LANE_NOT_SET);
    EXPECT_EQ (static_cast<int> (lane.lane_case()), 0);

    // Field 50 gives 50 * 8 + 2 = 402, which no longer fits the seven bits of one varint byte: 92
    // 03.
    lane.mutable_zebrik();
    EXPECT_EQ (wireHex (lane), "92 03 00");
    // Choosing another member of the oneof clears the first one, so 92 03 is gone from the next
    // result.
    lane.mutable_fixed_mod_step_seq();
    EXPECT_EQ (wireHex (lane), "fa 03 00");

    zpm::RhythmicStepGeneratorLane parsed;
    ASSERT_TRUE (parsed.ParseFromString (fromHex ("9a 03 00")));
    EXPECT_EQ (static_cast<int> (parsed.lane_case()), 51);
    EXPECT_TRUE (parsed.has_tq9());
}

TEST (RhythmicStepGeneratorMessages, LaneOneofReplacesOrMergesByCase)
{
    // pitch (56) then shape (61) in one input: only shape is left.
    zpm::RhythmicStepGeneratorLane replaced;
    // The tag c2 03 is field 56 and ea 03 is field 61. Each body, 0a 00, is a single empty step.
    ASSERT_TRUE (replaced.ParseFromString (fromHex ("c2 03 02 0a 00 ea 03 02 0a 00")));
    EXPECT_EQ (replaced.lane_case(), zpm::RhythmicStepGeneratorLane::kShape);
    EXPECT_FALSE (replaced.has_pitch());
    EXPECT_EQ (replaced.shape().steps_size(), 1);

    // volume (59) twice: the steps of the second are appended to the first.
    zpm::RhythmicStepGeneratorLane merged;
    // The first body has two empty steps and the second has one. The same case occurring again is
    // merged, not replaced, which gives three.
    ASSERT_TRUE (merged.ParseFromString (fromHex ("da 03 04 0a 00 0a 00 da 03 02 0a 00")));
    EXPECT_EQ (merged.volume().steps_size(), 3);

    // Merging a vesk lane into a pitch lane switches to the source's case.
    zpm::RhythmicStepGeneratorLane destination;
    destination.mutable_pitch()->add_steps();
    zpm::RhythmicStepGeneratorLane source;
    source.mutable_vesk()->add_steps()->mutable_octave()->set_value (-2);
    // The cases differ, so the destination's pitch lane and its step are dropped before the vesk
    // lane is copied in.
    destination.MergeFrom (source);
    EXPECT_EQ (destination.lane_case(), zpm::RhythmicStepGeneratorLane::kVesk);
    ASSERT_EQ (destination.vesk().steps_size(), 1);
    EXPECT_EQ (destination.vesk().steps (0).octave().value(), -2);
}

TEST (RhythmicStepGeneratorMessages, GeneratorKeepsMoreLanesThanTheModelUses)
{
    zpm::RhythmicStepGenerator generator;
    // A repeated field has no upper limit in the schema, so a reader has to check the count
    // itself.
    for (int i = 0; i < 7; ++i)
        generator.add_value_lanes()->set_name ("lane " + std::to_string (i));
    zpm::RhythmicStepGenerator back;
    ASSERT_TRUE (back.ParseFromString (generator.SerializeAsString()));
    ASSERT_EQ (back.value_lanes_size(), 7);
    EXPECT_EQ (back.value_lanes (6).name(), "lane 6");
    // Comparing the bytes covers all seven lanes, not just the last one looked at above.
    EXPECT_EQ (back.SerializeAsString(), generator.SerializeAsString());
}
