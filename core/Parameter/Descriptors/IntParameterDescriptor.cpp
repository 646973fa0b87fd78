/*
 * Gives int-valued descriptors their clipping, text, storage and control-position behaviour on top
 * of two replaceable converters. Values are clamped before they go to a converter and again after
 * they come back from one, so the converters' results cannot leave the range. The modulation
 * overloads differ only in where the summed amounts come from and meet in one virtual method.
 */
#include "Parameter/Descriptors/IntParameterDescriptor.h"

#include "Parameter/GenericParameterStorageConverter.h"
#include "Parameter/IntegerNumberParameterTextConverter.h"
#include "Parameter/ModulatableIntParameterBase.h"

#include <algorithm>

namespace Corvane
{

IntParameterDescriptor::IntParameterDescriptor (const char* descriptorName,
                                                const ParameterTextConverter* text,
                                                const ParameterStorageConverter* storage)
    : ServerParameterDescriptor (descriptorName)
{
    // Going through the setters replaces null by a shared default, so the other methods can use
    // both pointers without a check.
    setTextConverter (text);
    setStorageConverter (storage);
}

void IntParameterDescriptor::setTextConverter (const ParameterTextConverter* converter)
{
    textConverter = converter != nullptr ? converter : &IntegerNumberParameterTextConverter<0>::getInstance();
}

void IntParameterDescriptor::setStorageConverter (const ParameterStorageConverter* converter)
{
    storageConverter = converter != nullptr ? converter : &GenericParameterStorageConverter::getInstance();
}

// Reads the range through the virtual getters on each call, so a range changed later by a subclass
// takes effect at once. For a reversed range such as 10..0 every input gives the lower bound, 10.
std::int32_t IntParameterDescriptor::clampedInt (const Value& value) const
{
    const auto lo = getMinInt();
    const auto hi = getMaxInt();
    // A reversed range must not trip std::clamp's precondition.
    return std::min (std::max (value.getInt(), lo), std::max (lo, hi));
}

void IntParameterDescriptor::clipValue (Value& value) const
{
    // The result is an int even if the value held another kind before.
    value = Value::makeInt (clampedInt (value));
}

bool IntParameterDescriptor::isValidValue (const Value& value) const
{
    // Tests the int as it is; clamping first would make the check pass for out-of-range input.
    const auto v = value.getInt();
    return getMinInt() <= v && v <= getMaxInt();
}

Value IntParameterDescriptor::convertTextToValue (const std::string& text) const
{
    auto value = Value::makeInt (textConverter->textToValue (text));
    clipValue (value);
    return value;
}

std::string IntParameterDescriptor::convertValueToText (const Value& value) const
{
    return textConverter->valueToText (clampedInt (value));
}

std::int32_t IntParameterDescriptor::getMaxTextLength() const
{
    return textConverter->getMaxTextLength();
}

std::string IntParameterDescriptor::getUnitText() const
{
    return textConverter->getUnitText();
}

Value IntParameterDescriptor::convertValueToStorage (const Value& value) const
{
    // Clamping first means the converter sees only ints that the range allows, which matters for
    // table-based converters.
    return storageConverter->toStorage (*this, Value::makeInt (clampedInt (value)));
}

Value IntParameterDescriptor::convertValueFromStorage (const Value& stored) const
{
    auto value = storageConverter->fromStorage (*this, stored);
    // Stored data may hold a value outside the present range, so it is clipped after conversion.
    clipValue (value);
    return value;
}

ParameterDescriptor::ParameterType IntParameterDescriptor::getType() const
{
    return NUMERIC_INT;
}

float IntParameterDescriptor::getModulatedControlPosition (const ModulatableIntParameterBase& parameter,
                                                           const SoundingVoiceVector* voices,
                                                           std::int32_t lane) const
{
    // Without voices the amounts are four zeros, and the same path then runs with no movement from
    // the routings.
    return getControlPositionWithAmounts (parameter, voices != nullptr ? parameter.sumModulationAmounts (voices) : Float4 {}, lane);
}

float IntParameterDescriptor::getModulatedControlPosition (const ModulatableIntParameterBase& parameter,
                                                           const ModulationSourceData& data,
                                                           std::int32_t lane) const
{
    return getControlPositionWithAmounts (parameter, parameter.sumModulationAmounts (data), lane);
}

// Both overloads end here, so a subclass that overrides this method changes the position for
// voices and for other modulation data alike.
float IntParameterDescriptor::getControlPositionWithAmounts (const ModulatableIntParameterBase& parameter,
                                                             const Float4& amounts,
                                                             std::int32_t lane) const
{
    const auto values = parameter.getModulatedIntValuesWith (amounts);
    // All four lanes are computed and one is picked; the lane is clamped to keep the index inside
    // the array, so -1 reads lane 0 and 7 reads lane 3.
    return getControlPosition (Value::makeInt (values[static_cast<std::size_t> (std::clamp (lane, 0, 3))]));
}

} // namespace Corvane
