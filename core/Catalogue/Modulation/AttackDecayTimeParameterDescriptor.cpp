/*
 * Sets up a tick-based time whose knob passes through fixed times in seconds, converted to ticks
 * at the given rate.
 */
#include "Catalogue/Modulation/AttackDecayTimeParameterDescriptor.h"

#include <cmath>

namespace Corvane
{
AttackDecayTimeParameterDescriptor::AttackDecayTimeParameterDescriptor (float ticksPerSecond)
    : SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor ("Time", 0.0, 10.0, 0.0, 10.0, 0.001, ticksPerSecond, false),
      rate (ticksPerSecond)
{
    // Rounds down to whole ticks: at 750 ticks per second, 0.023 s is 17.25 and becomes 17.
    const auto at = [ticksPerSecond] (float seconds) { return Value::makeInt (static_cast<std::int32_t> (std::floor (seconds * ticksPerSecond))); };
    taper.addBreakPoint (0.0f, Value::makeInt (getMinInt()));
    taper.addBreakPoint (0.25f, at (0.023f));
    taper.addBreakPoint (0.5f, at (0.195f));
    taper.addBreakPoint (0.75f, at (1.57f));
    taper.addBreakPoint (1.0f, Value::makeInt (getMaxInt()));
}

const ParameterControlTaper* AttackDecayTimeParameterDescriptor::getControlTaper() const { return &taper; }
} // namespace Corvane
