#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane::BPMParameterDescriptors
{

/** How many note lengths make one cycle of a tempo-synchronised rate, stored as a float. */
class TimesParameterDescriptor : public BasicParameterDescriptor
{
public:
    /** Makes a multiplier over `minimum`..`maximum`. */
    TimesParameterDescriptor (const char* name, std::int32_t minimum, std::int32_t maximum, bool modulatable, bool engineSynchronised);
};

} // namespace Corvane::BPMParameterDescriptors
