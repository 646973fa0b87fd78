/*
 * Keeps a time as a whole number of quanta and modulates it by multiplication, so that equal steps
 * of intensity change it by equal ratios. The constructor converts the limits from seconds to
 * quanta and can attach an intensity descriptor, whose magnitude and limits scale and bound each
 * modulation amount. getModulatedTime applies the factor; the four-lane form and the control
 * position build on it, while evaluateModulatedTime first moves the base by an offset and then
 * repeats the same rule.
 */
#include "Catalogue/Sequencing/MultiplicativelyModulatedTimeParameterDescriptor.h"

#include "Catalogue/Modulation/ExponentialModulationIntensityParameterDescriptor.h"
#include "Parameter/ModulatableIntParameterBase.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Corvane
{

namespace
{
// Seconds times quanta land a hair below or above whole quanta (1/750 s, 0.033 s); such products
// count as the whole number rather than one quantum less or more.
double snapped (double quanta)
{
    // The tolerance is relative above one quantum and 1e-6 below, so 2.9999999 counts as 3 while
    // 2.99 stays a fraction for floor or ceil to settle.
    const auto nearest = std::round (quanta);
    return std::abs (quanta - nearest) < 1e-6 * std::max (1.0, std::abs (quanta)) ? nearest : quanta;
}

std::int32_t floorQuanta (double quanta) { return static_cast<std::int32_t> (std::floor (snapped (quanta))); }
std::int32_t ceilQuanta (double quanta) { return static_cast<std::int32_t> (std::ceil (snapped (quanta))); }

// Multiplied by a natural logarithm this gives 100 units for each doubling.
constexpr double doublingsPerUnit = 144.26950408889634; // 100 / ln 2
constexpr float lnOneThousandth = -6.9077554f;
} // namespace

// The minimum is rounded down and the maximum up, so the range in quanta covers the whole range in
// seconds: 5 s at 750 quanta per second gives 3750. The lower modulation bound is raised to
// shortestQuanta before its logarithm is taken, as a bound of 0 has none. Members initialise in
// declaration order, so shortestQuanta has to be declared before logModulationMinimum.
MultiplicativelyModulatedTimeParameterDescriptor::MultiplicativelyModulatedTimeParameterDescriptor (
    const char* descriptorName, double minimumSeconds, double maximumSeconds, double modulationMinimumSeconds,
    double modulationMaximumSeconds, double shortest, float quantaPerSecond, bool exponentialIntensity)
    : MultiplicativelyModulatedTimeParameterDescriptorSupport (quantaPerSecond),
      QuantizedValueParameterDescriptorSupport (quantaPerSecond, minimumSeconds < 0.0),
      BasicParameterDescriptor (descriptorName, floorQuanta (quantaPerSecond * minimumSeconds), ceilQuanta (quantaPerSecond * maximumSeconds),
                                maximumSeconds >= 1.0 ? static_cast<const ParameterTextConverter*> (&seconds)
                                                      : static_cast<const ParameterTextConverter*> (&milliseconds),
                                NUMERIC_INT, &quantizedStorageConverter, false, true),
      shortestSeconds (shortest),
      shortestQuanta (static_cast<float> (quantaPerSecond * shortest)),
      logModulationMinimum (std::log (std::max (shortestQuanta, static_cast<float> (floorQuanta (quantaPerSecond * modulationMinimumSeconds))))),
      logModulationMaximum (std::log (static_cast<float> (ceilQuanta (quantaPerSecond * modulationMaximumSeconds))))
{
    // Created in the body because it takes *this, whose bases and members are initialised by then.
    if (exponentialIntensity)
        setIntensityDescriptor (std::make_unique<ExponentialModulationIntensityParameterDescriptor<2, 100>> (*this));
}

std::int32_t MultiplicativelyModulatedTimeParameterDescriptor::getModulationMinInt() const
{
    // The limit goes back to seconds and is raised to the shortest time, which keeps a minimum of
    // 0 out of the logarithm. A result of 0.001 s gives -996.6, floored to -997.
    const auto secondsValue = std::max (getMinInt() / static_cast<double> (getQuantum()), shortestSeconds);
    return static_cast<std::int32_t> (std::floor (doublingsPerUnit * std::log (secondsValue)));
}

std::int32_t MultiplicativelyModulatedTimeParameterDescriptor::getModulationMaxInt() const
{
    // A maximum of 5 s gives 232.2, rounded up to 233 so that the range still reaches it.
    const auto secondsValue = std::max (getMaxInt() / static_cast<double> (getQuantum()), shortestSeconds);
    return static_cast<std::int32_t> (std::ceil (doublingsPerUnit * std::log (secondsValue)));
}

float MultiplicativelyModulatedTimeParameterDescriptor::getModulatedTime (std::int32_t value, float amount) const
{
    // An unmodulated value is returned as it is, without the clamp to the range below.
    if (amount == 0.0f)
        return static_cast<float> (value);

    const auto* intensity = getIntensityDescriptor();
    // Without an intensity descriptor all three numbers are 0, which makes the factor 1.
    const float magnitude = intensity != nullptr ? static_cast<float> (intensity->getMagnitude()) : 0.0f;
    const float lo = intensity != nullptr ? static_cast<float> (intensity->getMinInt()) : 0.0f;
    const float hi = intensity != nullptr ? static_cast<float> (intensity->getMaxInt()) : 0.0f;
    const float g = std::clamp (amount * magnitude, lo, hi);
    // The constant is ln 2 / 100, so g = 100 doubles the time and g = -100 halves it. An amount of
    // 0.5 with magnitude 200 gives g = 100 and turns 300 quanta into 600.
    const float factor = std::exp (g * 0.0069314716f);
    // A time of 0 could never grow by multiplication, so lengthening starts from at least the
    // shortest time; shortening leaves the value alone.
    const float base = factor > 1.0f ? std::max (static_cast<float> (value), shortestQuanta) : static_cast<float> (value);
    return std::clamp (base * factor, static_cast<float> (getMinInt()), static_cast<float> (getMaxInt()));
}

Float4 MultiplicativelyModulatedTimeParameterDescriptor::getModulatedTimes (std::int32_t value, const Float4& amounts) const
{
    Float4 result {};
    for (std::size_t i = 0; i < 4; ++i)
        result[i] = getModulatedTime (value, amounts[i]);
    return result;
}

std::int32_t MultiplicativelyModulatedTimeParameterDescriptor::evaluateModulatedTime (std::int32_t value, float amount, float offset,
                                                                                     bool fade) const
{
    float base = static_cast<float> (value);
    // A positive offset moves the base towards the modulation maximum on a logarithmic scale and
    // reaches it at 1. Halfway from 30 to 3000 is therefore 300.
    if (offset > 0.0f)
    {
        const float t = std::log (std::max (base, shortestQuanta));
        base = std::exp (t + (logModulationMaximum - t) * offset);
    }
    else if (offset < 0.0f)
    {
        // A negative offset moves towards 0.001 quanta, which rounds to 0 at -1. The floor of
        // 0.001 keeps a base of 0 out of the logarithm.
        const float t = std::log (std::max (base, 0.001f));
        base = std::exp (t + (lnOneThousandth - t) * -offset);
    }

    if (fade)
    {
        // The fade takes the amount from full at offset 0 to nothing at 0.25, so 0.125 leaves
        // half; negative offsets keep it whole.
        if (amount == 0.0f || offset >= 0.25f)
            return static_cast<std::int32_t> (std::lround (base));
        amount *= 1.0f - 4.0f * std::max (offset, 0.0f);
    }

    if (amount == 0.0f)
        return static_cast<std::int32_t> (std::lround (base));

    // The modulation of a moved base, by the same rule as getModulatedTime.
    const auto* intensity = getIntensityDescriptor();
    const float magnitude = intensity != nullptr ? static_cast<float> (intensity->getMagnitude()) : 0.0f;
    const float lo = intensity != nullptr ? static_cast<float> (intensity->getMinInt()) : 0.0f;
    const float hi = intensity != nullptr ? static_cast<float> (intensity->getMaxInt()) : 0.0f;
    const float factor = std::exp (std::clamp (amount * magnitude, lo, hi) * 0.0069314716f);
    if (factor > 1.0f)
        base = std::max (base, shortestQuanta);
    const float result = std::clamp (base * factor, static_cast<float> (getMinInt()), static_cast<float> (getMaxInt()));
    return static_cast<std::int32_t> (std::lround (result));
}

float MultiplicativelyModulatedTimeParameterDescriptor::getControlPositionWithAmounts (const ModulatableIntParameterBase& parameter,
                                                                                     const Float4& amounts,
                                                                                     std::int32_t lane) const
{
    // A lane outside 0..3 reads the nearest lane instead of running past the four amounts.
    const auto time = getModulatedTime (parameter.getStoredInt(), amounts[static_cast<std::size_t> (std::clamp (lane, 0, 3))]);
    // The virtual hook decides how a fraction of a quantum is dropped: 10.7 becomes 11 when
    // rounding and 10 otherwise.
    const auto value = roundsModulatedPositions() ? std::lround (time) : static_cast<long> (std::trunc (time));
    return getControlPosition (Value::makeInt (static_cast<std::int32_t> (value)));
}

} // namespace Corvane
