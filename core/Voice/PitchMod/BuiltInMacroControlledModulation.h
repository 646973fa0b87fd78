#pragma once

#include "Voice/PitchMod/BuiltInModulation.h"

#include <atomic>

namespace Corvane
{
/** A built-in modulation whose intensity a controller raises toward a maximum (or lowers toward
    0), through a curve of the controller's value. */
class BuiltInMacroControlledModulation : public BuiltInModulation
{
public:
    using BuiltInModulation::BuiltInModulation;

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

private:
    std::atomic<float> controller { 0.0f };
    std::atomic<bool> hasController { false };
};
} // namespace Corvane
