#pragma once

#include "Parameter/Descriptors/FourLaneApproximations.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class IntParameter;
class ModulatableIntParameterBase;
class ModulationSourceData;

/** The modulated values of a parameter for modulation data of any kind (a voice vector or a
    channel's values, as the mixer and the effect racks pass them), or for none: without data the
    routings add nothing. */
class ModulatedValues
{
public:
    /** The modulated int per lane. */
    static std::array<std::int32_t, 4> ints (const ModulatableIntParameterBase& parameter, const ModulationSourceData* data);
    /** The modulated image per lane with the amounts scaled per lane. */
    static Float4 floats (const ModulatableIntParameterBase& parameter, const ModulationSourceData* data, const Float4& scales);
    /** For a level in tenths of a dB: the linear gain of lane 0 with its modulation. */
    static float gain (const IntParameter& parameter, const ModulationSourceData* data);
};
} // namespace Corvane
