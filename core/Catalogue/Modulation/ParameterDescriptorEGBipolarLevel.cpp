/*
 * Fixes engine synchronisation on and leaves range and modulatability to the caller; at one int
 * per percent, a step takes 50 to 60.
 */
#include "Catalogue/Modulation/ParameterDescriptorEGBipolarLevel.h"

namespace Corvane
{

ParameterDescriptorEGBipolarLevel::ParameterDescriptorEGBipolarLevel (const char* descriptorName, float minimum, float maximum,
                                                                      bool modulatable)
    : ParameterDescriptorEGLevelBase (descriptorName, minimum, maximum, modulatable, true)
{
}

std::int32_t ParameterDescriptorEGBipolarLevel::getStepSize() const { return 10; }

} // namespace Corvane
