#include "Mixer/MainOutputProcessor.h"

namespace Corvane
{
void MainOutputProcessor::applyGainRamp (float target, AudioBlock& buffer) noexcept
{
    for (int i = 0; i < AudioBlock::numSamples; i += 2)
    {
        currentGain += (target - currentGain) / 256.0;
        const auto gain = static_cast<float> (currentGain);
        buffer.samples[i] *= gain;
        buffer.samples[i + 1] *= gain;
    }
}
} // namespace Corvane
