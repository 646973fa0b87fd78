#pragma once

#include "Parameter/Descriptors/PitchTuneParameterDescriptorTemplate.h"
#include "Parameter/PiecewiseLinearParameterControlTaper.h"

namespace Corvane::PitchModParamDescriptors
{

/** The fine tune of a pitch in cents, on a knob that gives the first semitone most of its travel
    and holds briefly at 4, 5 and 7 semitones. */
class TuneParameterDescriptor : public PitchTuneParameterDescriptorTemplate<1>
{
public:
    /** The knob travel: pairs of break points symmetric about the centre. */
    class ControlTaper : public PiecewiseLinearParameterControlTaper
    {
    public:
        /** Builds the taper up to the descriptor's maximum. */
        explicit ControlTaper (const ParameterDescriptor& descriptor);
    };

    /** Makes a tune over `minimum`..`maximum` cents whose modulation reaches `modulationMinimum`..`modulationMaximum`. */
    TuneParameterDescriptor (const char* name, float minimum, float maximum, float modulationMinimum, float modulationMaximum,
                             bool modulatable);

    /** The tune taper. */
    const ParameterControlTaper* getControlTaper() const override;

private:
    ControlTaper taper;
};

} // namespace Corvane::PitchModParamDescriptors
