#pragma once

#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

namespace Corvane::EQMajorParameterDescriptors
{

/** The Q of an EQ band in tenths, stored as the float. */
class QParameterDescriptor : public ScaledValueParameterDescriptor<10>
{
public:
    /** Makes an engine-synchronised Q over `minimum`..`maximum`. */
    QParameterDescriptor (const char* name, float minimum, float maximum, bool modulatable);
};

} // namespace Corvane::EQMajorParameterDescriptors
