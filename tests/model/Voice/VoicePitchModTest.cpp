/*
 * Exercises the pitch calculation of a four-lane voice vector, from key and slope through tune,
 * bend, spread and the built-in LFO and EG modulations to the clamped result. A VoicePitchState
 * carries the per-lane values between calls: startVoice fills a lane, keyChanged collects legato
 * changes in it, and updatePitch turns them into a new pitch for the lanes in a bit mask.
 * Modulation sources are replaced by a test source whose output is the shared
 * ComponentSourceValues, so tests that set it clear it again. Tests that point a vector at a local
 * patch also detach it before the patch goes out of scope.
 */
#include "AllocationCounter.h"
#include "TestProduct.h"
#include "TestVoiceModel.h"
#include "VoiceComponentFixture.h"

#include "Modulation/DynamicModulator.h"
#include "Modulation/LFO/LFO.h"
#include "Performance/VoiceVariationSettings.h"
#include "Voice/Piano/RvxPianoType.h"
#include "Voice/PitchMod/SpreadCurves.h"
#include "Voice/PitchMod/VoicePitchMod.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
namespace zpm = ZubiProtocolMessage;
constexpr float tolerance = 1.0e-4f;
constexpr Float4 zero {};

Float4 every (float value) { return { value, value, value, value }; }

/** A pitch with bend and built-ins below an owner with a test source. */
struct PitchFixture
{
    PitchFixture() { owner.addChild (&pitch); }
    // The pitch is a member declared after the owner and so is destroyed first; the owner has to
    // let go of it while both still exist.
    ~PitchFixture() { owner.removeChildrenInternal (0, owner.getNumChildren(), false); }

    ComponentOwner owner;
    // 138 is the upper pitch limit in semitones. The flag enables bend and creates the tune LFO
    // and EG modulations, which are null without it.
    VoicePitchMod pitch { "Pitch", &owner.context, 138.0f, true };
    ComponentVoices voices;
    VoicePitchState state;
};
} // namespace

TEST (PitchModBaseTest, OctaveTransposeAndTuneGiveSemitonesHeldBetweenTheLimits)
{
    PitchModBase pitch ("Pitch");
    setInt (pitch.getOctave(), 2);
    setInt (pitch.getTranspose(), 12);
    setInt (pitch.getTune(), 1200);
    VoicePitchState state;

    // 2 octaves x 12 + 12 = 36 semitones; tune is not part of this figure.
    EXPECT_EQ (pitch.octaveAndTransposeSemitones (nullptr)[0], 36);
    // The tune of 1200 cents adds 12 semitones to the 36.
    EXPECT_NEAR (pitch.basePitch (nullptr, state)[0], 48.0f, tolerance);

    struct Case
    {
        float input;
        float expected;
    };
    // The offset of 48 is added first and the sum is then held between -59 and 138: 100 + 48 = 148
    // gives 138, and -200 + 48 = -152 gives -59. The inputs 89 and -106 land one semitone inside
    // each limit and pass unchanged.
    for (const auto& [input, expected] : { Case { 0.0f, 48.0f }, Case { 89.0f, 137.0f }, Case { 100.0f, 138.0f }, Case { -106.0f, -58.0f },
                                           Case { -200.0f, -59.0f } })
        EXPECT_NEAR (pitch.computePitch (nullptr, state, every (input))[2], expected, tolerance) << input;
}

TEST (PitchModBaseTest, StoresReadsAndResetsTheThreeParameters)
{
    PitchModBase pitch ("Pitch");
    setInt (pitch.getOctave(), -1);
    setInt (pitch.getTranspose(), 7);
    setInt (pitch.getTune(), -250);
    zpm::Pitch message;
    pitch.writeToMessage (message);

    PitchModBase copy ("Pitch");
    copy.readFromMessage (message);
    EXPECT_EQ (copy.getOctave().getStoredInt(), -1);
    EXPECT_EQ (copy.getTranspose().getStoredInt(), 7);
    EXPECT_EQ (copy.getTune().getStoredInt(), -250);

    // Reading an empty message overwrites the stored 7 instead of leaving it, so loading does not
    // merge with earlier settings.
    copy.readFromMessage (zpm::Pitch());
    EXPECT_EQ (copy.getTranspose().getStoredInt(), 0) << "a missing field reads as its empty default";

    pitch.resetPitchDefaults();
    EXPECT_EQ (pitch.getOctave().getStoredInt(), 0);
    EXPECT_EQ (pitch.getTune().getStoredInt(), 0);
}

