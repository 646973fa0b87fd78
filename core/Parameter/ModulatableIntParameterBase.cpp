/*
 * Adds up what the routings under a parameter contribute in each of four voice lanes and combines
 * it with the parameter's own value. The work happens in a normalised domain: updateImage turns
 * the stored int into an image, the sum functions gather amounts, and the protected helpers add
 * them, clamp to the target's limits and, for ints, scale back up. updateImage must follow a
 * store, or modulated results keep using the old value. The public getters differ mainly in where
 * the amounts come from.
 */
#include "Parameter/ModulatableIntParameterBase.h"

#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/ModulationBase.h"
#include "Parameter/ParameterBase.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{

namespace
{
constexpr std::int32_t polyLegatoSourceId = 309;
constexpr std::int32_t firstVoiceSourceId = 703;
constexpr std::int32_t lastVoiceSourceId = 958;

bool isVoiceScopeSource (std::int32_t id) noexcept
{
    // Id 309 stands apart from the contiguous range 703 to 958, whose two ends both count.
    return id == polyLegatoSourceId || (id >= firstVoiceSourceId && id <= lastVoiceSourceId);
}

inline float clampLane (float v, float lo, float hi) noexcept { return std::min (std::max (v, lo), hi); }

float lowerLimitOf (const ModulationIntensityParameterDescriptor* d) { return d != nullptr ? d->getTargetMinimumNormalised() : 0.0f; }
float upperLimitOf (const ModulationIntensityParameterDescriptor* d) { return d != nullptr ? d->getTargetMaximumNormalised() : 0.0f; }
} // namespace

const ModulationIntensityParameterDescriptor* ModulatableIntParameterBase::intensityDescriptor() const
{
    return ModulationIntensityParameterDescriptor::of (owner.getParameterDescriptor());
}

float ModulatableIntParameterBase::lowerLimit() const { return lowerLimitOf (intensityDescriptor()); }
float ModulatableIntParameterBase::upperLimit() const { return upperLimitOf (intensityDescriptor()); }

void ModulatableIntParameterBase::updateImage (std::int32_t storedValue)
{
    const auto* d = intensityDescriptor();
    // Without an intensity descriptor the image is 0, and the limits and the magnitude fall back
    // to 0 as well, so the helpers below then return 0 in each lane.
    image = d != nullptr ? static_cast<float> (storedValue * d->getScale()) : 0.0f;
}

Float4 ModulatableIntParameterBase::sumModulationAmounts (const SoundingVoiceVector* voices) const
{
    Float4 sum {};
    const auto n = owner.getNumChildren();
    // A parameter's children are only ever its routings, so the tick skips the checked cast.
    for (std::int32_t i = 0; i < n; ++i)
        if (const auto* routing = static_cast<const ModulationBase*> (owner.getChild (i)))
            routing->addModulationValue (owner, voices, sum);
    return sum;
}

std::array<std::int32_t, 4> ModulatableIntParameterBase::intValuesWith (const Float4& amounts) const
{
    // One checked cast per call, not one per limit.
    const auto* d = intensityDescriptor();
    const auto magnitude = d != nullptr ? static_cast<float> (d->getMagnitude()) : 0.0f;
    const auto lo = lowerLimitOf (d);
    const auto hi = upperLimitOf (d);
    std::array<std::int32_t, 4> result {};
    // Adding 0.5 before floor rounds halves upwards, below zero too. With magnitude 100 and wide
    // enough limits, an image of 0.5 and an amount of 0.234 give 73.4 and so 73.
    for (std::size_t lane = 0; lane < 4; ++lane)
        result[lane] = static_cast<std::int32_t> (std::floor (clampLane (image + amounts[lane], lo, hi) * magnitude + 0.5f));
    return result;
}

Float4 ModulatableIntParameterBase::floatValuesWith (const Float4& amounts, const Float4& scales) const
{
    const auto* d = intensityDescriptor();
    const auto lo = lowerLimitOf (d);
    const auto hi = upperLimitOf (d);
    Float4 result;
    for (std::size_t lane = 0; lane < 4; ++lane)
        result[lane] = clampLane (image + amounts[lane] * scales[lane], lo, hi);
    return result;
}

Float4 ModulatableIntParameterBase::offsetValuesWith (const Float4& amounts, float offset) const
{
    const auto lo = lowerLimit();
    const auto hi = upperLimit();
    // The offset moves the base first and the amounts go on top, so modulation keeps its full size
    // until the clamp.
    const auto base = applyBipolarOffset (image, offset);
    Float4 result;
    for (std::size_t lane = 0; lane < 4; ++lane)
        result[lane] = clampLane (base + amounts[lane], lo, hi);
    return result;
}

std::array<std::int32_t, 4> ModulatableIntParameterBase::getModulatedIntValues (const SoundingVoiceVector* voices) const
{
    // With no routings the stored int is returned directly, neither clamped to the modulation
    // limits nor rounded through the image.
    if (owner.getNumChildren() == 0)
    {
        const auto v = getStoredInt();
        return { v, v, v, v };
    }
    return intValuesWith (voices != nullptr ? sumModulationAmounts (voices) : Float4 {});
}

