#include "Voice/PitchMod/BuiltInMacroControlledModulation.h"

#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"

#include <cmath>

namespace Corvane
{
void BuiltInMacroControlledModulation::setControllerValue (float value) noexcept
{
    controller.store (value, std::memory_order_relaxed);
    hasController.store (true, std::memory_order_release);
}

void BuiltInMacroControlledModulation::clearControllerValue() noexcept { hasController.store (false, std::memory_order_release); }

float BuiltInMacroControlledModulation::controllerCurve (float controllerValue) const { return controllerValue; }

float BuiltInMacroControlledModulation::maxIntensity (const ModulationIntensityParameterDescriptor& descriptor) const
{
    return static_cast<float> (descriptor.getMaxInt() * descriptor.getScale());
}

BuiltInModulation::Lanes BuiltInMacroControlledModulation::getIntensity4 (const SoundingVoiceVector* voices) const
{
    const auto* descriptor = getIntensityDescriptor();
    if (! hasController.load (std::memory_order_acquire) || descriptor == nullptr)
        return BuiltInModulation::getIntensity4 (voices);
    const auto f = controllerCurve (controller.load (std::memory_order_relaxed));
    if (f == 0.0f)
        return BuiltInModulation::getIntensity4 (voices);

    const auto intensity = getIntensityImage();
    const auto magnitude = std::abs (intensity);
    const auto raised = f > 0.0f ? magnitude + f * (maxIntensity (*descriptor) - magnitude) : magnitude * (1.0f + f);
    const auto signedIntensity = std::copysign (raised, intensity);
    auto result = sumIntensityModulations (voices);
    for (auto& lane : result)
        lane += signedIntensity;
    return result;
}

} // namespace Corvane
