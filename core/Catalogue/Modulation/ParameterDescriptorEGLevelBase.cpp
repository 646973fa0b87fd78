/*
 * Fixes the scale at 1 for envelope levels, so int 75 means 75 percent; derived levels choose
 * their own step and flags.
 */
#include "Catalogue/Modulation/ParameterDescriptorEGLevelBase.h"

namespace Corvane
{

ParameterDescriptorEGLevelBase::ParameterDescriptorEGLevelBase (const char* descriptorName, float minimum, float maximum,
                                                                bool modulatable, bool engineSynchronised)
    : ScaledValueParameterDescriptor<1> (descriptorName, minimum, maximum, modulatable, engineSynchronised)
{
}

} // namespace Corvane
