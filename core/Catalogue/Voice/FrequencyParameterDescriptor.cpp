#include "Catalogue/Voice/FrequencyParameterDescriptor.h"

namespace Corvane
{

FrequencyParameterDescriptor::FrequencyParameterDescriptor (const char* descriptorName, float minimumHz, float maximumHz, bool modulatable)
    : LinearFrequencyParameterDescriptor<1> (descriptorName, minimumHz, maximumHz, modulatable)
{
}

std::int32_t FrequencyParameterDescriptor::getStepSize() const { return 100; }

} // namespace Corvane
