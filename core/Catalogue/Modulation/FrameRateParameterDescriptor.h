#pragma once

#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

namespace Corvane
{

/** The frame rate of the physics modulator in hundredths, moved ten at a time. */
class FrameRateParameterDescriptor : public ScaledValueParameterDescriptor<100>
{
public:
    /** Makes the descriptor over `minimum`..`maximum`. */
    FrameRateParameterDescriptor (const char* name, float minimum, float maximum, bool modulatable, bool engineSynchronised);

    /** 10. */
    std::int32_t getStepSize() const override;
};

} // namespace Corvane
