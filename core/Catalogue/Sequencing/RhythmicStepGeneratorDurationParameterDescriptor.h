#pragma once

#include "Parameter/PiecewiseLinearParameterControlTaper.h"
#include "Catalogue/Sequencing/SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor.h"

namespace Corvane
{

/** A step or loop duration of a step generator, on a knob that gives short times most of the travel. */
class RhythmicStepGeneratorDurationParameterDescriptor : public SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor
{
public:
    /** Break points at 0.6 %, 3.3 % and 17 % of the longest time at the quarter positions. */
    class DurationTaper : public PiecewiseLinearParameterControlTaper
    {
    public:
        /** Builds the taper of `descriptor` whose longest time is `maximumSeconds`. */
        DurationTaper (const MultiplicativelyModulatedTimeParameterDescriptor& descriptor, double maximumSeconds);
    };

    /** Makes a duration over `minimumSeconds`..`maximumSeconds` (modulation limited to the same) with the
        shortest time 0.001 s, `quantaPerSecond`, an exponential intensity and a taper up to `taperSeconds`. */
    RhythmicStepGeneratorDurationParameterDescriptor (const char* name, double minimumSeconds, double maximumSeconds,
                                                      float quantaPerSecond, double taperSeconds);

    /** The duration taper. */
    const ParameterControlTaper* getControlTaper() const override;

private:
    DurationTaper taper;
};

} // namespace Corvane
