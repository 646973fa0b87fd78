#pragma once

#include "Catalogue/Sequencing/SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor.h"
#include "Parameter/PiecewiseLinearParameterControlTaper.h"

namespace Corvane
{
/** "EG Time": an envelope stage time in envelope steps (48000 / (64 x tickCount) a second), shown
    and stored in seconds, modulated in hundredths of a doubling down to 5.33 ms; its knob puts
    0.1 s (0.5 s for slow envelopes), 1 s and 5 s at the quarters. */
class EGTimeParameterDescriptor : public SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor
{
public:
    /** A time of 0 .. `maximumSeconds` whose modulation reaches up to `modulationLimitSeconds`,
        for an envelope whose step is `tickCount` sub-rate ticks. */
    EGTimeParameterDescriptor (double maximumSeconds, double modulationLimitSeconds, std::int32_t tickCount);

    /** The knob's five-point taper. */
    const ParameterControlTaper* getControlTaper() const override;

    /** Envelope steps per second for `tickCount`. */
    static double stepsPerSecond (std::int32_t tickCount) noexcept;
    /** The shortest modulated time, in seconds. */
    static constexpr double shortestSeconds = 0.00533;

private:
    PiecewiseLinearParameterControlTaper taper;
};
} // namespace Corvane
