/*
 * Pins the Scale and VoiceVariationSettings messages, first as schemas and then as wire bytes. The
 * Scale tests centre on its three tuning kinds, which share one oneof, and on the packed float
 * lists inside them.
 */
#include "Bank/Scale.pb.h"
#include "Bank/VoiceVariationSettings.pb.h"
#include "ComponentSchema.h"

using namespace ComponentSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

TEST (ScaleMessages, Schema)
{
    expectFile ("Bank/Scale.proto", {});
    expectCurrentVersionOnly ("ZubiProtocolMessage.Scale");
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Scale",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  message (2, "octave", "Scale.Octave", "scale_type"),
                                  message (3, "octave_with_key_offsets", "Scale.OctaveWithKeyOffsets", "scale_type"),
                                  message (4, "arbitrary", "Scale.Arbitrary", "scale_type") });
    // One spec serves all three tuning kinds, so pitch_offset has to stay the same field 1 float
    // list in each of them.
    const FieldSpec pitchOffsets { 1, "pitch_offset", Type::TYPE_FLOAT, "", true, "", true };
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Scale.Octave", { pitchOffsets });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Scale.OctaveWithKeyOffsets",
                                { pitchOffsets, { 2, "key_offset", Type::TYPE_FLOAT, "", true, "", true } });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Scale.Arbitrary", { pitchOffsets });
}

TEST (ScaleMessages, OffsetsArePackedAndReadEitherWay)
{
    zpm::Scale scale;
    scale.mutable_octave()->add_pitch_offset (0.0f);
    scale.mutable_octave()->add_pitch_offset (1.0f);
    // 12 0a is the octave with 10 bytes, and 0a 08 is one packed run holding two 4-byte floats.
    // The leading 0.0 is written too, because list elements are not dropped for being zero.
    EXPECT_EQ (wireHex (scale), "12 0a 0a 08 00 00 00 00 00 00 80 3f");

    // The same offsets unpacked, as another writer may send them.
    zpm::Scale unpacked;
    // Here each float carries its own tag, 0d, giving 2 * 5 = 10 bytes. Parsing accepts both
    // forms, while serializing again yields the packed one.
    ASSERT_TRUE (unpacked.ParseFromString (fromHex ("12 0a 0d 00 00 00 00 0d 00 00 80 3f")));
    ASSERT_EQ (unpacked.octave().pitch_offset_size(), 2);
    EXPECT_EQ (unpacked.octave().pitch_offset (1), 1.0f);
    EXPECT_EQ (unpacked.SerializeAsString(), scale.SerializeAsString());
}

TEST (ScaleMessages, TuningKindIsTheOneofCase)
{
    zpm::Scale scale;
    EXPECT_EQ (scale.scale_type_case(), zpm::Scale::SCALE_TYPE_NOT_SET);
    for (int i = 0; i < 128; ++i)
        scale.mutable_arbitrary()->add_pitch_offset (0.5f);
    // Touching another oneof member discards the whole arbitrary tuning, all 128 offsets included.
    scale.mutable_octave_with_key_offsets()->add_key_offset (0.25f);
    EXPECT_EQ (static_cast<int> (scale.scale_type_case()), 3);
    EXPECT_FALSE (scale.has_arbitrary());

    // Switching from arbitrary to octave on the wire leaves the octave tuning only.
    zpm::Scale parsed;
    // Field 4 arrives first with one offset of 0.5, then field 2 with length 0. The last member on
    // the wire wins, even when it is empty.
    ASSERT_TRUE (parsed.ParseFromString (fromHex ("22 06 0a 04 00 00 00 3f 12 00")));
    EXPECT_EQ (static_cast<int> (parsed.scale_type_case()), 2);

    EXPECT_FALSE (parses (zpm::Scale(), "0a 01 ff"));
    EXPECT_TRUE (zpm::Scale_Version_IsValid (0));
    EXPECT_FALSE (zpm::Scale_Version_IsValid (1));
}

TEST (VoiceVariationMessages, SchemaAndWire)
{
    expectFile ("Bank/VoiceVariationSettings.proto", { "Parameter/ParameterValue.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.VoiceVariationSettings",
                                { message (1, "master_percent", "FloatParameter"),
                                  message (2, "portamento_percent", "FloatParameter"),
                                  message (3, "envelope_percent", "FloatParameter"),
                                  message (4, "filter_percent", "FloatParameter"),
                                  message (5, "oscillator_percent", "FloatParameter"),
                                  message (6, "pitch_percent", "FloatParameter"),
                                  message (7, "lfo_percent", "FloatParameter") });
    // Unlike Scale, this message has no nested enum, and so no Version.
    EXPECT_EQ (CorvaneTest::findMessage ("ZubiProtocolMessage.VoiceVariationSettings")->enum_type_count(), 0);

    // "Master" 50 %: field 1 holding the float 50.0.
    zpm::VoiceVariationSettings settings;
    settings.mutable_master_percent()->set_value (50.0f);
    // Tag 0d is field 1 as a 32-bit value inside the parameter, stored low byte first. The six
    // percentages left unset add no bytes.
    EXPECT_EQ (wireHex (settings), "0a 05 0d 00 00 48 42");
}
