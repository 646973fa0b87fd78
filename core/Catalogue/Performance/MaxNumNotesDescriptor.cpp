/*
 * Lets a note limit be a number or the word "Dynamic", which stands for 0 in both directions of
 * text conversion.
 */
#include "Catalogue/Performance/MaxNumNotesDescriptor.h"

#include "Catalogue/Performance/SynthLimits.h"

#include <algorithm>

namespace Corvane
{
MaxNumNotesDescriptor::MaxNumNotesDescriptor (const char* descriptorName)
    : BasicParameterDescriptor (descriptorName, 0, 64, nullptr, NUMERIC_INT, nullptr, false, false)
{
}

std::int32_t MaxNumNotesDescriptor::getMaxInt() const
{
    // With the default limits this is the smaller of 64 and 96, so 64; a configured 32 gives 32.
    return std::min (BasicParameterDescriptor::getMaxInt(), SynthLimits::getVoiceAssignMaxNumNotes());
}

std::string MaxNumNotesDescriptor::convertValueToText (const Value& value) const
{
    return clampedInt (value) == 0 ? "Dynamic" : BasicParameterDescriptor::convertValueToText (value);
}

Value MaxNumNotesDescriptor::convertTextToValue (const std::string& text) const
{
    // The comparison is case-sensitive, so "dynamic" goes to the integer conversion.
    return text == "Dynamic" ? Value::makeInt (0) : BasicParameterDescriptor::convertTextToValue (text);
}
} // namespace Corvane
