#pragma once

#include "Mixer/EffectDspBase.h"

namespace Corvane
{
/** The DSP of the type "Off": passes its input through, or silence when the slot's input is off. */
class BypassEffectDsp : public EffectDspBase
{
public:
    /** Both gains 0. */
    BypassEffectDsp() noexcept = default;

    /** Runs the entry without the mixer. */
    void process (MixerCore& mixer, EffectSlotContext& slot, const AudioBlock& input, AudioBlock& output) noexcept override;
    /** Copies the input, or writes silence when the slot's input is off. */
    void process (EffectSlotContext& slot, const AudioBlock& input, AudioBlock& output) noexcept override;
    /** Nothing. */
    void reset (EffectSlotContext& slot) noexcept override;
};
} // namespace Corvane
