#pragma once

#include "Parameter/Descriptors/FourLaneApproximations.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class ModulationSourceData;
class ParameterBase;
class SoundingVoiceVector;
class ModulationIntensityParameterDescriptor;

/** The four-voice modulation of an int or bool parameter. The value is kept as an image in the
    normalised modulation domain of the descriptor's intensity descriptor (value / magnitude), so
    that routings add to it directly; results are clamped to the target's modulation limits. */
class ModulatableIntParameterBase
{
public:
    /** What `getLatchedModulationDisplayValue` remembers between calls. */
    struct Latch
    {
        float lastBase = 0.0f;   ///< the image at the last call
        bool modulated = false;  ///< whether a routing was active at the last call
        float lastAmount = 0.0f; ///< the clamped amount at the last call
        float result = 0.0f;     ///< the value shown
    };

    /** Makes the modulation part of `parameter` (which derives from this class too). */
    explicit ModulatableIntParameterBase (ParameterBase& parameter) noexcept : owner (parameter) {}
    /** Destroys it. */
    virtual ~ModulatableIntParameterBase() = default;

    /** The modulated int per voice lane (the stored int without routings). */
    std::array<std::int32_t, 4> getModulatedIntValues (const SoundingVoiceVector* voices) const;
    /** The modulated image per lane with the amounts scaled per lane, in the normalised domain. */
    Float4 getModulatedFloatValues (const SoundingVoiceVector* voices, const Float4& scales) const;
    /** The modulated image per lane after a bipolar offset of the base. */
    Float4 getModulatedFloatValuesWithOffset (const SoundingVoiceVector* voices, float offset) const;
    /** Moves `value` towards the upper limit (offset > 0) or the lower one (offset < 0). */
    float applyBipolarOffset (float value, float offset) const;
    /** The sum of all routings' contributions per lane. */
    Float4 sumModulationAmounts (const SoundingVoiceVector* voices) const;

    /** The modulated int per lane for any modulation data: in common scope the data is a
        channel's state, whose sources (controllers, other common modulators) count too. */
    std::array<std::int32_t, 4> getModulatedIntValues (const ModulationSourceData& data) const;
    /** The modulated image per lane for any modulation data, the amounts scaled per lane. */
    Float4 getModulatedFloatValues (const ModulationSourceData& data, const Float4& scales) const;
    /** The modulated image per lane for any modulation data after a bipolar offset of the base. */
    Float4 getModulatedFloatValuesWithOffset (const ModulationSourceData& data, float offset) const;
    /** The sum of all routings' contributions per lane for any modulation data. */
    Float4 sumModulationAmounts (const ModulationSourceData& data) const;
    /** The int per lane with routing amounts already summed (the stored int without routings). */
    std::array<std::int32_t, 4> getModulatedIntValuesWith (const Float4& amounts) const;
    /** True when some routing's source is active for the voices. */
    bool isModulatedFor (const SoundingVoiceVector* voices) const;
    /** True when some routing has a source and a non-zero intensity. */
    bool hasActiveRouting() const;
    /** True when some routing uses a per-voice source (309, or 703 to 958). */
    bool hasVoiceScopeRouting() const;
    /** The value a display shows while modulation moves it, held steady between changes. */
    float getLatchedModulationDisplayValue (const SoundingVoiceVector* voices, Latch& latch) const;

    /** The value in the normalised modulation domain. */
    float getImage() const noexcept { return image; }
    /** The stored int. */
    virtual std::int32_t getStoredInt() const noexcept = 0;

protected:
    /** The ints of the image plus per-lane amounts. */
    std::array<std::int32_t, 4> intValuesWith (const Float4& amounts) const;
    /** The images plus per-lane amounts times scales. */
    Float4 floatValuesWith (const Float4& amounts, const Float4& scales) const;
    /** The images after an offset of the base plus per-lane amounts. */
    Float4 offsetValuesWith (const Float4& amounts, float offset) const;

    /** Recomputes the image of a newly stored int. */
    void updateImage (std::int32_t storedValue);

private:
    const ModulationIntensityParameterDescriptor* intensityDescriptor() const;
    float lowerLimit() const;
    float upperLimit() const;

    ParameterBase& owner;
    float image = 0.0f;
};

} // namespace Corvane
