#pragma once

#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

namespace Corvane
{

/** A signed LFO percentage ("LFO Shape", "LFO Offset"), stored as the float of the int. */
class LfoParamDesc : public ScaledValueParameterDescriptor<1>
{
public:
    /** Makes the descriptor over `minimum`..`maximum`. */
    LfoParamDesc (const char* name, float minimum, float maximum, bool modulatable, bool engineSynchronised);

    /** 10. */
    std::int32_t getStepSize() const override;
};

} // namespace Corvane
