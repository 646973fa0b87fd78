/*
 * Converts an envelope's tick count into a step rate, which sets both the base descriptor's
 * quantum and the step values of the knob's taper.
 */
#include "Catalogue/Modulation/EGTimeParameterDescriptor.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
// Counts below 1 are treated as 1, which avoids dividing by zero: 1 gives 750 steps per second, 8
// gives 93.75.
double EGTimeParameterDescriptor::stepsPerSecond (std::int32_t tickCount) noexcept { return 48000.0 / (64.0 * std::max (tickCount, 1)); }

EGTimeParameterDescriptor::EGTimeParameterDescriptor (double maximumSeconds, double modulationLimitSeconds, std::int32_t tickCount)
    : SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor ("EG Time", 0.0, maximumSeconds, shortestSeconds,
                                                                        modulationLimitSeconds, shortestSeconds,
                                                                        static_cast<float> (stepsPerSecond (tickCount)), true)
{
    const double u = stepsPerSecond (tickCount);
    // The first quarter depends on the step length: a tickCount of 1 puts 75 steps (0.1 s) there,
    // while 8 puts floor(46.875) = 46.
    const double firstQuarter = tickCount < 8 ? 0.1 : 0.5;
    taper.addBreakPoint (0.0f, Value::makeInt (getMinInt()));
    taper.addBreakPoint (0.25f, Value::makeInt (static_cast<std::int32_t> (std::floor (firstQuarter * u))));
    taper.addBreakPoint (0.5f, Value::makeInt (static_cast<std::int32_t> (std::floor (u))));
    taper.addBreakPoint (0.75f, Value::makeInt (static_cast<std::int32_t> (std::floor (5.0 * u))));
    taper.addBreakPoint (1.0f, Value::makeInt (getMaxInt()));
}

const ParameterControlTaper* EGTimeParameterDescriptor::getControlTaper() const { return &taper; }
} // namespace Corvane
