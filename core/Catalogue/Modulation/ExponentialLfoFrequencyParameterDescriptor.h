#pragma once

#include "Catalogue/Modulation/ExponentialModulationIntensityParameterDescriptor.h"
#include "Catalogue/Modulation/ScalableLinearLfoFrequencyParameterDescriptor.h"
#include "Parameter/Descriptors/FourLaneApproximations.h"
#include "Parameter/ModulatableIntParameterBase.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Corvane
{

/** An LFO rate in 1/N Hz that modulation moves in octaves: routings get an exponential intensity
    (1/N octave per int), and the limits of the modulated rate are the range's octaves. */
template <int N>
class ExponentialLfoFrequencyParameterDescriptor : public ScalableLinearLfoFrequencyParameterDescriptor<N>
{
public:
    /** The intensity type of its routings. */
    using Intensity = ExponentialModulationIntensityParameterDescriptor<2, N>;

    /** Makes the rate over `minimumHz`..`maximumHz`; with `exponential` its routings act in octaves. */
    ExponentialLfoFrequencyParameterDescriptor (const char* name, float minimumHz, float maximumHz, bool exponential)
        : ScalableLinearLfoFrequencyParameterDescriptor<N> (name, minimumHz, maximumHz, false),
          logMin (std::log (static_cast<float> (this->getMinInt()))),
          logMax (std::log (static_cast<float> (this->getMaxInt())))
    {
        if (exponential)
            this->setIntensityDescriptor (std::make_unique<Intensity> (*this));
    }

    /** 1/N octaves of the lowest rate relative to 1 Hz, rounded down. */
    std::int32_t getModulationMinInt() const override
    {
        return static_cast<std::int32_t> (std::floor (std::log (this->getMinInt() / static_cast<float> (N)) * octaveFactor()));
    }

    /** 1/N octaves of the highest rate relative to 1 Hz, rounded up. */
    std::int32_t getModulationMaxInt() const override
    {
        return static_cast<std::int32_t> (std::ceil (std::log (this->getMaxInt() / static_cast<float> (N)) * octaveFactor()));
    }

    /** The control position of one lane's modulated rate. */
    float getControlPositionWithAmounts (const ModulatableIntParameterBase& parameter, const Float4& amounts,
                                         std::int32_t lane) const override
    {
        const auto rates = modulatedFrequency (parameter.getStoredInt(), amounts, 0.0f);
        const auto v = rates[static_cast<std::size_t> (std::clamp (lane, 0, 3))];
        return this->getControlPosition (Value::makeInt (static_cast<std::int32_t> (std::lround (v))));
    }

    /** The rate of four lanes in 1/N Hz: `value` moved the fraction `shift` of the way (in log
        space) towards the top (shift > 0) or the bottom (shift < 0), then scaled by 2 to the
        lanes' routing octaves; never outside the range. */
    Float4 modulatedFrequency (std::int32_t value, const Float4& routingSums, float shift) const
    {
        const auto lo = static_cast<float> (this->getMinInt());
        const auto hi = static_cast<float> (this->getMaxInt());
        float base = static_cast<float> (value);
        if (shift != 0.0f)
        {
            const float l = std::log (std::max (base, 1.0f));
            const float moved = shift > 0.0f ? l + (logMax - l) * shift : l - (logMin - l) * shift;
            base = std::clamp (std::exp (moved), lo, hi);
        }

        if (routingSums[0] == 0.0f && routingSums[1] == 0.0f && routingSums[2] == 0.0f && routingSums[3] == 0.0f)
            return { base, base, base, base };

        const auto* intensity = this->getIntensityDescriptor();
        const auto magnitude = intensity != nullptr ? static_cast<float> (intensity->getMagnitude()) : 0.0f;
        const auto iMin = intensity != nullptr ? static_cast<float> (intensity->getMinInt()) : 0.0f;
        const auto iMax = intensity != nullptr ? static_cast<float> (intensity->getMaxInt()) : 0.0f;
        Float4 octaves {};
        for (std::size_t i = 0; i < 4; ++i)
            octaves[i] = std::clamp (magnitude * routingSums[i], iMin, iMax) / static_cast<float> (N);
        const auto factors = fastExp2x4 (octaves);
        Float4 result {};
        for (std::size_t i = 0; i < 4; ++i)
            result[i] = std::clamp (base * factors[i], lo, hi);
        return result;
    }

    /** ln of the lowest int. */
    float getLogMin() const noexcept { return logMin; }
    /** ln of the highest int. */
    float getLogMax() const noexcept { return logMax; }

private:
    // 1/N octaves per unit of natural logarithm (1442.6951 for N = 1000).
    static float octaveFactor() noexcept { return static_cast<float> (N / 0.69314718055994530942); }

    float logMin;
    float logMax;
};

} // namespace Corvane
