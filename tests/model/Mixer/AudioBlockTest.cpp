/*
 * Checks that findPeaks returns the largest magnitude of each channel in an interleaved block,
 * where even samples belong to channel 0 and odd ones to channel 1.
 */
#include "Mixer/AudioBlock.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Corvane;

namespace
{
AudioBlock quietBlock()
{
    // Each channel gets samples of both values, so its resting peak is 0.125 and comes from a
    // negative sample.
    AudioBlock block;
    for (int i = 0; i < AudioBlock::numSamples; ++i)
        block.samples[i] = (i % 3 == 0 ? -0.125f : 0.0625f);
    return block;
}
} // namespace

// A peak at any sample, of either sign, is found on its own channel and only there.
TEST (AudioBlockTest, findPeaksFindsThePeakAtEverySampleOnItsChannel)
{
    for (const float peak : { 0.75f, -0.75f })
        for (int position = 0; position < AudioBlock::numSamples; ++position)
        {
            auto block = quietBlock();
            block.samples[position] = peak;
            // No magnitude is negative, so a leftover -1 would show that an entry was not written.
            float peaks[2] { -1.0f, -1.0f };
            block.findPeaks (peaks);

            const auto channel = position % 2;
            EXPECT_EQ (peaks[channel], 0.75f) << "sample " << position << ", peak " << peak;
            EXPECT_EQ (peaks[1 - channel], 0.125f) << "sample " << position << ", peak " << peak;
        }
}

TEST (AudioBlockTest, findPeaksOfSilenceAndOfNaNSamplesIsZero)
{
    AudioBlock block;
    block.clear();
    block.samples[0] = -0.0f;
    block.samples[5] = std::numeric_limits<float>::quiet_NaN();
    float peaks[2] { -1.0f, -1.0f };
    block.findPeaks (peaks);
    EXPECT_EQ (peaks[0], 0.0f);
    EXPECT_EQ (peaks[1], 0.0f);

    // Sample 7 follows the NaN at 5 on the same channel, so 0.5 shows that a NaN does not spoil
    // later samples.
    block.samples[7] = -0.5f;
    block.findPeaks (peaks);
    EXPECT_EQ (peaks[0], 0.0f);
    EXPECT_EQ (peaks[1], 0.5f);
}
