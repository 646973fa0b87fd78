#include "Catalogue/Sequencing/VectorEGPositionParamDesc.h"

#include "Parameter/IntegerNumberParameterTextConverter.h"

namespace Corvane
{

VectorEGPositionParamDesc::VectorEGPositionParamDesc (const char* descriptorName, std::int32_t minimum, std::int32_t maximum,
                                                      bool modulatable, bool engineSynchronised)
    : BasicParameterDescriptor (descriptorName, minimum, maximum, &IntegerNumberParameterTextConverter<1>::getInstance(), NUMERIC_INT,
                                nullptr, modulatable, engineSynchronised)
{
}

std::int32_t VectorEGPositionParamDesc::getStepSize() const { return 10; }

} // namespace Corvane
