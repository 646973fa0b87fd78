#pragma once

#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "Parameter/PiecewiseLinearParameterControlTaper.h"

namespace Corvane
{
class SpeedScaleParameterIntensity;

/** The "Speed Scaling" of a timing lane: 0.01 to 100.00 in hundredths, on a knob with 1.00 at the
    centre. Its routings use the shared SpeedScaleParameterIntensity once that exists. */
class SpeedScaleParameterDescriptor : public ScaledValueParameterDescriptor<100>
{
public:
    /** Makes "Speed Scaling". */
    SpeedScaleParameterDescriptor();

    /** The taper through 0.01, 1.00, 10.00 and 100.00. */
    const ParameterControlTaper* getControlTaper() const override;
    /** The shared intensity when it exists, else its own linear one. */
    ParameterDescriptor* getModulationIntensityDescriptor() const override;

    /** Called by the shared intensity when it is made (with itself) and destroyed (with null). */
    void setSharedIntensity (SpeedScaleParameterIntensity* intensity) noexcept { sharedIntensity = intensity; }

private:
    PiecewiseLinearParameterControlTaper taper;
    SpeedScaleParameterIntensity* sharedIntensity = nullptr;
};

} // namespace Corvane
