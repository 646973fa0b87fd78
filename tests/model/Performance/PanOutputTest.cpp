/*
 * Checks how an output turns pan, mute and solo settings into gains for four voice lanes, and how
 * output and voice variation settings survive a trip through their messages. The gain tests go
 * from the bare pan law to computeVoiceGains4, which combines the output's settings with values of
 * each lane and writes the lanes named in a mask. The storage tests write a changed object to a
 * message, read it into another and compare the values.
 */
#include "Performance/PanOutput.h"
#include "Performance/VoiceVariationSettings.h"
#include "Voice/SoundingVoiceVector.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
using namespace Corvane;
namespace zpm = ZubiProtocolMessage;

constexpr float tolerance = 1.0e-3f;

void set (ParameterBase& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

std::vector<int> childValues (const ServerObject& object)
{
    std::vector<int> values;
    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        values.push_back (object.getChild (i)->getValue().getInt());
    return values;
}
} // namespace

TEST (PanOutputTest, EqualPowerLawForMonoAndStereoSources)
{
    // Equal power means the squares of the two gains add up to 1: 0.7071 squared is 0.5, twice.
    const auto centre = PanOutput::panLaw (0.0f, 1.0f, 0);
    EXPECT_NEAR (centre[0], 0.7071f, tolerance);
    EXPECT_NEAR (centre[1], 0.7071f, tolerance);

    struct Case
    {
        float pan;
        // Two gains for the first input (left, right), then two for the second. Centre { 1, 0, 0,
        // 1 } keeps the inputs apart; hard left { 1, 0, 1, 0 } sends both to the left. A pan of 3
        // gives the same result as 1.
        PanOutput::Coefficients expected;
    };
    // Stereo: the centre passes both inputs, a hard pan moves both to one side.
    for (const auto& [p, expected] : { Case { 0.0f, { 1.0f, 0.0f, 0.0f, 1.0f } }, Case { -1.0f, { 1.0f, 0.0f, 1.0f, 0.0f } },
                                       Case { 1.0f, { 0.0f, 1.0f, 0.0f, 1.0f } }, Case { 3.0f, { 0.0f, 1.0f, 0.0f, 1.0f } } })
    {
        const auto c = PanOutput::panLaw (p, 1.0f, 1);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR (c[i], expected[i], tolerance) << "pan " << p << " coefficient " << i;
    }
}

TEST (PanOutputTest, FourLanesTakeRandomPanSpreadNoteGainAndMuting)
{
    PanOutput output ("Output", true);
    SoundingVoiceVector voices;
    for (std::size_t lane = 0; lane < 4; ++lane)
        voices.lanes[lane].noteGain = 0.5f;
    voices.lanes[1].spreadAmount = 0.4f;
    voices.lanes[2].randomPan = -1.0f;

    set (output.getPan(), 100);
    // 9 is a value no lane would be given here, so a lane that is skipped can be told from one
    // that is written.
    std::array<float, 4> gains { 9.0f, 9.0f, 9.0f, 9.0f };
    std::array<PanOutput::Coefficients, 4> matrix {};
    output.computeVoiceGains4 (&voices, gains, matrix, 0, true, false, 0b0111);

    EXPECT_FLOAT_EQ (gains[0], 0.5f);
    // The matrix already contains the lane's gain: 0.5 times a right coefficient of 1.
    EXPECT_NEAR (matrix[0][1], 0.5f, tolerance); // hard right
    EXPECT_NEAR (matrix[1][1], 0.5f, tolerance); // right plus spread stays right
    EXPECT_FLOAT_EQ (gains[3], 9.0f);            // outside the lane mask

    set (output.getRandomPan(), 1);
    EXPECT_FALSE (output.getPan().isEnabled());
    output.computeVoiceGains4 (&voices, gains, matrix, 0, true, false, 0b0100);
    EXPECT_NEAR (matrix[2][0], 0.5f, tolerance); // the lane's random pan: hard left

    set (output.getMute(), 1);
    output.computeVoiceGains4 (&voices, gains, matrix, 0, true, false, 0b1111);
    // Muting writes zeros instead of skipping the lanes: lane 3, left at 9 so far, is now 0 too.
    EXPECT_EQ (gains, (std::array<float, 4> {}));

    // A solo in force silences every output without "Solo", muted or not.
    set (output.getMute(), 0);
    output.computeVoiceGains4 (&voices, gains, matrix, 0, true, true, 0b1111);
    EXPECT_EQ (gains, (std::array<float, 4> {}));
    set (output.getSolo(), 1);
    set (output.getMute(), 1);
    output.computeVoiceGains4 (&voices, gains, matrix, 0, true, true, 0b0001);
    // Solo wins over mute: both are on, yet the lane sounds.
    EXPECT_FLOAT_EQ (gains[0], 0.5f);
    output.computeVoiceGains4 (&voices, gains, matrix, 0, false, true, 0b0001);
    EXPECT_FLOAT_EQ (gains[0], 0.0f);
}

