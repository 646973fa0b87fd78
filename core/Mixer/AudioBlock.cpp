/*
 * Mixes, measures and scales interleaved stereo blocks in place, with MixerBuffer choosing between
 * overwriting and adding.
 */
#include "Mixer/AudioBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Corvane
{
void AudioBlock::clear() noexcept { std::memset (samples, 0, sizeof (samples)); }

void AudioBlock::copyFrom (const AudioBlock& source) noexcept
{
    // memcpy must not be given overlapping ranges, so a block copied onto itself is skipped.
    if (&source != this)
        std::memcpy (samples, source.samples, sizeof (samples));
}

void AudioBlock::addFrom (const AudioBlock& source) noexcept
{
    // The 128 samples divide evenly by four, so no remainder loop is needed.
    for (int i = 0; i < numSamples; i += 4)
    {
        samples[i] += source.samples[i];
        samples[i + 1] += source.samples[i + 1];
        samples[i + 2] += source.samples[i + 2];
        samples[i + 3] += source.samples[i + 3];
    }
}

void AudioBlock::findPeaks (float peaks[2]) const noexcept
{
    // One running maximum per lane of two frames, so the loop compiles to packed compares; a NaN
    // sample never wins a comparison and is passed over.
    float lanes[4] {};
    for (int i = 0; i < numSamples; i += 4)
        for (int lane = 0; lane < 4; ++lane)
        {
            const auto magnitude = std::fabs (samples[i + lane]);
            lanes[lane] = lanes[lane] < magnitude ? magnitude : lanes[lane];
        }
    // Left samples sit at even indices, so lanes 0 and 2 are left, 1 and 3 right.
    peaks[0] = std::max (lanes[0], lanes[2]);
    peaks[1] = std::max (lanes[1], lanes[3]);
}

void AudioBlock::applySmoothedGain (double& gain, double target) noexcept
{
    for (int i = 0; i < numSamples; i += 2)
    {
        // The caller's gain carries the ramp across blocks: from 0 towards 1, the first frame gets
        // 1/256 and a whole block ends near 0.22.
        gain += (target - gain) / 256.0;
        const auto frameGain = static_cast<float> (gain);
        samples[i] *= frameGain;
        samples[i + 1] *= frameGain;
    }
}

void MixerBuffer::accumulate (const AudioBlock& source) noexcept
{
    if (flag)
        block.addFrom (source);
    else
        block.copyFrom (source);
    flag = true;
}
} // namespace Corvane
