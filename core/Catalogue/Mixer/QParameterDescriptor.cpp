/*
 * Fixes the scale at 10 steps per unit and engine synchronisation on, leaving the caller range and
 * modulatability.
 */
#include "Catalogue/Mixer/QParameterDescriptor.h"

namespace Corvane::EQMajorParameterDescriptors
{

QParameterDescriptor::QParameterDescriptor (const char* descriptorName, float minimum, float maximum, bool modulatable)
    : ScaledValueParameterDescriptor<10> (descriptorName, minimum, maximum, modulatable, true)
{
}

} // namespace Corvane::EQMajorParameterDescriptors
