/*
 * Turns a multisample's count of extra start points into the set of start offsets on offer, and
 * converts those offsets to texts and stored numbers. setTypeCode derives the three fields that
 * validity, the value list and the texts depend on, so a value's text can change when another
 * multisample is set. The storage conversions ignore these fields and map every kind, offered or
 * not.
 */
#include "Catalogue/SampleBank/StartOffsetParameterDescriptor.h"

#include <algorithm>

namespace Corvane
{
namespace
{
constexpr std::int32_t legatoKind = 7;
constexpr std::int32_t loopKind = 8;
constexpr std::int32_t firstAdditionalStored = 10; // START_OFFSET_FIRST_ADDITIONAL
} // namespace

StartOffsetParameterDescriptor::StartOffsetParameterDescriptor()
    : BasicParameterDescriptor (descriptorName, 0, loopKind, nullptr, STRING_LIST, nullptr, false, false)
{
}

void StartOffsetParameterDescriptor::setTypeCode (std::int32_t n)
{
    // With n = 5 there are 3 additional offsets plus legato and loop, five in all; from n = 8 the
    // additional offsets stay at 6.
    additionalOffsets = std::min (6, std::max (0, n - 2));
    legato = n >= 2;
    loopOnly = n >= 1;
    // Called after all three fields are set, so that a listener asking for the values gets the new
    // list.
    callOwnListeners ([] (Listener& listener, ParameterDescriptor& descriptor) { listener.parameterDescriptorChanged (descriptor); });
}

bool StartOffsetParameterDescriptor::isValidValue (const Value& value) const
{
    if (! value.isInt())
        return false;
    const auto v = value.getInt();
    // Kinds keep their numbers whatever is offered, so the list can have gaps: with n = 1 it is 0
    // and 8.
    return v == 0 || (v >= 1 && v <= 6 && v <= additionalOffsets) || (v == legatoKind && legato) || (v == loopKind && loopOnly);
}

bool StartOffsetParameterDescriptor::getValidValues (std::vector<Value>& values) const
{
    values.clear();
    for (std::int32_t v = 0; v <= loopKind; ++v)
        if (isValidValue (Value::makeInt (v)))
            values.push_back (Value::makeInt (v));
    return true;
}

std::string StartOffsetParameterDescriptor::ordinal (std::int32_t n)
{
    switch (n)
    {
        case 1: return "1st";
        case 2: return "2nd";
        case 3: return "3rd";
        default: return std::to_string (n) + "th";
    }
}

std::string StartOffsetParameterDescriptor::convertValueToText (const Value& value) const
{
    if (! value.isInt())
        return "Off";
    const auto v = value.getInt();
    const auto c = additionalOffsets;
    if (v >= 1 && v <= 6)
        return ordinal (v);
    // Legato and loop are numbered after the additional offsets: with c = 3 they read "4th" and
    // "5th", with c = 0 and legato "1st" and "2nd".
    if (v == legatoKind)
        return c > 0 ? ordinal (c + 1) : legato ? "1st" : "Off";
    if (v == loopKind)
        return c > 0 ? ordinal (c + 2) : legato ? "2nd" : loopOnly ? "1st" : "Off";
    return "Off";
}

Value StartOffsetParameterDescriptor::convertTextToValue (const std::string& text) const
{
    std::vector<Value> values;
    getValidValues (values);
    // Only offered values are compared, since the same text can belong to several kinds: with n =
    // 2, "1st" must give 7 and not the absent offset 1.
    for (const auto& value : values)
        if (convertValueToText (value) == text)
            return value;
    return Value::makeInt (0);
}

std::int32_t StartOffsetParameterDescriptor::toStorage (std::int32_t kind) noexcept
{
    // Kinds 1 to 6 are stored as 10 to 15, so kind 3 becomes 12.
    if (kind >= 1 && kind <= 6)
        return firstAdditionalStored + kind - 1;
    if (kind == legatoKind)
        return 1;
    if (kind == loopKind)
        return 2;
    return 0;
}

std::int32_t StartOffsetParameterDescriptor::fromStorage (std::int32_t stored) noexcept
{
    if (stored >= firstAdditionalStored && stored < firstAdditionalStored + 6)
        return stored - firstAdditionalStored + 1;
    if (stored == 1)
        return legatoKind;
    if (stored == 2)
        return loopKind;
    return 0;
}

Value StartOffsetParameterDescriptor::convertValueToStorage (const Value& value) const
{
    return Value::makeInt (toStorage (value.isInt() ? value.getInt() : 0));
}

Value StartOffsetParameterDescriptor::convertValueFromStorage (const Value& stored) const
{
    return Value::makeInt (fromStorage (stored.isInt() ? stored.getInt() : 0));
}
} // namespace Corvane
