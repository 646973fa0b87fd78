/*
 * Pins down the ModulationSource message from three sides: its generated descriptor, the numbers
 * its Type enum accepts, and its bytes on the wire. One table of enum names and numbers feeds both
 * the descriptor check and the validity sweep, so a new enum member has to be entered there to
 * satisfy both. The wire test then shows that the type field isn't limited to that table.
 */
#include "ModulationSchema.h"
#include "SubRate/Modulation/ModulationSource.pb.h"

#include <set>

using namespace ModulationSchema;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

namespace
{
// A block appears only as its two ends: PERFORMANCE_MODULATOR runs from 1000 to 9999 but just
// those two numbers are members, so 1005 isn't listed. A BIPOLAR_CC number is the UNIPOLAR_CC
// number plus 127, as in 1 + 127 = 128 and 119 + 127 = 246.
const std::vector<std::pair<std::string, int>> sourceTypes {
    { "OFF", 0 },
    { "UNIPOLAR_CC1", 1 },
    { "UNIPOLAR_CC119", 119 },
    { "BIPOLAR_CC1", 128 },
    { "BIPOLAR_CC119", 246 },
    { "PITCH_BEND", 258 },
    { "AFTERTOUCH", 259 },
    { "POLY_AFTERTOUCH", 260 },
    { "GATE", 261 },
    { "GATE_PLUS_DAMPER", 262 },
    { "NOTE_ON_TRIGGER", 263 },
    { "NOTE_ON_TRIGGER_PLUS_DAMPER", 264 },
    { "TEMPO", 265 },
    { "NOTE_NUMBER", 266 },
    { "VELOCITY", 267 },
    { "VELOCITY_EXP", 268 },
    { "RELEASE_VELOCITY", 269 },
    { "POLY_LEGATO", 270 },
    { "PITCH_BEND_PLUS", 271 },
    { "PITCH_BEND_MINUS", 272 },
    { "RANDOM_1_UNIPOLAR", 273 },
    { "RANDOM_2_UNIPOLAR", 274 },
    { "RANDOM_3_BIPOLAR", 275 },
    { "RANDOM_4_BIPOLAR", 276 },
    { "CONSTANT_MAX", 277 },
    { "PERFORMANCE_NOTE_COUNT", 300 },
    { "PERFORMANCE_VOICE_COUNT", 301 },
    { "CHANNEL_NOTE_COUNT", 310 },
    { "CHANNEL_VOICE_COUNT", 311 },
    { "PATCH_VOICE_COUNT", 312 },
    { "PERFORMANCE_VECTOR_EG", 313 },
    { "PERFORMANCE_ORRERY_PHYSICS", 314 },
    { "PERFORMANCE_ORRERY_PHYSICS_UNIPOLAR_OUTPUTS", 315 },
    { "PERFORMANCE_MACRO_ASSIGNABLE_FIRST", 400 },
    { "PERFORMANCE_MACRO_ASSIGNABLE_LAST", 499 },
    { "PROGRAM_MACRO_ATTACK_TIME", 500 },
    { "PROGRAM_MACRO_DECAY_TIME", 501 },
    { "PROGRAM_MACRO_SUSTAIN_LEVEL", 502 },
    { "PROGRAM_MACRO_RELEASE_TIME", 503 },
    { "PROGRAM_MACRO_FILTER_FREQUENCY", 504 },
    { "PROGRAM_MACRO_FILTER_RESONANCE", 505 },
    { "PROGRAM_MACRO_PITCH_LFO_AMOUNT", 506 },
    { "PROGRAM_MACRO_PITCH_LFO_FREQUENCY", 507 },
    { "PROGRAM_MACRO_ASSIGNABLE_FIRST", 600 },
    { "PROGRAM_MACRO_ASSIGNABLE_LAST", 699 },
    { "PROGRAM_SEQUENCER_START_TRIGGER", 700 },
    { "PERFORMANCE_MODULATOR_FIRST", 1000 },
    { "PERFORMANCE_MODULATOR_LAST", 9999 },
    { "PROGRAM_MODULATOR_FIRST", 10000 },
    { "PROGRAM_MODULATOR_LAST", 14999 },
    { "PROGRAM_STEP_SEQ_LANE_FIRST", 15000 },
    { "PROGRAM_STEP_SEQ_LANE_LAST", 19999 },
    { "PATCH_VOICE_MODULATOR_FIRST", 20000 },
    { "PATCH_VOICE_MODULATOR_LAST", 29999 },
    { "PATCH_COMMON_MODULATOR_FIRST", 30000 },
    { "PATCH_COMMON_MODULATOR_LAST", 39999 },
    { "VOICE_MODEL_FIRST", 40000 },
    { "VOICE_MODEL_LAST", 49999 },
};
} // namespace

TEST (ModulationSourceMessage, Schema)
{
    expectFile ("SubRate/Modulation/ModulationSource.proto", {});
    EXPECT_EQ (topLevelTypes ("SubRate/Modulation/ModulationSource.proto"),
               std::vector<std::string> { "ZubiProtocolMessage.ModulationSource" });
    // `type` is a plain int32 so that block numbers which are no enum member survive.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ModulationSource",
                                { scalar (1, "type", Type::TYPE_INT32), scalar (2, "output_index", Type::TYPE_INT32) });
    // Checks the table's own size first, so that a row lost from it is noticed.
    ASSERT_EQ (sourceTypes.size(), 58u);
    CorvaneTest::expectEnum ("ZubiProtocolMessage.ModulationSource.Type", sourceTypes);
}

TEST (ModulationSourceMessage, ValidityTestAcceptsOnlyTheDeclaredNumbers)
{
    std::set<int> declared;
    for (const auto& [name, number] : sourceTypes)
        declared.insert (number);
    // The sweep starts below zero and ends six past the last member, 49999, so both outer edges
    // and the gaps between members are tested. ASSERT stops at the first wrong number instead of
    // reporting thousands.
    for (int n = -5; n <= 50005; ++n)
        ASSERT_EQ (zpm::ModulationSource_Type_IsValid (n), declared.count (n) == 1) << n;
}

TEST (ModulationSourceMessage, WireForms)
{
    zpm::ModulationSource source;
    EXPECT_EQ (wireHex (source), "") << "no source is no bytes at all";

    // Output 2 of performance modulator 5: not an enum member, yet kept exactly.
    source.set_type (1005);
    source.set_output_index (2);
    // 1005 is 7 * 128 + 109, so its varint is ed (109 with the continuation bit) and then 07; 10
    // is the tag of field 2.
    EXPECT_EQ (wireHex (source), "08 ed 07 10 02");
    zpm::ModulationSource parsed;
    ASSERT_TRUE (parsed.ParseFromString (source.SerializeAsString()));
    EXPECT_EQ (parsed.type(), 1005);
    EXPECT_EQ (parsed.output_index(), 2);

    source.set_type (-3);
    source.set_output_index (0);
    // A negative int32 is sign-extended to 64 bits, hence ten varint bytes after the tag. The
    // output index, back at its default of 0, is left out.
    EXPECT_EQ (wireHex (source), "08 fd ff ff ff ff ff ff ff ff 01");
    ASSERT_TRUE (parsed.ParseFromString (source.SerializeAsString()));
    EXPECT_EQ (parsed.type(), -3);
}
