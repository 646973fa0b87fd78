/*
 * Chooses the parameter call that fits modulation data which may be null, so callers need no check
 * of their own. For null, ints and floats use zero amounts, while gain hands the null on to
 * getModulatedGain.
 */
#include "Parameter/ModulatedValues.h"

#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/IntParameter.h"

namespace Corvane
{
std::array<std::int32_t, 4> ModulatedValues::ints (const ModulatableIntParameterBase& parameter, const ModulationSourceData* data)
{
    return data != nullptr ? parameter.getModulatedIntValues (*data) : parameter.getModulatedIntValuesWith (Float4 {});
}

Float4 ModulatedValues::floats (const ModulatableIntParameterBase& parameter, const ModulationSourceData* data, const Float4& scales)
{
    if (data != nullptr)
        return parameter.getModulatedFloatValues (*data, scales);
    // The cast selects the voice-vector overload, which replaces null by zero amounts.
    return parameter.getModulatedFloatValues (static_cast<const SoundingVoiceVector*> (nullptr), scales);
}

float ModulatedValues::gain (const IntParameter& parameter, const ModulationSourceData* data)
{
    if (data == nullptr || parameter.getNumChildren() == 0)
        return parameter.getModulatedGain (nullptr);
    // Follows the same steps as getModulatedGain for this kind of data. The magnitude turns the
    // normalised sum into level steps: 0.06 with magnitude 1000 adds 60 tenths, or 6 dB.
    const auto& descriptor = *parameter.getParameterDescriptor();
    const auto* intensity = ModulationIntensityParameterDescriptor::of (&descriptor);
    const auto magnitude = intensity != nullptr ? static_cast<float> (intensity->getMagnitude()) : 0.0f;
    return MinusInfinityGainDecibelParameterDescriptor::modulatedLinearGain (descriptor, parameter.getStoredInt(),
                                                                             magnitude * parameter.sumModulationAmounts (*data)[0]);
}
} // namespace Corvane
