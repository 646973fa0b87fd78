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
    gain = target;
    targetGain = target;
}

void EffectOutputStage::process (const AudioBlock& input, AudioBlock& output) noexcept
{
    AudioBlock work;
    if (firstStage != nullptr)
        firstStage->process (input, work);
    else
        work.copyFrom (input);

    work.applySmoothedGain (gain, targetGain);

    if (secondStage != nullptr)
        secondStage->process (work, output);
    else
        output.copyFrom (work);

    output.findPeaks (peaks);
}
} // namespace Corvane
