#pragma once

#include "Parameter/Descriptors/PercentParameterDescriptorBase.h"

namespace Corvane
{

/** A percentage held in whole percents. */
class PercentParameterDescriptor : public PercentParameterDescriptorBase<1>
{
public:
    /** Makes a descriptor over `minimum`..`maximum` percent. */
    PercentParameterDescriptor (const char* name, float minimum, float maximum, bool modulatable, bool engineSynchronised)
        : PercentParameterDescriptorBase<1> (name, minimum, maximum, modulatable, engineSynchronised)
    {
    }

    /** 10 per step. */
    std::int32_t getStepSize() const override { return 10; }
};

} // namespace Corvane
