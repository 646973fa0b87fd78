#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane
{

/** A position of the vector point on one axis, -127..127, stored as the int. */
class VectorEGPositionParamDesc : public BasicParameterDescriptor
{
public:
    /** Makes the descriptor over `minimum`..`maximum`. */
    VectorEGPositionParamDesc (const char* name, std::int32_t minimum, std::int32_t maximum, bool modulatable, bool engineSynchronised);

    /** 10. */
    std::int32_t getStepSize() const override;
};

} // namespace Corvane
