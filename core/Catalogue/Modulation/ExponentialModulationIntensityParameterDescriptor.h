#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Corvane
{

/** The helpers the exponential intensities share, independent of their base and quantum. */
namespace ExponentialIntensityText
{
/** The digits after the point needed to show a step of `step`: 0 from 1 up, 1 from 0.1, and so on, 9 below 1e-8. */
std::int32_t decimalDigitsFor (double step) noexcept;
/** "x" and the multiplier with the decimals its step needs (at least one more than them), then " (Off)" for 0. */
std::string multiplierText (std::int32_t value, double multiplier, double stepFactor);
/** The multiplier of a text like "x2" or "2" ("." decimal point, "," thousands); throws Poco::SyntaxException when it does not read. */
double parseMultiplier (const std::string& text);
} // namespace ExponentialIntensityText

/** The modulation intensity of a parameter that modulation scales instead of shifting: the int
    counts 1/Quantum of a doubling (for Base 2), shown and stored as the multiplier Base^(v/Quantum). */
template <int Base, int Quantum>
class ExponentialModulationIntensityParameterDescriptor : public ModulationIntensityParameterDescriptor
{
public:
    /** Makes the intensity of `target`; its range follows the target's modulation limits. */
    explicit ExponentialModulationIntensityParameterDescriptor (const BasicParameterDescriptor& target)
        : ModulationIntensityParameterDescriptor (target, nullptr, nullptr, 0, 0)
    {
    }

    /** ln(Base) / Quantum: the change of the logarithm per int. */
    static constexpr double stepFactor = (Base == 2 ? 0.69314718055994530942 : 0.0) / Quantum;

    /** The multiplier of a value. */
    static double multiplierOf (std::int32_t value) noexcept { return std::exp (value * stepFactor); }

    /** "x" and the multiplier, " (Off)" for 0. */
    std::string convertValueToText (const Value& value) const override
    {
        const auto v = clampedInt (value);
        return ExponentialIntensityText::multiplierText (v, multiplierOf (v), stepFactor);
    }

    /** The int of a multiplier text; a multiplier of 0 or less (or not finite) gives the lowest
        int, and a text that does not read gives no value. */
    Value convertTextToValue (const std::string& text) const override
    {
        try
        {
            return Value::makeInt (intOfMultiplier (ExponentialIntensityText::parseMultiplier (text)));
        }
        catch (const Poco::SyntaxException&)
        {
            return {};
        }
    }

    /** The multiplier as a float. */
    Value convertValueToStorage (const Value& value) const override
    {
        return Value::makeFloat (static_cast<float> (multiplierOf (clampedInt (value))));
    }

    /** The int of a stored multiplier; a multiplier of 0 or less or not finite, or a stored value that is not a float, gives the lowest int. */
    Value convertValueFromStorage (const Value& stored) const override
    {
        return Value::makeInt (intOfMultiplier (stored.isFloat() ? stored.getFloat() : 0.0));
    }

private:
    std::int32_t intOfMultiplier (double multiplier) const
    {
        if (! (multiplier > 0.0) || ! std::isfinite (multiplier))
            return getMinInt();
        const auto v = std::round (std::log (multiplier) / stepFactor);
        return static_cast<std::int32_t> (std::clamp (v, static_cast<double> (getMinInt()), static_cast<double> (getMaxInt())));
    }
};

} // namespace Corvane
