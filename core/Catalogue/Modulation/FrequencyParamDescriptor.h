#pragma once

#include "Catalogue/Modulation/ExponentialLfoFrequencyParameterDescriptor.h"

namespace Corvane
{

/** The "LFO Frequency" descriptor: 0.001 to 32 Hz in thousandths, modulated in octaves, on a knob
    with fixed break points that give slow rates most of the travel. */
class FrequencyParamDescriptor : public ExponentialLfoFrequencyParameterDescriptor<1000>
{
public:
    /** Makes "LFO Frequency". */
    FrequencyParamDescriptor();

    /** Its own taper instead of the exponential one. */
    const ParameterControlTaper* getControlTaper() const override;
    /** 1: a thousandth of a hertz. */
    std::int32_t getStepSize() const override;

private:
    PiecewiseLinearParameterControlTaper ownTaper;
};

} // namespace Corvane
