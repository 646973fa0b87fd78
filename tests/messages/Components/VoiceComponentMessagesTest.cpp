/*
 * Pins the messages of the voice components and the parts shared by effects: pitch, portamento,
 * amplifier, pan, oscillators, filter and the common effect header. The first three tests compare
 * schemas with expected lists, mostly through the CorvaneTest helpers. The last two work on raw
 * bytes and rely on protobuf keeping fields a message does not declare, so that data passes
 * through a narrower message without loss.
 */
#include "ComponentSchema.h"
#include "Storage/Pan.pb.h"
#include "SubRate/Components/Filter/RVXFilter/RVXFilter.pb.h"
#include "SubRate/Components/PanOutput/PanOutput.pb.h"
#include "SubRate/Components/PcmOsc/PcmOsc.pb.h"
#include "SubRate/Components/PitchMod/Pitch.pb.h"
#include "SubRate/Components/PitchMod/Portamento.pb.h"
#include "SubRate/Components/RvxDamperNoiseOsc/RvxDamperNoiseOsc.pb.h"
#include "SubRate/Components/VoiceAmp/VoiceAmp.pb.h"
#include "SubRate/Fx/EffectCommon.pb.h"
#include "SubRate/Fx/EffectSkeleton.pb.h"
#include "SubRate/Modulation/BuiltInModulation.pb.h"

using namespace ComponentSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

TEST (VoiceComponentMessages, EffectCommonSkeletonAndBuiltInModulationSchemas)
{
    expectFile ("SubRate/Fx/EffectCommon.proto", { "Parameter/ParameterValue.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.EffectCommon",
                                { message (1, "enable", "BoolParameter"),
                                  message (2, "wet_dry_signed_percent", "FloatParameter"),
                                  scalar (10, "deprecated", Type::TYPE_BOOL) });
    // Field 10 is still part of the schema and is checked for its deprecated mark as well as its
    // type. The skeleton test further down writes it to the wire.
    CorvaneTest::expectDeprecatedFields ("ZubiProtocolMessage.EffectCommon", { "deprecated" });

    expectFile ("SubRate/Fx/EffectSkeleton.proto", { "SubRate/Fx/EffectCommon.proto" });
    // The skeleton declares field 1 alone. Whatever else an effect stores under other numbers
    // reaches it as unknown fields.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.EffectSkeleton", { message (1, "common", "EffectCommon") });

    expectFile ("SubRate/Modulation/BuiltInModulation.proto", { "SubRate/Modulation/Modulation.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.BuiltInModulation",
                                { message (1, "modulation", "Modulation"), message (2, "intensity_modulation", "ModulationList") });

    // None of these three may gain a nested enum, a Version included. The name is streamed so that
    // a failure tells which message it was.
    for (const char* name : { "EffectCommon", "EffectSkeleton", "BuiltInModulation" })
        EXPECT_EQ (CorvaneTest::findMessage (std::string ("ZubiProtocolMessage.") + name)->enum_type_count(), 0) << name;
}

TEST (VoiceComponentMessages, PitchPortamentoVoiceAmpAndPanSchemas)
{
    expectFile ("SubRate/Components/PitchMod/Pitch.proto",
                { "Parameter/ParameterValue.proto", "SubRate/Modulation/BuiltInModulation.proto",
                  "SubRate/Components/PitchMod/Portamento.proto" });
    // Both tune modulations use the BuiltInModulation checked in the test above, and portamento is
    // embedded as a whole message under number 9.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Pitch",
                                { message (1, "transpose_octaves", "IntParameter"),
                                  message (2, "transpose_semitones", "IntParameter"),
                                  message (3, "tune_cents", "FloatParameter"),
                                  message (4, "slope", "FloatParameter"),
                                  message (5, "tune_lfo_modulation", "BuiltInModulation"),
                                  message (6, "tune_eg_modulation", "BuiltInModulation"),
                                  message (7, "pitch_bend_range_up", "IntParameter"),
                                  message (8, "pitch_bend_range_down", "IntParameter"),
                                  message (9, "portamento", "Portamento") });

    expectFile ("SubRate/Components/PitchMod/Portamento.proto", { "Parameter/ParameterValue.proto" });
    // Numbers 4 and 6 do not occur in this list. The type field is an IntParameter, not an enum
    // field, so the Type enum below only gives names to the integers and does not restrict what
    // the field can hold.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Portamento",
                                { message (1, "enable", "BoolParameter"),
                                  message (2, "fingered", "BoolParameter"),
                                  message (3, "type", "IntParameter"),
                                  message (5, "time_secs", "FloatParameter"),
                                  message (7, "key_gated", "BoolParameter") });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.Portamento.Type",
                             { { "TYPE_CONSTANT_RATE", 0 },
                               { "TYPE_CONSTANT_TIME", 1 },
                               { "TYPE_VINTAGE_OTA", 2 },
                               { "TYPE_VINTAGE_PLENN", 3 },
                               { "TYPE_VINTAGE_EXPONENTIAL", 4 },
                               { "TYPE_VINTAGE_OSTRANE", 5 } });

    expectFile ("SubRate/Components/VoiceAmp/VoiceAmp.proto",
                { "Parameter/ParameterValue.proto", "SubRate/Modulation/BuiltInModulation.proto" });
    // As with the portamento type, gain_curve is an IntParameter whose codes are named by the
    // separate GainCurve enum.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.VoiceAmp",
                                { message (1, "level_percent", "FloatParameter"),
                                  message (2, "velocity_intensity_percent", "FloatParameter"),
                                  message (3, "level_key_track_modulation", "BuiltInModulation"),
                                  message (4, "level_lfo_modulation", "BuiltInModulation"),
                                  message (5, "gain_curve", "IntParameter") });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.VoiceAmp.GainCurve",
                             { { "GAIN_CURVE_LINEAR", 0 },
                               { "GAIN_CURVE_VANTREL", 10 },
                               { "GAIN_CURVE_PLENN", 11 },
                               { "GAIN_CURVE_OSTRANE", 12 },
                               { "GAIN_CURVE_BRELLAN", 13 },
                               { "GAIN_CURVE_DASK", 14 } });
    // Checks the gap as well as the names: 1 to 9 must be invalid, and so must -1 and 15 just
    // outside the ends. A new curve numbered 15 would need both the list above and this condition
    // changed.
    for (int n = -1; n <= 15; ++n)
        EXPECT_EQ (zpm::VoiceAmp::GainCurve_IsValid (n), n == 0 || (n >= 10 && n <= 14)) << n;

    expectFile ("Storage/Pan.proto", { "Parameter/ParameterValue.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Pan",
                                { message (1, "random", "BoolParameter"), message (2, "pan_signed_percent", "FloatParameter") });
}

