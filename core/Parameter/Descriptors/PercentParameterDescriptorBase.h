#pragma once

#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

namespace Corvane
{

/** A percentage held in 1/N of a percent, shown with the unit "%". */
template <int N>
class PercentParameterDescriptorBase : public ScaledValueParameterDescriptor<N>
{
public:
    /** Makes a descriptor over `minimum`..`maximum` percent. */
    PercentParameterDescriptorBase (const char* name, float minimum, float maximum, bool modulatable, bool engineSynchronised)
        : ScaledValueParameterDescriptor<N> (name, minimum, maximum, modulatable, engineSynchronised)
    {
    }

    /** "%". */
    std::string getUnitText() const override { return "%"; }
};

} // namespace Corvane