TEST (PitchModBaseTest, VariationTableIsFixedAndInRange)
{
    PitchModBase pitch ("Pitch");
    VoicePitchState a, b;
    // Two separate states given the same arguments must get the same variation, which rules out a
    // random draw or a counter kept between calls.
    pitch.setVariationValue (1, a, 1);
    pitch.setVariationValue (1, b, 1);
    EXPECT_EQ (a.variation[1], b.variation[1]);
    EXPECT_FLOAT_EQ (PitchModBase::variationTableValue (0), 0.35329f);
    EXPECT_FLOAT_EQ (PitchModBase::variationTableValue (1), 0.24056f);
    EXPECT_FLOAT_EQ (PitchModBase::variationTableValue (255), -0.36997f);
    for (int i = 0; i < 256; ++i)
    {
        // The index is a byte, so this loop covers the whole table.
        const auto value = PitchModBase::variationTableValue (static_cast<std::uint8_t> (i));
        EXPECT_GE (value, -0.9952f);
        EXPECT_LE (value, 0.8538f);
    }
}

TEST (VoicePitchModTest, SlopePivotsAtKey60)
{
    PitchFixture f;
    struct Case
    {
        std::int32_t slope;
        float key;
        float expected;
    };
    // The result is 60 + (key - 60) x slope / 100. Slope 200 at key 48 gives 60 - 24 = 36, slope 0
    // puts all keys at 60, and slope -100 mirrors 61 to 59.
    for (const auto& [slope, key, expected] : { Case { 100, 72.0f, 72.0f }, Case { 100, 30.0f, 30.0f }, Case { 0, 72.0f, 60.0f },
                                                Case { 0, 10.0f, 60.0f }, Case { 200, 72.0f, 84.0f }, Case { 200, 48.0f, 36.0f },
                                                Case { -100, 61.0f, 59.0f } })
    {
        setInt (f.pitch.getSlope(), slope);
        EXPECT_NEAR (f.pitch.keyPitch (&f.voices, 0, key, f.state), expected, tolerance) << slope << " " << key;
        // The offset is the same calculation expressed relative to the key, so adding it to the
        // key gives keyPitch.
        EXPECT_NEAR (f.pitch.slopeOffset (&f.voices, 0, key), expected - key, tolerance);
    }
}

TEST (VoicePitchModTest, BendFollowsItsTwoRanges)
{
    PitchFixture f;
    struct Case
    {
        float bend;
        std::int32_t up, down;
        float expected;
    };
    // A positive bend is scaled by the up range, a negative one by its size times the down range.
    // The down range carries its own sign: -1 with -24 lowers by 24, while -1 with 5 raises by 5.
    for (const auto& [bend, up, down, expected] : { Case { 1.0f, 2, -2, 2.0f }, Case { -1.0f, 2, -2, -2.0f }, Case { 0.5f, 12, -2, 6.0f },
                                                    Case { -1.0f, 2, -24, -24.0f }, Case { -1.0f, 2, 5, 5.0f } })
    {
        setInt (f.pitch.getBendRangeUp(), up);
        setInt (f.pitch.getBendRangeDown(), down);
        f.state.pitchBend = bend;
        EXPECT_NEAR (f.pitch.computePitch (&f.voices, f.state, every (60.0f))[3], 60.0f + expected, tolerance) << bend;
    }
}

