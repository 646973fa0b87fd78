/*
 * Builds a duration descriptor together with the knob taper that belongs to it. The taper reads
 * the quanta rate and the minimum from the descriptor, turns fixed fractions of a longest time
 * into whole quanta, and is handed out by the control taper getter.
 */
#include "Catalogue/Sequencing/RhythmicStepGeneratorDurationParameterDescriptor.h"

#include <cmath>

namespace Corvane
{

namespace
{
Value floorValue (double quanta)
{
    // Products such as 10 x 0.006 x 750 are whole numbers that binary fractions miss by a hair.
    return Value::makeInt (static_cast<std::int32_t> (std::floor (quanta + 1e-9)));
}
} // namespace

// With 10 s at 750 quanta per second the points after the minimum are 45, 247 (from 247.5), 1275
// and 7500. The values rise along the knob only if the descriptor's minimum is below the 0.6 %
// point, here 45.
RhythmicStepGeneratorDurationParameterDescriptor::DurationTaper::DurationTaper (const MultiplicativelyModulatedTimeParameterDescriptor& descriptor,
                                                                                double maximumSeconds)
{
    const double quanta = descriptor.getQuantaPerSecond();
    addBreakPoint (0.0f, Value::makeInt (descriptor.getMinInt()));
    addBreakPoint (0.25f, floorValue (maximumSeconds * 0.006 * quanta));
    addBreakPoint (0.5f, floorValue (maximumSeconds * 0.033 * quanta));
    addBreakPoint (0.75f, floorValue (maximumSeconds * 0.17 * quanta));
    addBreakPoint (1.0f, floorValue (maximumSeconds * quanta));
}

// The base is complete before the taper member is built, so `*this` can already answer its minimum
// and quanta rate. `taperSeconds` sets the knob's top separately from `maximumSeconds`.
RhythmicStepGeneratorDurationParameterDescriptor::RhythmicStepGeneratorDurationParameterDescriptor (const char* descriptorName,
                                                                                                    double minimumSeconds,
                                                                                                    double maximumSeconds,
                                                                                                    float quantaPerSecond,
                                                                                                    double taperSeconds)
    : SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor (descriptorName, minimumSeconds, maximumSeconds, minimumSeconds,
                                                                        maximumSeconds, 0.001, quantaPerSecond, true),
      taper (*this, taperSeconds)
{
}

const ParameterControlTaper* RhythmicStepGeneratorDurationParameterDescriptor::getControlTaper() const { return &taper; }

} // namespace Corvane
