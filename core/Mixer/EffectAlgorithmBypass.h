#pragma once

#include "Mixer/EffectAlgorithmBase.h"

namespace Corvane
{
/** The effect type "Off" (index 0): passes audio through unchanged and costs nothing. */
class EffectAlgorithmBypass : public EffectAlgorithmBase
{
public:
    /** The bypass with the identifier of type 0. */
    EffectAlgorithmBypass() noexcept;

    /** An `EffectBypass`, with neither "Enable" nor "Wet/Dry". */
    std::unique_ptr<EffectBase> createEffect (const EffectSlotConfiguration& configuration, DynamicInsertEffect* owner) const override;
    /** A `BypassEffectDsp`. */
    EffectDspBase* constructDsp (void* storage) const override;
    /** A `BypassEffectAudioRateParams`. */
    EffectBaseAudioRateParams* constructAudioRateParams (void* storage) const override;
    /** 0. */
    std::int32_t getAlgorithmType() const override { return 0; }
    /** "Off". */
    const char* getName() const override { return "Off"; }
    /** 48: the wet and dry gains and nothing of its own. */
    std::int32_t getAudioRateParamsSize() const override { return 48; }
    /** 0. */
    std::int32_t getFixedMixerCost() const override { return 0; }
    /** 0. */
    std::int32_t getDelayMemoryWords() const override { return 0; }
};
} // namespace Corvane
