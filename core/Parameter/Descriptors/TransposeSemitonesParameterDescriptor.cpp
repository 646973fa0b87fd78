#include "Parameter/Descriptors/TransposeSemitonesParameterDescriptor.h"

#include "Parameter/IntegerNumberParameterTextConverter.h"

namespace Corvane::PitchModParamDescriptors
{

TransposeSemitonesParameterDescriptor::TransposeSemitonesParameterDescriptor (const char* descriptorName, bool modulatable)
    : IntegerParameterDescriptor (descriptorName, -12, 12, &IntegerNumberParameterTextConverter<1>::getInstance(),
                                  NUMERIC_INT, nullptr, modulatable, true)
{
}

TransposeSemitonesParameterDescriptor::TransposeSemitonesParameterDescriptor (const char* descriptorName, std::int32_t minimum,
                                                                              std::int32_t maximum, bool modulatable,
                                                                              bool engineSynchronised)
    : IntegerParameterDescriptor (descriptorName, minimum, maximum, &IntegerNumberParameterTextConverter<1>::getInstance(),
                                  NUMERIC_INT, nullptr, modulatable, engineSynchronised)
{
}

std::string TransposeSemitonesParameterDescriptor::getUnitText() const { return "semitones"; }
std::int32_t TransposeSemitonesParameterDescriptor::getStepSize() const { return 2; }

} // namespace Corvane::PitchModParamDescriptors
