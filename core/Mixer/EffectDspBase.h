#pragma once

#include "Mixer/AudioBlock.h"

#include <cstddef>

namespace Corvane
{
class EffectSlotContext;
class MixerCore;

/** The signal processing of one effect, built in place in an effect slot's DSP storage and run
    there once per block. */
class EffectDspBase
{
public:
    /** The room an effect slot has for its DSP. */
    static constexpr std::size_t storageSize = 2560;

    /** Destroys the DSP. */
    virtual ~EffectDspBase() = default;

    /** One block from `input` to `output`; `mixer` is the mixer core that runs the chain. */
    virtual void process (MixerCore& mixer, EffectSlotContext& slot, const AudioBlock& input, AudioBlock& output) noexcept = 0;
    /** One block without the mixer. */
    virtual void process (EffectSlotContext& slot, const AudioBlock& input, AudioBlock& output) noexcept = 0;
    /** Called once when the slot leaves "Init", after the gains below are set. */
    virtual void reset (EffectSlotContext& slot) noexcept = 0;

    /** The wet gain copied from the parameter block before `reset`. */
    double wetGain = 0.0;
    /** The dry gain copied from the parameter block before `reset`. */
    double dryGain = 0.0;
};
} // namespace Corvane