TEST (VoicePitchModTest, StartVoiceKeyChangeAndTransposedKey)
{
    PitchFixture f;
    setInt (f.pitch.getOctave(), 1);
    setInt (f.pitch.getTranspose(), -3);
    setInt (f.pitch.getTune(), 50);
    CorvaneTest::TestProduct product;
    // The product is not passed to the pitch, yet its master tune of 25 cents has to show up in
    // the result, so it must exist before startVoice.
    product.setMasterTuneCents (25);
    f.pitch.startVoice (&f.voices, 1, 64.0f, 0, f.state);
    EXPECT_NEAR (f.state.keyPitch[1], 64.0f, tolerance);
    // 64 + 12 - 3 = 73; the transposed key takes in octave and transpose but neither of the tunes.
    EXPECT_NEAR (f.state.transposedKey[1], 73.0f, tolerance);
    // Key 64, 9 semitones of octave and transpose, 50 cents of tune and 25 cents of master tune
    // make 73.75.
    EXPECT_NEAR (f.state.pitch[1], 64.0f + 9.0f + 0.5f + 0.25f, tolerance);
    EXPECT_NEAR (f.state.pitch[0], 69.0f, tolerance) << "other lanes untouched";

    // Legato to 67 with the other key 60: the change waits in the accumulated change until the next update.
    f.pitch.keyChanged (&f.voices, 1, 67.0f, 60.0f, f.state);
    // The change is measured from the lane's previous key pitch: 67 - 64 = 3.
    EXPECT_NEAR (f.state.keyChange[1], 3.0f, tolerance);
    EXPECT_NEAR (f.state.accumulatedChange[1], 3.0f, tolerance);
    // The distance runs from the new key to the other key: 60 - 67 = -7.
    EXPECT_NEAR (f.state.keyDistance[1], -7.0f, tolerance);
    f.pitch.keyChanged (&f.voices, 1, 62.0f, 60.0f, f.state);
    // The second change is 62 - 67 = -5, and 3 - 5 = -2. Summing keeps the net movement from 64 to
    // 62 although no update came in between.
    EXPECT_NEAR (f.state.accumulatedChange[1], -2.0f, tolerance);
    // Bit n of the mask stands for lane n, so 0b0010 updates lane 1.
    f.pitch.updatePitch (&f.voices, f.state, 0b0010);
    EXPECT_NEAR (f.state.pitch[1], 62.0f + 9.75f, tolerance);
    EXPECT_NEAR (f.state.pitchSlope[1], -2.0f, tolerance) << "the depth carries the accumulated change once";
    // Cleared by the update that used it; otherwise the next update would apply the same key
    // change again.
    EXPECT_EQ (f.state.accumulatedChange[1], 0.0f);

    f.state.stepOffset[1] = 5.0f;
    f.pitch.addStepOffset (&f.voices, f.state, 0b0001);
    EXPECT_NEAR (f.state.pitch[1], 62.0f + 9.75f, tolerance) << "masked out";
    // The step offset is added on top of the pitch already in the state, without recomputing it:
    // 9.75 + 5 = 14.75 above the key.
    f.pitch.addStepOffset (&f.voices, f.state, 0b0010);
    EXPECT_NEAR (f.state.pitch[1], 62.0f + 14.75f, tolerance);
}

TEST (VoicePitchModTest, MaximumPitchOfTheModelHoldsThePitch)
{
    ComponentOwner owner;
    VoicePitchMod pitch ("Pitch", &owner.context, 100.0f, true);
    VoicePitchState state;
    EXPECT_NEAR (pitch.computePitch (nullptr, state, every (120.0f))[0], 100.0f, tolerance);
    // The constructor's limit moves the upper bound only; the lower one stays at -59.
    EXPECT_NEAR (pitch.computePitch (nullptr, state, every (-80.0f))[0], -59.0f, tolerance);
}

