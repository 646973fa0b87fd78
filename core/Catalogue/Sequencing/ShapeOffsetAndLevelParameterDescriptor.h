#pragma once

#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

namespace Corvane
{

/** The offset or level of a shape step in hundredths, always modulatable, moved a quarter at a time. */
class ShapeOffsetAndLevelParameterDescriptor : public ScaledValueParameterDescriptor<100>
{
public:
    /** Makes the descriptor over `minimum`..`maximum` (shown units). */
    ShapeOffsetAndLevelParameterDescriptor (const char* name, float minimum, float maximum);

    /** 25. */
    std::int32_t getStepSize() const override;
};

} // namespace Corvane
