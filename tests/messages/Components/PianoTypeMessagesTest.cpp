/*
 * Compares the descriptors of the current and the earlier piano layout with hand-written tables,
 * then shows what their bytes do. One helper builds the fields common to both, so the schema test
 * adds just what differs. The wire tests serialize one message and parse the bytes into another,
 * which proves that earlier bytes still parse as the current layout although the oscillator
 * contents change meaning. The tests share no state and can run in any order.
 */
#include "ComponentSchema.h"
#include "SubRate/Components/RvxPianoType/RvxPianoType.pb.h"

using namespace ComponentSchema;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

namespace
{
/** The fields the two layouts share; `osc` is the type of fields 4, 7 and 8. */
std::vector<FieldSpec> pianoFields (const std::string& osc)
{
    // Numbers 3 and 24 are absent because neither layout has them. A layout with more fields than
    // these must append them itself, as the schema test does with 30.
    return { repeated (1, "voice_modulator", "Modulator"),
             message (2, "amp_eg", "EG"),
             message (4, "osc", osc),
             message (5, "filter", "RVXFilter"),
             message (6, "amp", "VoiceAmp"),
             message (7, "resonance_osc", osc),
             message (8, "note_release_osc", osc),
             message (9, "mechanical_noise_osc", "PcmOsc"),
             message (10, "damper_noise_osc", "RvxDamperNoiseOsc"),
             message (11, "keybed_size", "IntParameter"),
             message (12, "resonance_repedal_scale_percent", "FloatParameter"),
             message (13, "resonance_attack_percent", "FloatParameter"),
             message (14, "resonance_release_percent", "FloatParameter"),
             message (15, "damper_resonance_trim_db", "FloatParameter"),
             message (16, "mechanical_noise_trim_db", "FloatParameter"),
             message (17, "note_release_trim_db", "FloatParameter"),
             message (18, "damper_down_noise_trim_db", "FloatParameter"),
             message (19, "damper_up_noise_trim_db", "FloatParameter"),
             repeated (20, "string_resonance_tone_level_percent", "FloatParameter"),
             message (21, "pan_output", "PanOutput"),
             message (22, "damper_resonance_trim_una_corda_db", "FloatParameter"),
             message (23, "note_release_trim_una_corda_db", "FloatParameter"),
             message (25, "last_note_with_damper", "IntParameter") };
}
} // namespace

TEST (PianoTypeMessages, Schema)
{
    const std::string file = "SubRate/Components/RvxPianoType/RvxPianoType.proto";
    expectFile (file,
                { "SubRate/Components/Modulator/Modulator.proto", "SubRate/Components/VoiceAmp/VoiceAmp.proto",
                  "SubRate/Components/Filter/RVXFilter/RVXFilter.proto", "SubRate/Components/Modulator/EG/EG.proto",
                  "SubRate/Components/PcmOsc/PcmOsc.proto", "SubRate/Components/RvxDamperNoiseOsc/RvxDamperNoiseOsc.proto",
                  "SubRate/Components/PanOutput/PanOutput.proto", "Bank/PCM/MultiSampleSet.proto", "Parameter/ParameterValue.proto" });
    EXPECT_EQ (topLevelNames (file, false), (std::vector<std::string> { "RvxPianoType", "RvxOsc", "RvxPianoType_old" }));

    // The current layout is the shared list with PcmOsc in the three oscillator fields plus field
    // 30. The earlier one has RvxOsc there and no field 30.
    auto current = pianoFields ("PcmOsc");
    current.push_back (message (30, "output_select", "IntParameter"));
    CorvaneTest::expectMessage ("ZubiProtocolMessage.RvxPianoType", current);
    CorvaneTest::expectMessage ("ZubiProtocolMessage.RvxPianoType_old", pianoFields ("RvxOsc"));
    CorvaneTest::expectMessage ("ZubiProtocolMessage.RvxOsc",
                                { message (1, "pcm_osc", "PcmOsc"), message (2, "una_corda_multi_sample_set", "MultiSampleSet") });

    expectCurrentVersionOnly ("ZubiProtocolMessage.RvxPianoType");
    CorvaneTest::expectEnum ("ZubiProtocolMessage.RvxPianoType.KeybedSize",
                             { { "KEYBED_SIZE_88", 0 }, { "KEYBED_SIZE_92", 1 }, { "KEYBED_SIZE_97", 2 } });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.RvxPianoType.OutputSelect",
                             { { "STEREO", 0 }, { "LEFT", 1 }, { "RIGHT", 2 }, { "L_PLUS_R", 3 } });
    // These are the first numbers past each enum's end: KeybedSize stops at 2 and OutputSelect at
    // 3.
    EXPECT_FALSE (zpm::RvxPianoType::KeybedSize_IsValid (3));
    EXPECT_FALSE (zpm::RvxPianoType::OutputSelect_IsValid (4));
}

TEST (PianoTypeMessages, EarlierLayoutIsNotWireCompatibleInTheOscillators)
{
    // An earlier-layout oscillator read with the current layout: its PCM oscillator lands where
    // the multisample set is expected and its una corda set where the frequency offset is.
    zpm::RvxPianoType_old old;
    // "Main" makes the set 0a 04 4d 61 69 6e, six bytes. PcmOsc wraps it as 0a 06 and those bytes,
    // and RvxOsc wraps that again as 0a 08. Read as a PcmOsc, the outer layer is taken for the set
    // and the six inner bytes for its name.
    old.mutable_osc()->mutable_pcm_osc()->mutable_multi_sample_set()->set_name ("Main");
    old.mutable_osc()->mutable_una_corda_multi_sample_set()->set_name ("UC");
    old.mutable_mechanical_noise_osc()->mutable_multi_sample_set()->set_name ("Noise");

    zpm::RvxPianoType current;
    ASSERT_TRUE (current.ParseFromString (old.SerializeAsString()));
    // The PCM oscillator's own field 1 (its set) reads as the name of the set.
    EXPECT_EQ (current.osc().multi_sample_set().name(), old.osc().pcm_osc().multi_sample_set().SerializeAsString());
    // Only presence is tested here, because the bytes under field 2 were written as a set and not
    // as a frequency.
    EXPECT_TRUE (current.osc().has_frequency_offset_hz());
    EXPECT_FALSE (current.osc().has_alternate_multi_sample_set());
    // Field 9 is a plain oscillator in both layouts.
    EXPECT_EQ (current.mechanical_noise_osc().multi_sample_set().name(), "Noise");
}

TEST (PianoTypeMessages, StringResonanceLevelsKeepTheirCountAndOrder)
{
    zpm::RvxPianoType piano;
    // The first element has the value 0. It still counts, since a repeated sub-message is written
    // even when its body is empty.
    for (int i = 0; i < 20; ++i)
        piano.add_string_resonance_tone_level_percent()->set_value (static_cast<float> (i));
    zpm::RvxPianoType back;
    ASSERT_TRUE (back.ParseFromString (piano.SerializeAsString()));
    // The size must be asserted first, because index 19 exists only if all 20 elements came back.
    ASSERT_EQ (back.string_resonance_tone_level_percent_size(), 20);
    EXPECT_EQ (back.string_resonance_tone_level_percent (19).value(), 19.0f);

    zpm::RvxPianoType selected;
    selected.mutable_output_select()->set_value (zpm::RvxPianoType::L_PLUS_R);
    // Field 30 with wire type 2 gives 30 * 8 + 2 = 242, the varint f2 01. The body has two bytes:
    // 08 is field 1 and 06 is the zigzag form of 3.
    EXPECT_EQ (wireHex (selected), "f2 01 02 08 06");
}