TEST (VoicePitchModTest, TuneLfoAndEgAddTheirValueAndDepth)
{
    PitchFixture f;
    auto& lfo = *f.pitch.getTuneLfoModulation();
    auto& eg = *f.pitch.getTuneEgModulation();
    selectTestSource (lfo.getSourceSelector());
    selectTestSource (eg.getSourceSelector());
    // Intensities in cents: 1200 is 12 semitones.
    setInt (lfo.getIntensityParameter(), 1200);
    setInt (eg.getIntensityParameter(), -600);
    // Four lanes with different values show that modulation works per lane. The value drives the
    // pitch and the companion drives the depth.
    ComponentSourceValues::value = { 1.0f, 0.5f, -1.0f, 0.0f };
    ComponentSourceValues::companion = { 0.25f, 0.0f, 0.0f, 0.0f };

    const auto result = f.pitch.computePitchAndDepth (&f.voices, f.state, every (60.0f), zero);
    // Each lane: 12 semitones x value from the LFO, -6 x value from the EG.
    EXPECT_NEAR (result.pitch[0], 66.0f, 1.0e-3f);
    // At value 0.5 the LFO adds 6 and the EG takes away 3, so lane 1 ends at 63.
    EXPECT_NEAR (result.pitch[1], 63.0f, 1.0e-3f);
    EXPECT_NEAR (result.pitch[2], 54.0f, 1.0e-3f);
    EXPECT_NEAR (result.pitch[3], 60.0f, 1.0e-3f);
    // 0.25 x 12 - 0.25 x 6 = 1.5 semitones of depth in lane 0.
    EXPECT_NEAR (result.depth[0], 0.25f * 12.0f - 0.25f * 6.0f, 1.0e-3f);
    // These values are shared by all test sources, so leftovers would shift the pitches of later
    // tests.
    ComponentSourceValues::value = {};
    ComponentSourceValues::companion = {};
}

TEST (VoicePitchModTest, ControllerRaisesTheTuneLfoTowardItsMaximum)
{
    PitchFixture f;
    auto& lfo = *f.pitch.getTuneLfoModulation();
    setInt (lfo.getIntensityParameter(), 600);
    const auto* descriptor = lfo.getIntensityDescriptor();
    ASSERT_NE (descriptor, nullptr);
    // The descriptor's scale converts the stored cents to the unit getIntensity4 returns; the
    // expected values use it instead of a fixed number.
    const auto scale = static_cast<float> (descriptor->getScale());
    const auto intensity = 600.0f * scale;
    // A fully raised controller adds 1200 cents to the size of the set intensity, here 600 + 1200
    // = 1800.
    const auto maximum = intensity + 1200.0f * scale;

    // The curve is flat at first: 0.15 gives 0.01 and 0.3 gives 0.02, while 1 still reaches 1.
    // Negative input passes through unchanged.
    EXPECT_NEAR (lfo.controllerCurve (0.3f), 0.02f, 1.0e-5f);
    EXPECT_NEAR (lfo.controllerCurve (1.0f), 1.0f, 1.0e-5f);
    EXPECT_NEAR (lfo.controllerCurve (0.15f), 0.01f, 1.0e-5f);
    EXPECT_NEAR (lfo.controllerCurve (-0.5f), -0.5f, 1.0e-6f);

    EXPECT_NEAR (lfo.getIntensity4 (&f.voices)[0], intensity, 1.0e-6f) << "no controller";
    struct Case
    {
        float controller;
        float expected;
    };
    // At 0.3 the intensity moves 2 percent of the way to the maximum, 600 + 0.02 x 1200 = 624
    // cents. A negative controller shrinks it instead: -0.5 leaves half, 300 cents.
    for (const auto& [controller, expected] : { Case { 0.3f, intensity + 0.02f * (maximum - intensity) }, Case { 1.0f, maximum },
                                                Case { 0.0f, intensity }, Case { -0.5f, intensity * 0.5f } })
    {
        lfo.setControllerValue (controller);
        EXPECT_NEAR (lfo.getIntensity4 (&f.voices)[2], expected, 1.0e-6f) << controller;
    }

    setInt (lfo.getIntensityParameter(), -600);
    lfo.setControllerValue (1.0f);
    // From -600 the full controller leads to -1800 cents, so the raise works on the magnitude and
    // not toward a positive maximum.
    EXPECT_NEAR (lfo.getIntensity4 (&f.voices)[0], -maximum, 1.0e-6f) << "the raised intensity keeps its sign";
}

