#pragma once

#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

namespace Corvane
{
/** A pitch offset in 1/N cent, unit "cents"; one step is 10 shown units for N = 1 and 10 tenths
    for N = 10. */
template <int N>
class CentsParameterDescriptorTemplate : public ScaledValueParameterDescriptor<N>
{
public:
    /** Makes a descriptor over `minimum`..`maximum` cents; bipolar ranges show "+". */
    CentsParameterDescriptorTemplate (const char* name, float minimum, float maximum, bool modulatable, bool engineSynchronised)
        : ScaledValueParameterDescriptor<N> (name, minimum, maximum, modulatable, engineSynchronised)
    {
    }

    /** "cents". */
    std::string getUnitText() const override { return "cents"; }
    /** 10 for whole cents, 100 for tenths. */
    std::int32_t getStepSize() const override { return N == 1 ? 10 : 100; }
};
} // namespace Corvane
