#pragma once

#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/PiecewiseLinearParameterControlTaper.h"

namespace Corvane
{
class SpeedScaleParameterDescriptor;

/** The intensity of routings to a speed scale: a multiplier from 0.00x to 100.00x in hundredths,
    where 1.00x does nothing. */
class SpeedScaleParameterIntensity : public ModulationIntensityParameterDescriptor
{
public:
    /** Makes the intensity of `target` and makes the target answer it. */
    explicit SpeedScaleParameterIntensity (SpeedScaleParameterDescriptor& target);
    /** Makes the target forget it. */
    ~SpeedScaleParameterIntensity() override;

    /** 0. */
    std::int32_t getMinInt() const override;
    /** 10000. */
    std::int32_t getMaxInt() const override;
    /** value / 100 with two decimals and "x", then " (Off)" at 1.00. */
    std::string convertValueToText (const Value& value) const override;
    /** The number before an optional "x", in hundredths; 0 when it does not read. */
    Value convertTextToValue (const std::string& text) const override;
    /** Nothing: the text carries its unit. */
    std::string getUnitText() const override;
    /** The taper through 0, 1.00, 10.00 and 100.00 at thirds. */
    const ParameterControlTaper* getControlTaper() const override;

private:
    SpeedScaleParameterDescriptor& speedScale;
    PiecewiseLinearParameterControlTaper taper;
};

} // namespace Corvane
