#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"

#include <cstdio>

namespace Corvane
{
/** The processor's temperature in thousandths of a degree, shown in degrees with two decimals. */
class CpuTemperatureMeterParameterDescriptor : public IntParameterDescriptor
{
public:
    /** Makes a read-only meter from 0 to `maximum` (by default 125 degrees: a range of 0 to 0
        would show every reading as 0). */
    explicit CpuTemperatureMeterParameterDescriptor (const char* name, std::int32_t maximum = 125000)
        : IntParameterDescriptor (name, nullptr, nullptr), maximum (maximum)
    {
    }

    /** The maximum given at construction. */
    std::int32_t getMaxInt() const override { return maximum; }

    /** False: a measurement, never smoothed towards the engine. */
    bool isEngineSynchronised() const override { return false; }
    /** The value / 1000 with two decimals. */
    std::string convertValueToText (const Value& value) const override
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%.2f", static_cast<double> (value.toInt()) / 1000.0);
        return text;
    }

private:
    std::int32_t maximum;
};
} // namespace Corvane
