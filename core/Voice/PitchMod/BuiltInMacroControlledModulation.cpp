#include "Voice/PitchMod/BuiltInMacroControlledModulation.h"

#include "Modulation/ModulationSource.h"
#include "Modulation/ModulationSourceSelector.h"
#include "Modulation/ModulatorBase.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"

#include <cmath>
#include <utility>

namespace Corvane
{
BuiltInMacroControlledModulation::BuiltInMacroControlledModulation (const char* name, ParameterBase& target, std::int32_t sourceKind)
    : BuiltInModulation (name, target, sourceKind)
{
    getSourceSelector().addListener (this);
    startUsingSource();
}

BuiltInMacroControlledModulation::~BuiltInMacroControlledModulation()
{
    getSourceSelector().removeListener (this);
    stopUsingSource();
}

void BuiltInMacroControlledModulation::startUsingSource()
{
    usedSource = getSourceSelector().getSource();
    if (usedSource == nullptr)
        return;
    usedSource->incrementUseCount();
    controllingObject = usedSource->getSourceObject();
    if (controllingObject != nullptr)
        controllingObject->addListener (this);
}

void BuiltInMacroControlledModulation::stopUsingSource()
{
    if (controllingObject != nullptr)
        controllingObject->removeListener (this);
    controllingObject = nullptr;
    if (auto* source = std::exchange (usedSource, nullptr))
        source->decrementUseCount();
}

void BuiltInMacroControlledModulation::objectValueAboutToChange (Object* object)
{
    if (object == &getSourceSelector())
        stopUsingSource();
}

void BuiltInMacroControlledModulation::objectValueChanged (Object* object, std::int32_t)
{
    if (object != &getSourceSelector() || (usedSource != nullptr && usedSource == getSourceSelector().getSource()))
        return;
    stopUsingSource();
    startUsingSource();
}

void BuiltInMacroControlledModulation::objectChildChanged (Object* parent, std::int32_t index, Object*)
{
    // A modulator of another type took the old one's place behind the source: the use moves to
    // it, as if the source had been chosen again. The old one is deleted, or keeps its count for
    // an undo that brings it back (and then comes here again).
    if (parent != controllingObject || usedSource == nullptr)
        return;
    if (auto* modulator = dynamic_cast<ModulatorBase*> (parent->getChild (index)))
    {
        modulator->decrementUseCount();
        modulator->incrementUseCount();
    }
}

void BuiltInMacroControlledModulation::objectDeleted (Object* object)
{
    if (object != controllingObject)
        return;
    controllingObject = nullptr;
    usedSource = nullptr;
}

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
