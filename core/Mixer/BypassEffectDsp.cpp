/*
 * Both process calls end in the slot's passThrough, so the mixer is not used and reset has no
 * state to clear.
 */
#include "Mixer/BypassEffectDsp.h"

#include "Mixer/EffectSlotContext.h"

namespace Corvane
{
void BypassEffectDsp::process (MixerCore&, EffectSlotContext& slot, const AudioBlock& input, AudioBlock& output) noexcept
{
    process (slot, input, output);
}

void BypassEffectDsp::process (EffectSlotContext& slot, const AudioBlock& input, AudioBlock& output) noexcept
{
    slot.passThrough (input, output);
}

void BypassEffectDsp::reset (EffectSlotContext&) noexcept {}
} // namespace Corvane
