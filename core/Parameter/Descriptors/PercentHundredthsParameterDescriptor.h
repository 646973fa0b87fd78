#pragma once

#include "Parameter/Descriptors/PercentParameterDescriptorBase.h"

namespace Corvane
{

/** A percentage held in hundredths of a percent. */
class PercentHundredthsParameterDescriptor : public PercentParameterDescriptorBase<100>
{
public:
    /** Makes a descriptor over `minimum`..`maximum` percent. */
    PercentHundredthsParameterDescriptor (const char* name, float minimum, float maximum, bool modulatable, bool engineSynchronised)
        : PercentParameterDescriptorBase<100> (name, minimum, maximum, modulatable, engineSynchronised)
    {
    }

    /** 100 per step. */
    std::int32_t getStepSize() const override { return 100; }
};

} // namespace Corvane