TEST (VoicePitchModTest, BuiltInCostAndStoredIntensityModulations)
{
    PitchFixture f;
    auto& eg = *f.pitch.getTuneEgModulation();
    EXPECT_EQ (eg.getCostUnits(), 0) << "source Off";
    selectTestSource (eg.getSourceSelector());
    EXPECT_EQ (eg.getCostUnits(), 200);
    // Each intensity modulation adds another 200, before the test has picked a source for either:
    // 200 + 2 x 200 = 600.
    eg.getIntensityModulations().setNumChildren (2);
    EXPECT_EQ (eg.getCostUnits(), 600);
    EXPECT_STREQ (eg.getIntensityModulations().getChild (1)->getName(), "1");

    // Intensity modulations add to the intensity per lane.
    selectTestSource (eg.getIntensityModulations().getEntry (0)->getSourceSelector());
    setInt (eg.getIntensityModulations().getEntry (0)->getIntensityParameter(), 3600);
    // With the modulation's own intensity at 0, whatever arrives in the sum comes from the child
    // modulations.
    setInt (eg.getIntensityParameter(), 0);
    ComponentSourceValues::value = { 1.0f, 0.0f, 0.0f, 0.0f };
    EXPECT_NEAR (eg.sumIntensityModulations (&f.voices)[0], 0.5f, 1.0e-5f);
    ComponentSourceValues::value = {};

    zpm::Pitch message;
    f.pitch.writeToMessage (message);
    EXPECT_EQ (message.tune_eg_modulation().intensity_modulation().modulation_size(), 2);
    EXPECT_TRUE (message.has_pitch_bend_range_up());

    PitchFixture g;
    // Reading into a fresh pitch must rebuild the two child modulations, since it starts with none
    // of its own from the message's sender.
    g.pitch.readFromMessage (message);
    EXPECT_EQ (g.pitch.getTuneEgModulation()->getIntensityModulations().getNumChildren(), 2);
    EXPECT_EQ (g.pitch.getTuneEgModulation()->getSourceId(), 311);
    message.mutable_tune_eg_modulation()->mutable_intensity_modulation()->clear_modulation();
    // The list is replaced, not extended: a message without modulations removes the two children
    // read before.
    g.pitch.readFromMessage (message);
    EXPECT_EQ (g.pitch.getTuneEgModulation()->getIntensityModulations().getNumChildren(), 0);
}

TEST (VoicePitchModTest, WithoutBendTheRangesAreUnusedAndStoredOnesIgnored)
{
    ComponentOwner owner;
    VoicePitchMod plain ("Pitch", &owner.context, 138.0f, false);
    EXPECT_EQ (plain.getTuneLfoModulation(), nullptr);
    EXPECT_EQ (plain.getTuneEgModulation(), nullptr);
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < plain.getNumChildren(); ++i)
        names.emplace_back (plain.getChild (i)->getName());
    // The children are the four parameters; without the flag the bend ranges still exist as
    // objects but are not in the tree.
    EXPECT_EQ (names, (std::vector<std::string> { "Octave", "Transpose", "Tune", "Slope" }));
    EXPECT_STREQ (plain.getBendRangeUp().getName(), "Pitch Bend Range Up (unused)");

    zpm::Pitch message;
    message.mutable_pitch_bend_range_up()->set_value (12);
    plain.readFromMessage (message);
    // The stored 12 is skipped on reading, so the range stays at 0.
    EXPECT_EQ (plain.getBendRangeUp().getStoredInt(), 0);
    VoicePitchState state;
    state.pitchBend = 1.0f;
    EXPECT_NEAR (plain.computePitch (nullptr, state, every (60.0f))[0], 60.0f, tolerance) << "no bend without the flag";

    PitchFixture f;
    names.clear();
    for (std::int32_t i = 0; i < f.pitch.getNumChildren(); ++i)
        names.emplace_back (f.pitch.getChild (i)->getName());
    EXPECT_EQ (names, (std::vector<std::string> { "Octave", "Transpose", "Tune", "Slope", "Pitch Bend Range Up", "Pitch Bend Range Down",
                                                  "Tune LFO Modulation", "Tune EG Modulation" }));

    // Set away from the default first, so that the 100 below can only come from reading the empty
    // message.
    setInt (f.pitch.getSlope(), 150);
    f.pitch.readFromMessage (zpm::Pitch());
    EXPECT_EQ (f.pitch.getSlope().getStoredInt(), 100) << "a missing slope reads as its default";
}

