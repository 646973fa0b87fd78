#pragma once

#include "System/TimedMeterValue.h"

#include <cstdint>

namespace Corvane
{
/** "CPU Temperature" in thousandths of a degree, ticking every 250 ms; a negative pending
    value (no reading) shows as 0. */
class CpuTemperatureMeter : public TimedMeterValue
{
public:
    /** Ticks every 250 ms. */
    static constexpr std::int32_t intervalMs = 250;

    /** A meter with this name and descriptor. */
    CpuTemperatureMeter (const char* name, ParameterDescriptor& descriptor) : TimedMeterValue (name, descriptor, intervalMs) {}

protected:
    /** Replaces a negative pending value by 0. */
    void prepareTick() override;
};
} // namespace Corvane
