/*
 * Sets up the speed scale, its knob taper and the choice of intensity for its routings. The upper
 * quarter of the knob alone covers 1000 to 10000.
 */
#include "Catalogue/Sequencing/SpeedScaleParameterDescriptor.h"

#include "Catalogue/Sequencing/SpeedScaleParameterIntensity.h"

namespace Corvane
{

SpeedScaleParameterDescriptor::SpeedScaleParameterDescriptor()
    : ScaledValueParameterDescriptor<100> ("Speed Scaling", 0.01f, 100.0f, false, true)
{
    taper.addBreakPoint (0.0f, Value::makeInt (1));
    taper.addBreakPoint (0.5f, Value::makeInt (100));
    taper.addBreakPoint (0.75f, Value::makeInt (1000));
    taper.addBreakPoint (1.0f, Value::makeInt (10000));
    enableModulationIntensity();
}

const ParameterControlTaper* SpeedScaleParameterDescriptor::getControlTaper() const { return &taper; }

ParameterDescriptor* SpeedScaleParameterDescriptor::getModulationIntensityDescriptor() const
{
    // The pointer is not owned and goes back to null when the intensity is destroyed, so it is
    // tested on each call.
    if (sharedIntensity != nullptr)
        return sharedIntensity;
    return ScaledValueParameterDescriptor<100>::getModulationIntensityDescriptor();
}

} // namespace Corvane
