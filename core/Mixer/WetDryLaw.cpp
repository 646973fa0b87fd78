/*
 * Maps a wet/dry position to a pair of gains by one of three laws and writes gains into an
 * effect's parameter block as floats, Q31 integers or both. Some fill functions take finished
 * gains or a fixed end, while the Q30 ones scale an integer position and apply a law themselves.
 * Nothing is kept between calls.
 */
#include "Mixer/WetDryLaw.h"

#include "Mixer/EffectBaseAudioRateParams.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
WetDryLaw::Gains WetDryLaw::linear (float x) noexcept
{
    // std::clamp would pass NaN through, so NaN is mapped to -1 first.
    const float wet = std::isnan (x) ? -1.0f : std::clamp (x, -1.0f, 1.0f);
    return { wet, 1.0f - std::fabs (wet) };
}

WetDryLaw::Gains WetDryLaw::constantSum (float x) noexcept
{
    // The negated comparison also catches NaN.
    if (! (x >= -1.0f))
        return { -1.0f, 0.0f };
    if (x < -0.5f)
        return { (x - 1.0f) * 0.5f, (x + 1.0f) * 1.5f };
    if (x < 0.0f)
        return { 1.5f * x, 1.0f + 0.5f * x };
    // At 0.25 the gains are 0.375 and 0.875.
    if (x < 0.5f)
        return { 1.5f * x, (2.0f - x) * 0.5f };
    if (x < 1.0f)
        return { (x + 1.0f) * 0.5f, (1.0f - x) * 1.5f };
    return { 1.0f, 0.0f };
}

WetDryLaw::Gains WetDryLaw::square (float x) noexcept { return { x * std::fabs (x), 1.0f - x * x }; }

std::int32_t WetDryLaw::toQ31 (double gain) noexcept
{
    if (std::isnan (gain))
        return 0;
    // Clamped before the cast, which is undefined for values out of range; 0.5 becomes
    // 1,073,741,824.
    return static_cast<std::int32_t> (std::clamp (gain * 2147483648.0, -2147483648.0, 2147483647.0));
}

void WetDryLaw::fill (EffectBaseAudioRateParams& parameters, Gains gains) noexcept
{
    parameters.wetGain = gains.wet;
    parameters.dryGain = gains.dry;
    parameters.wetGainQ31 = toQ31 (gains.wet);
    parameters.dryGainQ31 = toQ31 (gains.dry);
}

void WetDryLaw::fillFullyWet (EffectBaseAudioRateParams& parameters) noexcept
{
    parameters.wetGain = 1.0f;
    parameters.wetGainQ31 = toQ31 (1.0);
}

void WetDryLaw::fillFullyDry (EffectBaseAudioRateParams& parameters) noexcept { fill (parameters, { 0.0f, 1.0f }); }

void WetDryLaw::fillLinearQ30 (EffectBaseAudioRateParams& parameters, std::int32_t n) noexcept
{
    // n = 2^29 is x = 0.5, so both gains are 0.5.
    const auto gains = linear (static_cast<float> (std::ldexp (static_cast<double> (n), -30)));
    parameters.wetGainQ31 = toQ31 (gains.wet);
    parameters.dryGainQ31 = toQ31 (gains.dry);
}

void WetDryLaw::fillConstantSumQ30 (EffectBaseAudioRateParams& parameters, std::int32_t n) noexcept
{
    const auto gains = constantSum (static_cast<float> (std::ldexp (static_cast<double> (n), -30)));
    parameters.wetGainQ31 = toQ31 (gains.wet);
    parameters.dryGainQ31 = toQ31 (gains.dry);
}
} // namespace Corvane
