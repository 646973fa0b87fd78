/*
 * Feeds stereo sine blocks through the EQ kernel and checks the level, the on/off crossfade, the
 * peak metering and the fixed-point form of the coefficients. The usual path is to compute a
 * parameter set, reset a new kernel to it and then process consecutive blocks. The kernel carries
 * filter and ramp state from one block to the next, so the input has to run on without a jump.
 * Level measurements therefore drop the first blocks and use only those after the filter has
 * settled.
 */
#include "Mixer/ThreeBandEQCoefficients.h"
#include "Mixer/ThreeBandEQKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace Corvane;

namespace
{
// Consecutive blocks of a stereo sine at 48 kHz.
struct Sine
{
    double frequency;
    float amplitude = 0.5f;
    long frame = 0;
    AudioBlock next()
    {
        AudioBlock block;
        // The frame count lives in the struct and is not reset here, so the next block continues
        // the phase where this one ended.
        for (int i = 0; i < AudioBlock::numFrames; ++i, ++frame)
            block.samples[2 * i] = block.samples[2 * i + 1]
                = amplitude * static_cast<float> (std::sin (2.0 * std::numbers::pi * frequency * static_cast<double> (frame) / 48000.0));
        return block;
    }
};

// The level in dB of `blocks` blocks of the EQ's output against the sine's amplitude, after it settled.
double gainInDecibels (ThreeBandEQKernel& eq, const ThreeBandEQAudioRateParams& parameters, double frequency)
{
    Sine sine { frequency };
    AudioBlock output;
    // 200 blocks of 64 frames are 12,800 frames, about 267 ms, which are processed but not
    // measured.
    for (int i = 0; i < 200; ++i)
    {
        const auto input = sine.next();
        eq.process (parameters, input, output);
    }
    float peak = 0.0f;
    // 20 blocks are 1,280 frames. At the lowest probe, 20 Hz, half a period is 1,200 frames, so a
    // crest of one sign or the other still falls inside.
    for (int i = 0; i < 20; ++i)
    {
        const auto input = sine.next();
        eq.process (parameters, input, output);
        peak = std::max (peak, eq.getOutputPeaks()[0]);
    }
    return 20.0 * std::log10 (peak / sine.amplitude);
}
} // namespace

TEST (ThreeBandEQKernel, AtZeroDecibelsTheEQIsTheTrimAlone)
{
    ThreeBandEQCoefficients coefficients;
    // The second argument is a linear trim factor. The others are the low gain, mid frequency, mid
    // gain and high gain.
    const auto parameters = coefficients.compute (true, 0.5f, 0.0, 3200.0, 0.0, 0.0);
    ThreeBandEQKernel eq;
    eq.reset (parameters);
    Sine sine { 440.0 };
    for (int block = 0; block < 10; ++block)
    {
        const auto input = sine.next();
        AudioBlock output;
        eq.process (parameters, input, output);
        for (int i = 0; i < AudioBlock::numSamples; ++i)
            ASSERT_NEAR (output.samples[i], 0.5f * input.samples[i], 1e-5f) << "block " << block << " sample " << i;
    }
}

TEST (ThreeBandEQKernel, EachBandRaisesItsOwnFrequencies)
{
    ThreeBandEQCoefficients coefficients;
    struct Case
    {
        // Band gains are in tenths of a decibel while the expected level and its tolerance are in
        // decibels, so 180 pairs with 18.0.
        double low, midFrequency, mid, high, probe, expected, tolerance;
    };
    const Case cases[] = {
        { 0, 1000, 180, 0, 1000, 18.0, 0.1 },  // the peaking band's centre
        { 0, 1000, -180, 0, 1000, -18.0, 0.1 },
        { 0, 1000, 180, 0, 20, 0.0, 0.5 },      // far below the centre
        { 180, 3200, 0, 0, 20, 18.0, 0.5 },     // deep in the low shelf
        { 0, 3200, 0, -180, 20000, -17.0, 1.0 } // high in the high shelf
    };
    for (const auto& c : cases)
    {
        const auto parameters = coefficients.compute (true, 1.0f, c.low, c.midFrequency, c.mid, c.high);
        ThreeBandEQKernel eq;
        eq.reset (parameters);
        EXPECT_NEAR (gainInDecibels (eq, parameters, c.probe), c.expected, c.tolerance) << "probe " << c.probe << " Hz";
    }
}

