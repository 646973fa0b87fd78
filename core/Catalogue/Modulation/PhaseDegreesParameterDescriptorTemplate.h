#pragma once

#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

namespace Corvane
{

/** A phase in 1/N degree, stored as degrees. */
template <int N>
class PhaseDegreesParameterDescriptorTemplate : public ScaledValueParameterDescriptor<N>
{
public:
    /** Makes a phase over `minimum`..`maximum` degrees. */
    PhaseDegreesParameterDescriptorTemplate (const char* name, float minimum, float maximum, bool modulatable, bool engineSynchronised)
        : ScaledValueParameterDescriptor<N> (name, minimum, maximum, modulatable, engineSynchronised)
    {
    }

    /** "deg". */
    std::string getUnitText() const override { return "deg"; }
    /** Ten degrees. */
    std::int32_t getStepSize() const override { return 10 * N; }
};

} // namespace Corvane
