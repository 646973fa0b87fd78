#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

namespace Corvane
{

/** A lag time in milliseconds, shown in seconds from one second up ("1.5 sec", "250 msec") and
    stored in seconds, on a knob that is fine for short lags. */
class LagTimeParameterDescriptor : public BasicParameterDescriptor
{
public:
    /** Makes a lag time over `minimumSeconds`..`maximumSeconds`. */
    LagTimeParameterDescriptor (const char* name, float minimumSeconds, float maximumSeconds, bool modulatable, bool engineSynchronised);

    /** Seconds and " sec" from 1000 up, else milliseconds and " msec" (at most six significant digits). */
    std::string convertValueToText (const Value& value) const override;
    /** The leading number in seconds, or in milliseconds when "msec" follows it; 0 when there is none. */
    Value convertTextToValue (const std::string& text) const override;
    /** Empty: the text carries its unit. */
    std::string getUnitText() const override;
    /** 1000: one second. */
    std::int32_t getStepSize() const override;
    /** The exponential taper over the range. */
    const ParameterControlTaper* getControlTaper() const override;

private:
    ScaledValueParameterDescriptorSupport<1000>::ExpPiecewiseControlTaper taper;
};

} // namespace Corvane
