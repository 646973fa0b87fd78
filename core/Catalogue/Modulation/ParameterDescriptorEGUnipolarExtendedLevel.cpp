/*
 * Pairs an envelope level with an intensity descriptor whose range is fixed rather than taken from
 * the level. The level passes false as its modulatable flag and installs that intensity itself.
 */
#include "Catalogue/Modulation/ParameterDescriptorEGUnipolarExtendedLevel.h"

#include <memory>

namespace Corvane
{

ParameterDescriptorEGUnipolarExtendedLevel::EGUnipolarExtendedLevelModulationIntensityParameterDescriptor::
    EGUnipolarExtendedLevelModulationIntensityParameterDescriptor (const BasicParameterDescriptor& target)
    : ModulationIntensityParameterDescriptor (target, nullptr, nullptr, 0, 0)
{
}

// Overrides like this take effect only after the base constructor has finished, so that
// constructor cannot see the 150 limits.
std::int32_t ParameterDescriptorEGUnipolarExtendedLevel::EGUnipolarExtendedLevelModulationIntensityParameterDescriptor::getMinInt() const
{
    return -150;
}

std::int32_t ParameterDescriptorEGUnipolarExtendedLevel::EGUnipolarExtendedLevelModulationIntensityParameterDescriptor::getMaxInt() const
{
    return 150;
}

ParameterDescriptorEGUnipolarExtendedLevel::ParameterDescriptorEGUnipolarExtendedLevel (const char* descriptorName, float minimum,
                                                                                        float maximum)
    : ParameterDescriptorEGLevelBase (descriptorName, minimum, maximum, false, true)
{
    // Done in the body, when the level base is complete and can be referred to; ownership moves
    // with the pointer.
    setIntensityDescriptor (std::make_unique<EGUnipolarExtendedLevelModulationIntensityParameterDescriptor> (*this));
}

std::int32_t ParameterDescriptorEGUnipolarExtendedLevel::getStepSize() const { return 10; }

} // namespace Corvane
