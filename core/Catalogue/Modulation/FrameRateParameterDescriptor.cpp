/*
 * Passes its range and flags straight to the hundredths base and overrides the step alone, so one
 * step of 10 moves the shown rate by 0.10.
 */
#include "Catalogue/Modulation/FrameRateParameterDescriptor.h"

namespace Corvane
{

FrameRateParameterDescriptor::FrameRateParameterDescriptor (const char* descriptorName, float minimum, float maximum,
                                                            bool modulatable, bool engineSynchronised)
    : ScaledValueParameterDescriptor<100> (descriptorName, minimum, maximum, modulatable, engineSynchronised)
{
}

std::int32_t FrameRateParameterDescriptor::getStepSize() const { return 10; }

} // namespace Corvane
