#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane
{

/** A note velocity 1..127 shown as a plain integer. */
class VelocityParameterDescriptor : public BasicParameterDescriptor
{
public:
    /** Makes a velocity descriptor. */
    VelocityParameterDescriptor (const char* name, bool modulatable)
        : BasicParameterDescriptor (name, 1, 127, nullptr, NUMERIC_INT, nullptr, modulatable, false)
    {
    }
};

} // namespace Corvane
