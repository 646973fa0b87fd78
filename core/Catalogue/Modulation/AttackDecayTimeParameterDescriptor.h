#pragma once

#include "Catalogue/Sequencing/SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor.h"
#include "Parameter/PiecewiseLinearParameterControlTaper.h"

namespace Corvane
{
/** The attack and decay time of a smoothing process: whole sub-rate ticks from 0 to 10 s at the
    process's tick rate, shown in seconds, stored as seconds, not modulatable; its knob follows a
    five-point taper that gives the short times most of the travel. */
class AttackDecayTimeParameterDescriptor : public SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor
{
public:
    /** A time at `ticksPerSecond`. */
    explicit AttackDecayTimeParameterDescriptor (float ticksPerSecond);

    /** The five-point taper. */
    const ParameterControlTaper* getControlTaper() const override;

    /** The tick rate. */
    float getTicksPerSecond() const noexcept { return rate; }

private:
    float rate;
    PiecewiseLinearParameterControlTaper taper;
};
} // namespace Corvane