TEST (VoiceComponentMessages, OscillatorFilterAndOutputSchemas)
{
    expectFile ("SubRate/Components/PcmOsc/PcmOsc.proto", { "Parameter/ParameterValue.proto", "Bank/PCM/MultiSampleSet.proto" });
    // Both sample sets are embedded in full rather than referenced by id. The rules of a set
    // therefore carry over: a zone or set name that is not valid UTF-8 fails the parse of the
    // whole oscillator message.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.PcmOsc",
                                { message (1, "multi_sample_set", "MultiSampleSet"),
                                  message (2, "frequency_offset_hz", "FloatParameter"),
                                  message (3, "use_alternate_offset", "BoolParameter"),
                                  message (4, "alternate_multi_sample_set", "MultiSampleSet") });

    expectFile ("SubRate/Components/PanOutput/PanOutput.proto",
                { "Parameter/Descriptors/Gain.proto", "Parameter/ParameterValue.proto", "Storage/Pan.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.PanOutput",
                                { message (1, "pan", "Pan"),
                                  message (2, "level_db", "FloatParameter"),
                                  message (3, "mute", "BoolParameter"),
                                  message (4, "solo", "BoolParameter") });

    expectFile ("SubRate/Components/RvxDamperNoiseOsc/RvxDamperNoiseOsc.proto", { "Bank/PCM/MultiSampleSet.proto" });
    // The on and off sets are separate fields outside any oneof, so both can be present at once.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.RvxDamperNoiseOsc",
                                { message (1, "multi_sample_set_on", "MultiSampleSet"),
                                  message (2, "multi_sample_set_off", "MultiSampleSet") });

    expectFile ("SubRate/Components/Filter/RVXFilter/RVXFilter.proto", { "Parameter/ParameterValue.proto" });
    // The cutoff is field 2 and number 1 is not declared, which the last test uses to feed this
    // message an unknown field.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.RVXFilter", { message (2, "filter_cutoff_percent", "FloatParameter") });
}

TEST (VoiceComponentMessages, SkeletonReadsTheCommonPartOfAnyAlgorithm)
{
    // An algorithm's data: field 1 common { enable true, wet/dry 25.0 }, then its own fields 2 and 7.
    const std::string data = fromHex ("0a 0b 0a 02 08 01 12 05 0d 00 00 c8 41 10 05 3a 01 41");
    zpm::EffectSkeleton skeleton;
    // 0a 0b wraps 11 bytes of common data: 4 for enable and 7 for the wet/dry float. The skeleton
    // does not know 10 05 (field 2, value 5) or 3a 01 41 (field 7, one byte). Unknown fields are
    // written after the known ones, so the output equals the input because common comes first.
    ASSERT_TRUE (skeleton.ParseFromString (data));
    EXPECT_TRUE (skeleton.common().enable().value());
    EXPECT_EQ (skeleton.common().wet_dry_signed_percent().value(), 25.0f);
    // The algorithm's own fields survive as unknown fields.
    EXPECT_EQ (skeleton.SerializeAsString(), data);

    zpm::EffectCommon common;
    // The field is found by its name and set through reflection, without using its generated
    // setter, which would draw a deprecation warning. Tag 50 is 10 * 8 + 0, a varint in field 10.
    common.GetReflection()->SetBool (&common, zpm::EffectCommon::descriptor()->FindFieldByName ("deprecated"), true);
    EXPECT_EQ (wireHex (common), "50 01");
}

// Each byte string is parsed into the empty message given and must survive being written again. In
// the first, 4a is field 9 with 4 bytes, which hold the enable parameter set to true.
TEST (VoiceComponentMessages, FieldsWithoutReaderSurvive)
{
    // Pitch field 9 (portamento with enable on), VoiceAmp gain_curve 12, PanOutput with a random
    // pan, and RVXFilter's unused number 1 after its cutoff.
    expectRoundTrip (zpm::Pitch(), "0a 02 08 02 4a 04 0a 02 08 01");
    // 2a is field 5. The stored varint 18 is 24, which stands for curve 12 under zigzag coding,
    // where a positive n is written as 2 * n.
    expectRoundTrip (zpm::VoiceAmp(), "2a 02 08 18");
    // The pan takes 11 bytes: random set to true, then the float -37.0. Level, mute and solo are
    // absent and must stay absent.
    expectRoundTrip (zpm::PanOutput(), "0a 0b 0a 02 08 01 12 05 0d 00 00 14 c2");
    // The cutoff, 37.0, has to come before field 1 here. Field 1 is unknown to this message and is
    // written after the known fields, so with the two swapped the bytes would come back in a
    // different order.
    expectRoundTrip (zpm::RVXFilter(), "12 05 0d 00 00 14 42 0a 02 08 01");
}
