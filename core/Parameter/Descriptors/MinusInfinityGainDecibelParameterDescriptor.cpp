/*
 * Handles levels in tenths of a decibel whose lowest value stands for silence, and keeps that
 * meaning in text, storage, knob travel and linear gain. The descriptor owns its taper and both
 * converters and hands their addresses to its base, so they live exactly as long as it does. Where
 * modulation is wanted, it also creates the descriptor of the modulation amounts, once the
 * converters are in place. The two static gain functions work on plain numbers and turn a level,
 * modulated or not, into a factor.
 */
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"

#include "Parameter/Descriptors/DescriptorText.h"
#include "Utility/SaturatingCast.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{

namespace
{
constexpr std::int32_t minusInfinityLevel = -850;
constexpr float minusInfinityStoredDecibels = -1000.0f;
// The natural logarithm of 10 divided by 200, so that exp (level * lnTenOver200) equals 10 to the
// power of level / 200 for a level in tenths of a dB.
constexpr float lnTenOver200 = 0.0115129268f;
} // namespace

std::string MinusInfinityGainDecibelParameterDescriptor::GainParameterTextConverter::valueToText (std::int32_t value) const
{
    // For integers this is the same limit as -850 and below; -849 still reads as a number, -84.9.
    if (value < -849)
        return "-Inf";
    return DecimalNumberParameterTextConverter::valueToText (value);
}

std::int32_t MinusInfinityGainDecibelParameterDescriptor::GainParameterTextConverter::textToValue (const std::string& text) const
{
    const auto upper = DescriptorText::trimmedUpper (text);
    if (upper == "-INF")
        return minusInfinityLevel;
    return DecimalNumberParameterTextConverter::textToValue (upper);
}

Value MinusInfinityGainDecibelParameterDescriptor::GainStorageConverter::toStorage (const ParameterDescriptor&, const Value& value) const
{
    const auto v = value.getInt();
    if (v < -849)
        return Value::makeFloat (minusInfinityStoredDecibels);
    return Value::makeFloat (static_cast<float> (v) * 0.1f);
}

Value MinusInfinityGainDecibelParameterDescriptor::GainStorageConverter::fromStorage (const ParameterDescriptor&, const Value& stored) const
{
    // Rounding removes the float error of the factor 0.1. Minus infinity comes back as -10000, far
    // below the range, and becomes -850 only through the descriptor's clipping.
    return Value::makeInt (roundToInt32 (stored.getFloat() * 10.0f));
}

// Each break point pairs a knob position in 0..1 with a level, and positions must be given in
// rising order. With a maximum of +6 dB, 0 dB sits at 0.71 and the last 0.29 of the travel covers
// the 6 dB above it. A maximum of exactly 3 dB takes the second shape, where the middle 0.7 of the
// travel covers -40 to -6 dB.
MinusInfinityGainDecibelParameterDescriptor::GainControlTaper::GainControlTaper (const ParameterDescriptor& descriptor, float maximumDecibels)
{
    const auto maximum = Value::makeInt (descriptor.getMaxInt());
    if (maximumDecibels > 3.0f)
    {
        addBreakPoint (0.0f, Value::makeInt (descriptor.getMinInt()));
        addBreakPoint (0.14f, Value::makeInt (-240));
        addBreakPoint (0.5f, Value::makeInt (-60));
        addBreakPoint (0.71f, Value::makeInt (0));
        addBreakPoint (1.0f, maximum);
    }
    else
    {
        addBreakPoint (0.0f, Value::makeInt (minusInfinityLevel));
        addBreakPoint (0.15f, Value::makeInt (-400));
        addBreakPoint (0.85f, Value::makeInt (-60));
        addBreakPoint (1.0f, maximum);
    }
}

// The converter base is listed first in the class, so it is built before its address is passed on.
// It replaces the target's converter, which would show an amount of -900 as "-Inf" instead of -90
// dB.
MinusInfinityGainDecibelParameterDescriptor::GainModulationIntensityParameterDescriptor::GainModulationIntensityParameterDescriptor (
    const BasicParameterDescriptor& target)
    : DecimalNumberParameterTextConverter (10, true),
      ModulationIntensityParameterDescriptor (target, static_cast<const DecimalNumberParameterTextConverter*> (this), nullptr, 0, 0)
{
}

MinusInfinityGainDecibelParameterDescriptor::MinusInfinityGainDecibelParameterDescriptor (const char* descriptorName,
                                                                                          float maximumDecibels,
                                                                                          bool modulatable)
    : ScaledValueParameterDescriptor<10> (descriptorName, -85.0f, maximumDecibels, false, true),
      taper (*this, maximumDecibels)
{
    // Both converters must be set before the intensity descriptor is made, because that one asks
    // this descriptor for its storage converter in its constructor.
    setTextConverter (&gainTextConverter);
    setStorageConverter (&gainStorageConverter);
    // Made here, not by the base, so that it sees this class's modulation range.
    if (modulatable)
        setIntensityDescriptor (std::make_unique<GainModulationIntensityParameterDescriptor> (*this));
}

std::int32_t MinusInfinityGainDecibelParameterDescriptor::getStepSize() const { return 10; }
const ParameterControlTaper* MinusInfinityGainDecibelParameterDescriptor::getControlTaper() const { return &taper; }
std::int32_t MinusInfinityGainDecibelParameterDescriptor::getModulationMinInt() const { return -1000; }
std::int32_t MinusInfinityGainDecibelParameterDescriptor::getModulationMaxInt() const { return getMaxInt(); }
std::string MinusInfinityGainDecibelParameterDescriptor::getUnitText() const { return "dB"; }

float MinusInfinityGainDecibelParameterDescriptor::linearGain (float level) noexcept
{
    if (level <= static_cast<float> (minusInfinityLevel))
        return 0.0f;
    // A level of -60 gives exp (-0.69), about 0.5.
    return std::exp (level * lnTenOver200);
}

float MinusInfinityGainDecibelParameterDescriptor::modulatedLinearGain (const ParameterDescriptor& descriptor,
                                                                        std::int32_t level, float modulation) noexcept
{
    if (modulation == 0.0f)
        return linearGain (static_cast<float> (level));
    // A silent level starts from -1000 rather than -850, so small positive modulation does not
    // make it audible at once: +100 gives -900, which is clamped to -850 and stays silent, while
    // +300 gives -700, a gain of about 0.0003.
    const auto base = (level <= minusInfinityLevel && modulation > 0.0f) ? -1000.0f : static_cast<float> (level);
    const auto x = std::min (std::max (base + modulation, static_cast<float> (descriptor.getMinInt())),
                             static_cast<float> (descriptor.getMaxInt()));
    return linearGain (x);
}

} // namespace Corvane
