#pragma once

#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

namespace Corvane
{

/** A frequency whose ints count 1/N Hz, stored as hertz, on a knob that is fine at the low end
    (or around zero for a range that spans it). */
template <int N>
class LinearFrequencyParameterDescriptor : public ScaledValueParameterDescriptor<N>
{
public:
    /** Makes an engine-synchronised frequency over `minimumHz`..`maximumHz`. */
    LinearFrequencyParameterDescriptor (const char* name, float minimumHz, float maximumHz, bool modulatable)
        : ScaledValueParameterDescriptor<N> (name, minimumHz, maximumHz, modulatable, true),
          taper (*this, minimumHz, maximumHz, 3.0f)
    {
    }

    /** "Hz". */
    std::string getUnitText() const override { return "Hz"; }
    /** One hertz per step. */
    std::int32_t getStepSize() const override { return N; }
    /** The exponential taper over the range. */
    const ParameterControlTaper* getControlTaper() const override { return &taper; }

private:
    typename ScaledValueParameterDescriptorSupport<N>::ExpPiecewiseControlTaper taper;
};

} // namespace Corvane
