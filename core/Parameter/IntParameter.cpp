/*
 * Holds an integer together with its normalised image and turns a level in tenths of a decibel
 * into linear gain. The stored value plus the routing amounts, scaled by the intensity magnitude,
 * gives the level. Lane 0 alone goes through the descriptor's function, while the four-lane
 * version does its own clamping and a fast power of two.
 */
#include "Parameter/IntParameter.h"

#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"

#include <algorithm>

namespace Corvane
{

void IntParameter::storeValue (const Value& newValue)
{
    value = newValue.getInt();
    updateImage (value);
}

bool IntParameter::isEngineParameter() const { return true; }

namespace
{
constexpr std::int32_t minusInfinityLevel = -850;
// log2(10) / 200, so that 2^(level * factor) equals 10^(level / 200): a level of -200, which is
// -20 dB, gives 0.1.
constexpr float log2TenOver200 = 0.0166096389f;

float intensityMagnitude (const ParameterDescriptor& descriptor)
{
    const auto* intensity = ModulationIntensityParameterDescriptor::of (&descriptor);
    return intensity != nullptr ? static_cast<float> (intensity->getMagnitude()) : 0.0f;
}
} // namespace

float IntParameter::getModulatedGain (const SoundingVoiceVector* voices) const
{
    const auto& descriptor = *getParameterDescriptor();
    const auto amount = getNumChildren() > 0 ? sumModulationAmounts (voices)[0] : 0.0f;
    return MinusInfinityGainDecibelParameterDescriptor::modulatedLinearGain (descriptor, value, intensityMagnitude (descriptor) * amount);
}

Float4 IntParameter::getModulatedGains4 (const SoundingVoiceVector* voices) const
{
    const auto& descriptor = *getParameterDescriptor();
    const auto amounts = getNumChildren() > 0 ? sumModulationAmounts (voices) : Float4 {};

    if (amounts[0] == 0.0f && amounts[1] == 0.0f && amounts[2] == 0.0f && amounts[3] == 0.0f)
    {
        const auto gain = MinusInfinityGainDecibelParameterDescriptor::linearGain (static_cast<float> (value));
        return { gain, gain, gain, gain };
    }

    const auto magnitude = intensityMagnitude (descriptor);
    const auto lo = static_cast<float> (descriptor.getMinInt());
    const auto hi = static_cast<float> (descriptor.getMaxInt());
    Float4 levels;
    Float4 exponents;
    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        const auto d = magnitude * amounts[lane];
        // A silent base counts as -1000 once modulation raises it, so small amounts stay silent: d
        // = 100 gives -900, still below -850, while d = 200 gives -800 and a gain near 0.0001.
        const auto base = (value <= minusInfinityLevel && d > 0.0f) ? -1000.0f : static_cast<float> (value);
        levels[lane] = std::min (std::max (base + d, lo), hi);
        exponents[lane] = levels[lane] * log2TenOver200;
    }

    auto gains = fastExp2x4 (exponents);
    // The exponential stays above zero, so levels at or below the silence mark are set to 0 by
    // hand.
    for (std::size_t lane = 0; lane < 4; ++lane)
        if (levels[lane] <= static_cast<float> (minusInfinityLevel))
            gains[lane] = 0.0f;
    return gains;
}

} // namespace Corvane
