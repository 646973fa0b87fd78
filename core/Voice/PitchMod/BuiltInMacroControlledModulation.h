#pragma once

#include "Voice/PitchMod/BuiltInModulation.h"

#include <atomic>

namespace Corvane
{
class ModulationSource;

/** A built-in modulation whose intensity a controller raises toward a maximum (or lowers toward
    0), through a curve of the controller's value. Its source knows it is used (so that, for
    example, an LFO follows the macro modifiers), also across a change of the modulator type
    behind the source. */
class BuiltInMacroControlledModulation : public BuiltInModulation, private Object::Listener
{
public:
    /** As a built-in modulation; follows its "Source" from the start. */
    BuiltInMacroControlledModulation (const char* name, ParameterBase& target, std::int32_t sourceKind);
    /** Stops following its source and its controlling object, and stops using the source. */
    ~BuiltInMacroControlledModulation() override;

    /** Intensity raised or lowered by the controller curve, plus the intensity modulations. */
    Lanes getIntensity4 (const SoundingVoiceVector* voices) const override;
    /** The curve of a controller value; the identity here. */
    virtual float controllerCurve (float controllerValue) const;
    /** The largest intensity the controller reaches (normalised): the descriptor's largest value x its scale. */
    virtual float maxIntensity (const ModulationIntensityParameterDescriptor& descriptor) const;

    /** Sets the controller value that the voice model feeds (-1..1). */
    void setControllerValue (float value) noexcept;
    /** Tells that no controller is available (the default). */
    void clearControllerValue() noexcept;

    /** The source this modulation counts itself a user of, or null. */
    ModulationSource* getUsedSource() const noexcept { return usedSource; }
    /** The object behind the source whose child changes it follows, or null. */
    Object* getControllingObject() const noexcept { return controllingObject; }

private:
    void objectValueAboutToChange (Object* object) override;
    void objectValueChanged (Object* object, std::int32_t changeType) override;
    void objectChildChanged (Object* parent, std::int32_t index, Object* replacedChild) override;
    void objectDeleted (Object* object) override;
    void startUsingSource();
    void stopUsingSource();

    ModulationSource* usedSource = nullptr;
    Object* controllingObject = nullptr;
    std::atomic<float> controller { 0.0f };
    std::atomic<bool> hasController { false };
};
} // namespace Corvane
