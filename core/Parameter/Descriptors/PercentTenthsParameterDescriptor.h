#pragma once

#include "Parameter/Descriptors/PercentParameterDescriptorBase.h"

namespace Corvane
{

/** A percentage held in tenths of a percent. */
class PercentTenthsParameterDescriptor : public PercentParameterDescriptorBase<10>
{
public:
    /** Makes a descriptor over `minimum`..`maximum` percent. */
    PercentTenthsParameterDescriptor (const char* name, float minimum, float maximum, bool modulatable, bool engineSynchronised)
        : PercentParameterDescriptorBase<10> (name, minimum, maximum, modulatable, engineSynchronised)
    {
    }

    /** 10 per step. */
    std::int32_t getStepSize() const override { return 10; }
};

} // namespace Corvane
