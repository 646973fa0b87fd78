#pragma once

#include <cstdint>

namespace Corvane
{
class ModulatableIntParameterBase;
class ModulationSourceData;
class ParameterBase;

/** Lane 0 of a parameter's modulated value for any modulation data (channel values or a voice
    vector), as common-scope modulators read their settings once per tick. */
class ModulatedValue
{
public:
    /** The value in the parameter's own units, unrounded: the stored int without routings, else
        the image plus the routings' sum, clamped to the target's modulation limits. */
    template <typename Parameter>
    static float laneZero (const Parameter& parameter, const ModulationSourceData& data)
    {
        return laneZero (static_cast<const ParameterBase&> (parameter), static_cast<const ModulatableIntParameterBase&> (parameter), data);
    }
    /** `laneZero` rounded to the nearest int. */
    template <typename Parameter>
    static std::int32_t laneZeroInt (const Parameter& parameter, const ModulationSourceData& data)
    {
        return laneZeroInt (static_cast<const ParameterBase&> (parameter), static_cast<const ModulatableIntParameterBase&> (parameter), data);
    }

private:
    static float laneZero (const ParameterBase& owner, const ModulatableIntParameterBase& parameter, const ModulationSourceData& data);
    static std::int32_t laneZeroInt (const ParameterBase& owner, const ModulatableIntParameterBase& parameter, const ModulationSourceData& data);
};
} // namespace Corvane
