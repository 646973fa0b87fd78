#include "Catalogue/Sequencing/TriggerAdvanceGroupDescriptor.h"

namespace Corvane
{
TriggerAdvanceGroupDescriptor::TriggerAdvanceGroupDescriptor (const char* descriptorName, std::int32_t minimum, std::int32_t maximum)
    : IntegerParameterDescriptor (descriptorName, minimum, maximum, nullptr, NUMERIC_INT, nullptr, false, false)
{
}

std::string TriggerAdvanceGroupDescriptor::convertValueToText (const Value& value) const
{
    return clampedInt (value) == 0 ? "None" : IntegerParameterDescriptor::convertValueToText (value);
}

Value TriggerAdvanceGroupDescriptor::convertTextToValue (const std::string& text) const
{
    if (text == "None" || text == "Off")
        return Value::makeInt (0);
    return IntegerParameterDescriptor::convertTextToValue (text);
}
} // namespace Corvane
