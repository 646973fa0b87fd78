#pragma once

#include <cstdint>

namespace Corvane
{
class EffectBaseAudioRateParams;

/** The laws that turn a wet/dry position x (−1..1, negative: wet with inverted polarity) into wet
    and dry gains, and the ways an effect fills them into its audio-rate parameter block. */
class WetDryLaw
{
public:
    /** A wet and a dry gain. */
    struct Gains
    {
        /** The wet gain. */
        float wet = 0.0f;
        /** The dry gain. */
        float dry = 0.0f;
    };

    /** wet = clamp(x, −1, 1), dry = 1 − |wet|. */
    static Gains linear (float x) noexcept;
    /** 0.75 and 0.75 at |x| = ½, so the two paths never dip at the midpoint; NaN is fully wet inverted. */
    static Gains constantSum (float x) noexcept;
    /** wet = x·|x|, dry = 1 − x². */
    static Gains square (float x) noexcept;

    /** g·2³¹ clamped to the int32 range and truncated: 1.0 is 2,147,483,647, −1.0 is −2,147,483,648. */
    static std::int32_t toQ31 (double gain) noexcept;

    /** Stores both gains as floats and as Q31. */
    static void fill (EffectBaseAudioRateParams& parameters, Gains gains) noexcept;
    /** Fully wet: wet 1.0; the dry fields stay as they are. */
    static void fillFullyWet (EffectBaseAudioRateParams& parameters) noexcept;
    /** Fully dry, the bypass's values: wet 0, dry 1.0. */
    static void fillFullyDry (EffectBaseAudioRateParams& parameters) noexcept;
    /** The linear law of x = n·2⁻³⁰, written as Q31 only. */
    static void fillLinearQ30 (EffectBaseAudioRateParams& parameters, std::int32_t n) noexcept;
    /** The constant-sum law of x = n·2⁻³⁰, written as Q31 only. */
    static void fillConstantSumQ30 (EffectBaseAudioRateParams& parameters, std::int32_t n) noexcept;
};
} // namespace Corvane