TEST (ThreeBandEQKernel, SwitchingCrossfadesOver1152FramesAndOffCopiesExactly)
{
    ThreeBandEQCoefficients coefficients;
    auto on = coefficients.compute (true, 0.25f, 0.0, 3200.0, 0.0, 0.0);
    // Both sets share the same coefficients and differ in the enabled flag alone, so the ramp is
    // the only thing that moves.
    auto off = on;
    off.enabled = 0;
    ThreeBandEQKernel eq;
    eq.reset (off);
    EXPECT_EQ (eq.getRamp(), 0.0f);

    Sine sine { 300.0 };
    AudioBlock output;
    for (int block = 1; block <= 18; ++block)
    {
        const auto input = sine.next();
        eq.process (on, input, output);
        // After 17 blocks, 1,088 frames, the ramp must still be short of 1; a shorter crossfade
        // would fail here.
        if (block < 18)
        {
            EXPECT_LT (eq.getRamp(), 1.0f) << block;
        }
    }
    EXPECT_EQ (eq.getRamp(), 1.0f) << "1,152 frames are 18 blocks";

    for (int block = 1; block <= 18; ++block)
    {
        const auto input = sine.next();
        eq.process (off, input, output);
    }
    EXPECT_EQ (eq.getRamp(), 0.0f);
    // The trim is 0.25, so any rest of the filtered signal would break the exact comparison below.
    const auto input = sine.next();
    eq.process (off, input, output);
    for (int i = 0; i < AudioBlock::numSamples; ++i)
        ASSERT_EQ (output.samples[i], input.samples[i]);
    float copied[2] {};
    output.findPeaks (copied);
    EXPECT_GT (copied[0], 0.0f);
    EXPECT_EQ (eq.getOutputPeaks()[0], copied[0]) << "peaks are measured after the plain copy too";
    EXPECT_EQ (eq.getOutputPeaks()[1], copied[1]);
}

TEST (ThreeBandEQKernel, MeterLevelsAreHundredthsOfADecibelWithinTheirRange)
{
    // 0.5 is 20 * log10 (0.5) = -6.02 dB, hence -602. 8.0 would be about +18 dB and stops at 1200;
    // 1e-6 would be -120 dB and stops at -9600. Zero, negative and NaN peaks have no usable
    // logarithm and give the floor.
    const std::pair<float, std::int32_t> cases[] = {
        { 0.0f, -9600 }, { std::numeric_limits<float>::quiet_NaN(), -9600 }, { -1.0f, -9600 }, { 1e-6f, -9600 },
        { 1.0f, 0 },     { 0.5f, -602 },   { 8.0f, 1200 },  { 100.0f, 1200 },
    };
    for (const auto& [peak, level] : cases)
        EXPECT_EQ (ThreeBandEQKernel::meterLevelOfPeak (peak), level) << peak;
}

TEST (ThreeBandEQCoefficients, FixedPointScalesByTheLargestCoefficient)
{
    // 1.5 does not fit below 1, so all three are halved once: 0.75 * 2^31 = 1610612736 and -0.125
    // * 2^31 = -268435456.
    const float three[3] = { 1.5f, -0.25f, 0.5f };
    const auto fixed = ThreeBandEQCoefficients::toFixedPoint (three);
    EXPECT_EQ (fixed.exponent, 1);
    EXPECT_EQ (fixed.coefficients[0], 1610612736);
    EXPECT_EQ (fixed.coefficients[1], -268435456);

    // The largest value would allow scaling up, but the exponent stops at 0, so 0.25 * 2^31 =
    // 536870912.
    const float small[5] = { 0.25f, 0.0f, 0.0f, 0.0f, -0.125f };
    const auto scaled = ThreeBandEQCoefficients::toFixedPoint (small);
    EXPECT_EQ (scaled.exponent, 0) << "the exponent is at least 0";
    EXPECT_EQ (scaled.coefficients[0], 536870912);
}