TEST (VoicePitchModTest, SpreadCurvesAndTheirUse)
{
    // The arguments are the voice's index and the size of its group, so this is the middle voice
    // of three. A row holds ten points scaled by 16384.
    const auto* row = SpreadCurves::lookup (1, 3);
    ASSERT_NE (row, nullptr);
    const float expected[] { 0.0f, 0.086f, 0.167f, 0.239f, 0.3f, 0.35f, 0.389f, 0.419f, 0.441f, 0.458f };
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR (row[i] / 16384.0f, expected[i], 0.0015f) << i;
    for (int n = 2; n <= 16; ++n)
    {
        // The first voice of a group stays at -0.5 and the last at 0.5 at the tested positions,
        // for groups of 2 to 16.
        EXPECT_FLOAT_EQ (SpreadCurves::evaluate (SpreadCurves::lookup (0, n), 0.7f), -0.5f) << n;
        EXPECT_FLOAT_EQ (SpreadCurves::evaluate (SpreadCurves::lookup (n - 1, n), 0.2f), 0.5f) << n;
        // At position 0 voice 1 sits at its evenly spaced place: -0.5 + 1 / 2 = 0 for three
        // voices, -0.5 + 1 / 4 = -0.25 for five.
        EXPECT_NEAR (SpreadCurves::evaluate (SpreadCurves::lookup (1, n), 0.0f), -0.5f + 1.0f / static_cast<float> (n - 1), 1.0e-3f);
    }
    // Null is the answer to an index equal to the size, a negative index, and group sizes below 2
    // or above 16.
    for (const auto& [index, size] : { std::pair { 3, 3 }, std::pair { -1, 3 }, std::pair { 0, 1 }, std::pair { 0, 17 } })
        EXPECT_EQ (SpreadCurves::lookup (index, size), nullptr) << index << " of " << size;
    // A null row evaluates to 0, so a failed lookup can be passed straight on and means no spread.
    EXPECT_EQ (SpreadCurves::evaluate (nullptr, 0.5f), 0.0f);
    // Ten points make nine segments of 1/9, so 1/18 is the middle of the first: (0 + 0.086) / 2 =
    // 0.043.
    EXPECT_NEAR (SpreadCurves::evaluate (row, 1.0f / 18.0f), 0.043f, 0.002f) << "halfway between the first two points";

    PitchFixture f;
    f.state.spreadRows[2] = row;
    f.state.spreadPosition = 1.0f;
    f.state.spreadCents = 100;
    const auto pitch = f.pitch.computePitch (&f.voices, f.state, every (60.0f));
    // The row's last point, 0.458, times 100 cents is 0.458 semitones.
    EXPECT_NEAR (pitch[2], 60.0f + 0.458f, 2.0e-3f);
    EXPECT_NEAR (pitch[1], 60.0f, tolerance) << "a lane without a row is not spread";
}

TEST (VoicePitchModTest, TuneControlPositionIncludesTheBuiltIns)
{
    PitchFixture f;
    EXPECT_NEAR (f.pitch.tuneControlPosition (&f.voices, 0), 0.5f, 1.0e-4f);
    setInt (f.pitch.getTune(), 1200);
    EXPECT_NEAR (f.pitch.tuneControlPosition (&f.voices, 0), 1.0f, 1.0e-4f);
    setInt (f.pitch.getTune(), 0);
    auto& lfo = *f.pitch.getTuneLfoModulation();
    selectTestSource (lfo.getSourceSelector());
    setInt (lfo.getIntensityParameter(), 20);
    ComponentSourceValues::value = { 1.0f, -1.0f, 0.0f, 0.0f };
    // The position is steep around the centre: 20 cents already move it from 0.5 to 0.7, whereas a
    // linear scale ending at 1200 cents would give about 0.508.
    EXPECT_NEAR (f.pitch.tuneControlPosition (&f.voices, 0), 0.7f, 1.0e-3f) << "20 cents";
    EXPECT_NEAR (f.pitch.tuneControlPosition (&f.voices, 1), 0.3f, 1.0e-3f);
    ComponentSourceValues::value = {};
}

