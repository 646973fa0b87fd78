#pragma once

#include "Modulation/LaneVectors.h"
#include "Parameter/Descriptors/FourLaneApproximations.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class ModulationSourceData;
class SoundingVoiceVector;

/** The four-lane readings modulators take of their own parameters every tick: a parameter
    without routings is its image in every lane, without walking the modulation machinery. */
class ModulatorParameterLanes
{
public:
    /** The normalised modulated value per lane of an int or bool parameter. */
    template <typename Parameter>
    static Float4 images (const Parameter& parameter, const SoundingVoiceVector* voices)
    {
        if (parameter.getNumChildren() == 0)
        {
            const float image = parameter.getImage();
            return { image, image, image, image };
        }
        return parameter.getModulatedFloatValues (voices, Float4 { 1.0f, 1.0f, 1.0f, 1.0f });
    }

    /** `images` as a vector: without routings built in registers, so that it is not stored lane by
        lane and loaded back whole. */
    template <typename Parameter>
    static LaneVectors::F4 imageVector (const Parameter& parameter, const ModulationSourceData& data)
    {
        if (parameter.getNumChildren() == 0)
            return LaneVectors::F4 {} + parameter.getImage();
        return LaneVectors::loadF4 (parameter.getModulatedFloatValues (data, Float4 { 1.0f, 1.0f, 1.0f, 1.0f }));
    }

    /** The modulated int per lane of an int or bool parameter: without routings its stored value. */
    template <typename Parameter>
    static std::array<std::int32_t, 4> ints (const Parameter& parameter, const ModulationSourceData& data)
    {
        if (parameter.getNumChildren() == 0)
        {
            const auto v = parameter.Parameter::getStoredInt();
            return { v, v, v, v };
        }
        return parameter.getModulatedIntValues (data);
    }

    /** The same for any modulation data: in common scope its routings read the channel's state. */
    template <typename Parameter>
    static Float4 images (const Parameter& parameter, const ModulationSourceData& data)
    {
        if (parameter.getNumChildren() == 0)
        {
            const float image = parameter.getImage();
            return { image, image, image, image };
        }
        return parameter.getModulatedFloatValues (data, Float4 { 1.0f, 1.0f, 1.0f, 1.0f });
    }
};
} // namespace Corvane
