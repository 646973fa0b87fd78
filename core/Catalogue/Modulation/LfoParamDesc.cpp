/*
 * Forwards range and flags to the scale-1 base, where one int is one percent, and steps by ten of
 * them.
 */
#include "Catalogue/Modulation/LfoParamDesc.h"

namespace Corvane
{

LfoParamDesc::LfoParamDesc (const char* descriptorName, float minimum, float maximum, bool modulatable, bool engineSynchronised)
    : ScaledValueParameterDescriptor<1> (descriptorName, minimum, maximum, modulatable, engineSynchronised)
{
}

std::int32_t LfoParamDesc::getStepSize() const { return 10; }

} // namespace Corvane