Float4 ModulatableIntParameterBase::getModulatedFloatValues (const SoundingVoiceVector* voices, const Float4& scales) const
{
    return floatValuesWith (voices != nullptr ? sumModulationAmounts (voices) : Float4 {}, scales);
}

Float4 ModulatableIntParameterBase::getModulatedFloatValuesWithOffset (const SoundingVoiceVector* voices, float offset) const
{
    return offsetValuesWith (sumModulationAmounts (voices), offset);
}

Float4 ModulatableIntParameterBase::sumModulationAmounts (const ModulationSourceData& data) const
{
    Float4 sum {};
    const auto n = owner.getNumChildren();
    for (std::int32_t i = 0; i < n; ++i)
        if (const auto* routing = static_cast<const ModulationBase*> (owner.getChild (i)))
            routing->addModulationValue (owner, data, sum);
    return sum;
}

std::array<std::int32_t, 4> ModulatableIntParameterBase::getModulatedIntValues (const ModulationSourceData& data) const
{
    if (owner.getNumChildren() == 0)
    {
        const auto v = getStoredInt();
        return { v, v, v, v };
    }
    return intValuesWith (sumModulationAmounts (data));
}

std::array<std::int32_t, 4> ModulatableIntParameterBase::getModulatedIntValuesWith (const Float4& amounts) const
{
    // The caller's amounts are ignored when there are no routings.
    if (owner.getNumChildren() == 0)
    {
        const auto v = getStoredInt();
        return { v, v, v, v };
    }
    return intValuesWith (amounts);
}

Float4 ModulatableIntParameterBase::getModulatedFloatValues (const ModulationSourceData& data, const Float4& scales) const
{
    return floatValuesWith (owner.getNumChildren() != 0 ? sumModulationAmounts (data) : Float4 {}, scales);
}

Float4 ModulatableIntParameterBase::getModulatedFloatValuesWithOffset (const ModulationSourceData& data, float offset) const
{
    return offsetValuesWith (owner.getNumChildren() != 0 ? sumModulationAmounts (data) : Float4 {}, offset);
}

float ModulatableIntParameterBase::applyBipolarOffset (float value, float offset) const
{
    // An offset of 1 reaches the limit and a fraction covers that part of the distance: value 0.2,
    // upper limit 1 and offset 0.5 give 0.6.
    if (offset > 0.0f)
        return value + (upperLimit() - value) * offset;
    // For a value above the lower limit, the distance and the offset are both negative, so their
    // product is positive and the subtraction moves down: value 0.2, lower limit -1 and offset
    // -0.5 give 0.2 - 0.6 = -0.4.
    if (offset < 0.0f)
        return value - (lowerLimit() - value) * offset;
    return value;
}

bool ModulatableIntParameterBase::isModulatedFor (const SoundingVoiceVector* voices) const
{
    // The answer comes from the routing's source; the intensity is not consulted here, unlike in
    // hasActiveRouting.
    const auto n = owner.getNumChildren();
    for (std::int32_t i = 0; i < n; ++i)
        if (const auto* routing = owner.getRouting (i); routing != nullptr && routing->isSourceActive (voices))
            return true;
    return false;
}

bool ModulatableIntParameterBase::hasActiveRouting() const
{
    const auto n = owner.getNumChildren();
    for (std::int32_t i = 0; i < n; ++i)
        if (const auto* routing = owner.getRouting (i); routing != nullptr && routing->getSourceId() != 0 && routing->getIntensity() != 0)
            return true;
    return false;
}

bool ModulatableIntParameterBase::hasVoiceScopeRouting() const
{
    // A per-voice id counts in either role, as the source itself or as the source that modulates
    // the intensity. The size of the intensity plays no part.
    const auto n = owner.getNumChildren();
    for (std::int32_t i = 0; i < n; ++i)
        if (const auto* routing = owner.getRouting (i);
            routing != nullptr && (isVoiceScopeSource (routing->getSourceId()) || isVoiceScopeSource (routing->getIntensityModSourceId())))
            return true;
    return false;
}

// Follows whichever of amount and base changed last, with the amount winning when both did. With
// image 0.5 and amount 0.2 the first call gives 0.2; raising the image to 0.6 gives 0.6, which
// then holds until one of them changes again. The memory is in the caller's latch, so the
// parameter itself stays const.
float ModulatableIntParameterBase::getLatchedModulationDisplayValue (const SoundingVoiceVector* voices, Latch& latch) const
{
    float amount = 0.0f;
    bool modulated = false;

    if (isModulatedFor (voices))
    {
        amount = clampLane (sumModulationAmounts (voices)[0], lowerLimit(), upperLimit());
        modulated = true;

        if (! latch.modulated || latch.lastAmount != amount)
            latch.result = amount;
        else if (image != latch.lastBase)
            latch.result = image;
    }
    else
    {
        latch.result = image;
    }

    // Saved after the comparisons above, which need the values of the previous call.
    latch.lastBase = image;
    latch.lastAmount = amount;
    latch.modulated = modulated;
    return latch.result;
}

} // namespace Corvane