TEST (VoicePitchModTest, ThePatchsVoiceVariationScalesBendAndStepOffset)
{
    PitchFixture f;
    OneVoiceTestPatch patch (nullptr, &TestVoiceModel::get());
    patch.initialise();
    auto* variation = patch.getVoiceVariation();
    ASSERT_NE (variation, nullptr);
    setInt (variation->getPitch(), 100);
    setInt (variation->getMaster(), 50);
    // The variation settings are reached through the vector's owner, so a vector without one gets
    // the plain factor 1.
    f.voices.vectorState.owner = &patch;
    f.state.variation = { 0.5f, 0.0f, -1.0f, 0.25f };

    const auto factor = f.pitch.variationFactor (&f.voices, f.state);
    // With these settings the factor is 1 + 0.02 x variation: 0.5 gives 1.01 and -1 gives 0.98.
    EXPECT_NEAR (factor[0], 1.01f, tolerance);
    EXPECT_NEAR (factor[1], 1.0f, tolerance);
    EXPECT_NEAR (factor[2], 0.98f, tolerance);
    EXPECT_NEAR (f.pitch.variationFactor (nullptr, f.state)[0], 1.0f, tolerance) << "no vector, no variation";

    f.state.pitchBend = 1.0f;
    // Full bend over the default up range of 2 semitones, times 1.01.
    EXPECT_NEAR (f.pitch.pitchBend (&f.voices, f.state)[0], 2.02f, tolerance);
    f.state.stepOffset = { 10.0f, 10.0f, 10.0f, 10.0f };
    f.state.pitch = {};
    // The mask selects lanes 0 and 2, whose offsets become 10 x 1.01 and 10 x 0.98.
    f.pitch.addStepOffset (&f.voices, f.state, 0b0101);
    EXPECT_NEAR (f.state.pitch[0], 10.1f, tolerance);
    EXPECT_NEAR (f.state.pitch[2], 9.8f, tolerance);
    // The patch was declared after the fixture and is destroyed first, so the vector must not keep
    // pointing at it.
    f.voices.vectorState.owner = nullptr;
}

TEST (VoicePitchModTest, TheVectorsPatchContextIsItsOwnersVoiceVariationAndModulatorsReadZeroWithoutIt)
{
    ComponentVoices voices;
    EXPECT_EQ (voices.getPatchContext(), nullptr) << "a vector that holds no patch's voices";
    EXPECT_EQ (voices.getVoiceVariation().master, 0.0f);

    struct PlainPatch : ProgramPatchBase
    {
        PlainPatch() : ProgramPatchBase (nullptr, &TestVoiceModel::get(), false) {}
    } plain;
    plain.initialise();
    voices.vectorState.owner = &plain;
    EXPECT_EQ (voices.getProgramPatch(), &plain);
    EXPECT_EQ (voices.getPatchContext(), nullptr) << "a patch without voice-variation settings";
    EXPECT_EQ (voices.getVoiceVariation().envelope, 0.0f);

    OneVoiceTestPatch patch (nullptr, &TestVoiceModel::get());
    patch.initialise();
    voices.vectorState.owner = &patch;
    ASSERT_EQ (voices.getPatchContext(), patch.getVoiceVariation());
    setInt (patch.getVoiceVariation()->getMaster(), 40);
    setInt (patch.getVoiceVariation()->getLfo(), 25);
    setInt (patch.getVoiceVariation()->getEnvelope(), 100);
    // The stored settings are percentages and come back as fractions: 40 becomes 0.4.
    const auto amounts = voices.getVoiceVariation();
    EXPECT_NEAR (amounts.master, 0.4f, tolerance);
    EXPECT_NEAR (amounts.lfo, 0.25f, tolerance);
    EXPECT_NEAR (amounts.envelope, 1.0f, tolerance);
    voices.vectorState.owner = nullptr;
}

