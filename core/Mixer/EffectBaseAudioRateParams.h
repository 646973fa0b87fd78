#pragma once

#include <cstddef>
#include <cstdint>

namespace Corvane
{
/** The block of audio-rate parameters that carries an effect's values from the model to its DSP
    once per engine tick; algorithms add their own values behind these. */
class EffectBaseAudioRateParams
{
public:
    /** The room an effect slot request has for the block. */
    static constexpr std::size_t storageSize = 544;

    /** Destroys the block. */
    virtual ~EffectBaseAudioRateParams() = default;

    /** Copy-constructs this block into `storage` (at least `storageSize` bytes, suitably aligned). */
    virtual EffectBaseAudioRateParams* copyInto (void* storage) const = 0;

    /** The wet gain as signed Q31. */
    std::int32_t wetGainQ31 = 0;
    /** The dry gain as signed Q31. */
    std::int32_t dryGainQ31 = 0;
    /** The wet gain. */
    float wetGain = 0.0f;
    /** The dry gain. */
    float dryGain = 0.0f;
};
} // namespace Corvane
