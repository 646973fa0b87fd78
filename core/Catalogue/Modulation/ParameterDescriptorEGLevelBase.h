#pragma once

#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

namespace Corvane
{

/** An envelope level in percent, stored as the float of the int. */
class ParameterDescriptorEGLevelBase : public ScaledValueParameterDescriptor<1>
{
public:
    /** Makes a level over `minimum`..`maximum` percent. */
    ParameterDescriptorEGLevelBase (const char* name, float minimum, float maximum, bool modulatable, bool engineSynchronised);
};

} // namespace Corvane
