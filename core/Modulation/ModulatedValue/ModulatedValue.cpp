/*
 * Computes a parameter's modulated value for lane 0 by summing its routings in normalised units
 * and scaling back by the intensity magnitude. The integer form rounds that result.
 */
#include "Modulation/ModulatedValue/ModulatedValue.h"

#include "Modulation/Modulation.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/ModulatableIntParameterBase.h"
#include "Parameter/ParameterBase.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
float ModulatedValue::laneZero (const ParameterBase& owner, const ModulatableIntParameterBase& parameter, const ModulationSourceData& data)
{
    const auto stored = static_cast<float> (parameter.getStoredInt());
    const auto n = owner.getNumChildren();
    if (n == 0)
        return stored;
    const auto* descriptor = owner.getParameterDescriptor();
    const auto* intensity = ModulationIntensityParameterDescriptor::of (descriptor);
    // The magnitude is the factor back to the parameter's units. Without one the sum can't be
    // scaled, so the routings are ignored.
    if (intensity == nullptr || intensity->getMagnitude() == 0)
        return stored;

    constexpr ModulationSource::Lanes unity { 1.0f, 1.0f, 1.0f, 1.0f };
    auto sum = 0.0f;
    for (std::int32_t i = 0; i < n; ++i)
        if (const auto* routing = dynamic_cast<const Modulation*> (owner.getRouting (i)))
            sum += routing->getModulationValue (data, unity)[0];
    // The clamp comes before the scaling: with image 0.5, sum 0.7, limits 0 to 1 and magnitude
    // 100, 1.2 becomes 1 and the result is 100.
    const auto image = std::clamp (parameter.getImage() + sum, intensity->getTargetMinimumNormalised(), intensity->getTargetMaximumNormalised());
    return image * static_cast<float> (intensity->getMagnitude());
}

std::int32_t ModulatedValue::laneZeroInt (const ParameterBase& owner, const ModulatableIntParameterBase& parameter, const ModulationSourceData& data)
{
    const auto v = laneZero (owner, parameter, data);
    // Halves round upwards: 2.5 gives 3 and -2.5 gives -2. Casting NaN or infinity to an int is
    // undefined, hence the stored value for those.
    return std::isfinite (v) ? static_cast<std::int32_t> (std::floor (v + 0.5f)) : parameter.getStoredInt();
}
} // namespace Corvane
