#include "Catalogue/Voice/TransposeOctaveParameterDescriptor.h"

#include "Parameter/IntegerNumberParameterTextConverter.h"

namespace Corvane::PitchModParamDescriptors
{

TransposeOctaveParameterDescriptor::TransposeOctaveParameterDescriptor (const char* descriptorName, std::int32_t minimum,
                                                                        std::int32_t maximum, bool modulatable, bool engineSynchronised)
    : IntegerParameterDescriptor (descriptorName, minimum, maximum, &IntegerNumberParameterTextConverter<1>::getInstance(), NUMERIC_INT,
                                  nullptr, modulatable, engineSynchronised)
{
}

std::string TransposeOctaveParameterDescriptor::getUnitText() const { return "octaves"; }

} // namespace Corvane::PitchModParamDescriptors
