#pragma once

#include "Parameter/Descriptors/IntegerParameterDescriptor.h"

namespace Corvane
{
/** The advance group of a chord trigger, where 0 means none and is shown as "None". */
class TriggerAdvanceGroupDescriptor : public IntegerParameterDescriptor
{
public:
    /** Makes a group descriptor over `minimum`..`maximum` with plain integer texts. */
    TriggerAdvanceGroupDescriptor (const char* name, std::int32_t minimum, std::int32_t maximum);

    /** "None" for 0, else the integer. */
    std::string convertValueToText (const Value& value) const override;
    /** 0 for "None" and "Off", else the integer of the text (clipped). */
    Value convertTextToValue (const std::string& text) const override;
};
} // namespace Corvane
