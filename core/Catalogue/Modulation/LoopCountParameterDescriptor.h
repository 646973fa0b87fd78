#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane
{

/** A number of loop repeats: 0 is "Off" and the maximum "Inf". */
class LoopCountParameterDescriptor : public BasicParameterDescriptor
{
public:
    /** Makes a count over 0..`maximum`. */
    LoopCountParameterDescriptor (const char* name, std::int32_t maximum, bool modulatable);

    /** "Off" for 0, "Inf" from the maximum, else the number. */
    std::string convertValueToText (const Value& value) const override;
    /** "Off" and "Inf" (any case) and numbers, clipped. */
    Value convertTextToValue (const std::string& text) const override;
    /** False: repeats are read when a loop ends, not smoothed. */
    bool isEngineSynchronised() const override;
};

} // namespace Corvane
