/*
 * Sets up a hundredths parameter with a step size of 25, so four steps move the shown value by
 * 1.00.
 */
#include "Catalogue/Sequencing/ShapeOffsetAndLevelParameterDescriptor.h"

namespace Corvane
{

ShapeOffsetAndLevelParameterDescriptor::ShapeOffsetAndLevelParameterDescriptor (const char* descriptorName, float minimum, float maximum)
    : ScaledValueParameterDescriptor<100> (descriptorName, minimum, maximum, true, true)
{
}

std::int32_t ShapeOffsetAndLevelParameterDescriptor::getStepSize() const { return 25; }

} // namespace Corvane
