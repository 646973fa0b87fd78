/*
 * Delegates the ramp to the block; currentGain carries over between periods.
 */
#include "Mixer/MainOutputProcessor.h"

namespace Corvane
{
void MainOutputProcessor::applyGainRamp (float target, AudioBlock& buffer) noexcept
{
    buffer.applySmoothedGain (currentGain, target);
}
} // namespace Corvane
