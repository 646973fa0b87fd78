#pragma once

#include "Catalogue/Modulation/LinearFrequencyParameterDescriptor.h"

namespace Corvane
{

/** The rate of an LFO in 1/N Hz: a linear frequency that LFOs may scale. */
template <int N>
class ScalableLinearLfoFrequencyParameterDescriptor : public LinearFrequencyParameterDescriptor<N>
{
public:
    using LinearFrequencyParameterDescriptor<N>::LinearFrequencyParameterDescriptor;
};

} // namespace Corvane
