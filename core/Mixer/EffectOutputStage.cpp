/*
 * Passes a block through an optional first stage, a gain and an optional second stage, then
 * measures the output peaks. reset() sets the starting gain for the process() calls that follow.
 */
#include "Mixer/EffectOutputStage.h"

namespace Corvane
{
EffectOutputStage::EffectOutputStage (KernelStage* first, KernelStage* second) noexcept
    : firstStage (first), secondStage (second)
{
}

void EffectOutputStage::reset (bool isEffectEnabled, double target) noexcept
{
    enabled = isEffectEnabled;
    if (enabled)
    {
        if (firstStage != nullptr)
            firstStage->clear();
        if (secondStage != nullptr)
            secondStage->clear();
    }
    // Current and target gain are set equal, so the next block starts without a ramp from the old
    // gain.
    gain = target;
    targetGain = target;
}

void EffectOutputStage::process (const AudioBlock& input, AudioBlock& output) noexcept
{
    if (secondStage == nullptr)
    {
        // Without a second stage the gain works on the output itself.
        if (firstStage != nullptr)
            firstStage->process (input, output);
        else
            output.copyFrom (input);
        applyGain (output);
    }
    else
    {
        // The second stage gets its input in a separate block, so it never reads from the block it
        // writes.
        AudioBlock work;
        if (firstStage != nullptr)
            firstStage->process (input, work);
        else
            work.copyFrom (input);
        applyGain (work);
        secondStage->process (work, output);
    }
    output.findPeaks (peaks);
}

// Both values must be 1 to skip the work: a gain of 1 with target 0.5 still has to move.
void EffectOutputStage::applyGain (AudioBlock& block) noexcept
{
    // A gain settled at unity changes no sample.
    if (gain != 1.0 || targetGain != 1.0)
        block.applySmoothedGain (gain, targetGain);
}
} // namespace Corvane