TEST (VoicePitchModTest, TheTuneLfoIsAUserOfItsLfoUntilItLeavesItAndTheUseFollowsANewModulatorType)
{
    RvxPianoType owner (nullptr); // a voice-modulator context without a product: changes apply at once
    VoicePitchMod pitch ("Pitch", owner.getModulationContext(), 138.0f, true);
    auto& list = owner.getModulators();
    list.createChildren (0, 2, ChangeType::direct);
    auto& holder = *list.getHolder (0);
    const auto setType = [] (DynamicModulator& h, std::int32_t type) { h.getTypeParameter().setValue (Value::makeInt (type), ChangeType::direct); };
    setType (holder, DynamicModulator::lfoType);
    setType (*list.getHolder (1), DynamicModulator::lfoType);
    // Looked up afresh each time, because a type change replaces the typed object in the holder;
    // the result is null when the slot holds something other than an LFO.
    const auto lfoAt = [&list] (std::int32_t i) { return dynamic_cast<LFO*> (list.getHolder (i)->getTypedObject()); };
    auto& source = pitch.getTuneLfoModulation()->getSourceSelector();
    const auto firstLfo = list.getFirstId();
    // Holders own consecutive blocks of ids, so the second one's first output lies one block
    // further.
    const auto secondLfo = firstLfo + DynamicModulatorListBase::idsPerHolder;

    source.setValue (Value::makeInt (firstLfo), ChangeType::direct);
    ASSERT_EQ (source.getSourceId(), firstLfo);
    EXPECT_EQ (lfoAt (0)->getPitchLfoFrequencyUsers(), 1);
    // The modulation is tied to the holder and not to the LFO inside it, which is why it can
    // outlive a change of type.
    EXPECT_EQ (pitch.getTuneLfoModulation()->getControllingObject(), &holder);

    // Another kind-2 type and back: the new LFO counts the modulation, which still follows the slot.
    setType (holder, DynamicModulator::stepSequencerType);
    ASSERT_EQ (source.getSourceId(), firstLfo) << "a step sequencer is an LFO-kind source too";
    setType (holder, DynamicModulator::lfoType);
    ASSERT_NE (lfoAt (0), nullptr);
    EXPECT_EQ (lfoAt (0)->getPitchLfoFrequencyUsers(), 1);

    // Moving to another source has to release the old LFO as well as register with the new one, or
    // the first would keep counting a user it no longer has.
    source.setValue (Value::makeInt (secondLfo), ChangeType::direct);
    EXPECT_EQ (lfoAt (0)->getPitchLfoFrequencyUsers(), 0) << "left";
    EXPECT_EQ (lfoAt (1)->getPitchLfoFrequencyUsers(), 1);
    EXPECT_EQ (pitch.getTuneLfoModulation()->getControllingObject(), list.getHolder (1));

    setType (*list.getHolder (1), DynamicModulator::egType); // no longer offered: the source drops to Off
    EXPECT_EQ (source.getSourceId(), 0);
    EXPECT_EQ (pitch.getTuneLfoModulation()->getControllingObject(), nullptr);

    source.setValue (Value::makeInt (firstLfo), ChangeType::direct);
    list.deleteChildren (0, list.getNumChildren(), ChangeType::direct); // the modulator goes first: the modulation lets go of it
    EXPECT_EQ (source.getSourceId(), 0);
    EXPECT_EQ (pitch.getTuneLfoModulation()->getControllingObject(), nullptr);
}

TEST (VoicePitchModTest, UpdatingPitchAllocatesNothing)
{
    PitchFixture f;
    selectTestSource (f.pitch.getTuneLfoModulation()->getSourceSelector());
    f.pitch.getTuneEgModulation()->getIntensityModulations().setNumChildren (1);
    // Done before counting starts, so that allocations made only while setting up do not matter.
    f.pitch.startVoice (&f.voices, 0, 60.0f, 3, f.state);
    AllocationCounter counter;
    for (int i = 0; i < 100; ++i)
    {
        f.pitch.updatePitch (&f.voices, f.state, 0b1111);
        // Each round leaves a key change in lane 2 for the next update to take up, so both paths
        // run repeatedly under the counter.
        f.pitch.keyChanged (&f.voices, 2, 61.0f, 60.0f, f.state);
    }
    EXPECT_EQ (counter.getCount(), 0);
}
} // namespace CorvaneTest