TEST (PanOutputTest, UnisonVoicesAlternateSidesAroundAnOddMiddle)
{
    // Leaving out the middle voice of an odd count, the sides alternate from -1: for 5 voices -1,
    // 1, (0), -1, 1. The middle one does not use up a turn.
    const std::vector<std::vector<int>> expected { { 0 }, { -1, 1 }, { -1, 0, 1 }, { -1, 1, -1, 1 }, { -1, 1, 0, -1, 1 } };
    for (int n = 1; n <= 5; ++n)
        for (int j = 0; j < n; ++j)
            EXPECT_EQ (PanOutput::getUnisonSide (j, n), expected[static_cast<std::size_t> (n - 1)][static_cast<std::size_t> (j)]) << j << " of " << n;
}

TEST (PanOutputTest, AnOutputWithoutRandomPanNeitherStoresNorReadsIt)
{
    PanOutput withRandom ("Output", true);
    set (withRandom.getRandomPan(), 1);
    set (withRandom.getPan(), -40);
    set (withRandom.getLevel(), -120);
    set (withRandom.getSolo(), 1);
    zpm::PanOutput message;
    withRandom.writeToMessage (message);
    EXPECT_TRUE (message.pan().has_random());

    PanOutput copy ("Output", true);
    copy.readFromMessage (message);
    for (std::int32_t i = 0; i < withRandom.getNumChildren(); ++i)
        EXPECT_EQ (copy.getChild (i)->getValue(), withRandom.getChild (i)->getValue()) << withRandom.getChild (i)->getName();

    PanOutput plain ("Output", false);
    EXPECT_EQ (plain.getNumChildren(), 4);
    EXPECT_STREQ (plain.getRandomPan().getName(), "Pan random (unused)");
    plain.readFromMessage (message);
    // The message carries a random pan of 1, yet the object built without it keeps 0 while still
    // taking the pan of -40.
    EXPECT_EQ (plain.getRandomPan().getStoredInt(), 0);
    EXPECT_EQ (plain.getPan().getStoredInt(), -40);

    zpm::PanOutput plainMessage;
    plain.writeToMessage (plainMessage);
    EXPECT_FALSE (plainMessage.pan().has_random());
}

TEST (VoiceVariationTest, DefaultsAndTheReadingOfOlderData)
{
    VoiceVariationSettings variation;
    EXPECT_EQ (childValues (variation), (std::vector<int> { 50, 100, 100, 100, 100, 0, 100 })); // Master, Pitch, Filter, Oscillator, Envelope, LFO, Portamento

    set (variation.getMaster(), 30);
    set (variation.getLfo(), 20);
    set (variation.getPortamento(), 10);
    zpm::VoiceVariationSettings message;
    variation.writeToMessage (message);
    VoiceVariationSettings copy;
    copy.readFromMessage (message);
    EXPECT_EQ (copy.getMaster().getStoredInt(), 30);
    EXPECT_EQ (copy.getLfo().getStoredInt(), 20);
    EXPECT_EQ (copy.getPortamento().getStoredInt(), 10);

    // A patch message without variation, or data older than Pitch and LFO.
    copy.readFromMessage (zpm::VoiceVariationSettings::default_instance());
    // An absent field reads as 0 except for Pitch and LFO, which read as 100; these are not the
    // defaults of a new object, whose Master is 50.
    EXPECT_EQ (childValues (copy), (std::vector<int> { 0, 100, 0, 0, 0, 100, 0 }));
    message.clear_pitch_percent();
    message.clear_lfo_percent();
    copy.readFromMessage (message);
    EXPECT_EQ (copy.getPitch().getStoredInt(), 100);
    EXPECT_EQ (copy.getLfo().getStoredInt(), 100);
    EXPECT_EQ (copy.getMaster().getStoredInt(), 30);
}
} // namespace CorvaneTest
