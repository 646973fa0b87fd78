/*
 * Exercises the output stage of an effect: a block runs through a first kernel stage, a gain
 * smoothed per frame and a second kernel stage, and the peaks describe the final output. TestStage
 * takes the place of the kernels with simple arithmetic, so the expected samples can be worked out
 * by hand. The stage keeps its gain between calls; reset sets it at once, whereas setTarget lets
 * it drift there during process.
 */
#include "AudioBlocks.h"
#include "Mixer/EffectOutputStage.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Corvane;

namespace
{
// Adds `offset` (or scales by `factor`) and counts its clears.
struct TestStage : EffectOutputStage::KernelStage
{
    TestStage (float addend, float multiplier) : offset (addend), factor (multiplier) {}
    void clear() noexcept override { ++clears; }
    void process (const AudioBlock& input, AudioBlock& output) noexcept override
    {
        for (int i = 0; i < AudioBlock::numSamples; ++i)
            output.samples[i] = (input.samples[i] + offset) * factor;
    }
    float offset, factor;
    int clears = 0;
};
} // namespace

TEST (EffectOutputStageTest, FirstStageThenGainThenSecondStage)
{
    TestStage plusOne (1.0f, 1.0f), timesThree (0.0f, 3.0f);
    EffectOutputStage stage (&plusOne, &timesThree);
    stage.reset (true, 0.5);

    AudioBlock output;
    stage.process (CorvaneTest::constantBlock (1.0f, -2.0f), output);

    // (1 + 1) * 0.5 * 3 and (-2 + 1) * 0.5 * 3: any other order gives other values.
    EXPECT_FLOAT_EQ (output.samples[0], 3.0f);
    EXPECT_FLOAT_EQ (output.samples[AudioBlock::numSamples - 1], -1.5f);
    EXPECT_FLOAT_EQ (stage.getPeaks()[0], 3.0f);
    // Peaks are magnitudes per channel: the second channel's -1.5 is reported as 1.5.
    EXPECT_FLOAT_EQ (stage.getPeaks()[1], 1.5f);
}

TEST (EffectOutputStageTest, GainMovesA256thOfTheWayPerFrameAndStartsAtTheTarget)
{
    EffectOutputStage stage;
    stage.reset (true, 0.0);
    stage.setTarget (1.0);

    AudioBlock output;
    stage.process (CorvaneTest::constantBlock (1.0f, 1.0f), output);
    // The gain steps before it is applied, so frame 0 already has 1/256, about 0.0039, and frame
    // 63, the block's last, about 0.2216. Even indices are the first channel.
    for (const int frame : { 0, 1, 63 })
        EXPECT_NEAR (output.samples[2 * frame], 1.0 - std::pow (255.0 / 256.0, frame + 1), 1e-6) << frame;
    EXPECT_NEAR (stage.getGain(), 1.0 - std::pow (255.0 / 256.0, 64), 1e-12);

    // A reset jumps to its target: no ramp from the old gain.
    stage.reset (false, 0.25);
    stage.process (CorvaneTest::constantBlock (1.0f, 1.0f), output);
    EXPECT_FLOAT_EQ (output.samples[0], 0.25f);
    EXPECT_FLOAT_EQ (stage.getPeaks()[1], 0.25f);
}

TEST (EffectOutputStageTest, ResetClearsTheKernelStatesOnlyOfAnEnabledEffect)
{
    TestStage first (0.0f, 1.0f), second (0.0f, 1.0f);
    EffectOutputStage stage (&first, &second);

    stage.reset (false, 1.0);
    EXPECT_FALSE (stage.isEnabled());
    EXPECT_EQ (first.clears + second.clears, 0);

    stage.reset (true, 1.0);
    EXPECT_TRUE (stage.isEnabled());
    EXPECT_EQ (first.clears, 1);
    EXPECT_EQ (second.clears, 1);
}
