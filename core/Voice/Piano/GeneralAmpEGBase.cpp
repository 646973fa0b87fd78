/*
 * Adapts a general envelope for amplitude use by resetting three of its levels to 100, lengthening
 * the release while the damper pedal is down, and shifting the start and attack levels per voice.
 * The release path takes the tick count of the base class, gathers the pedal state for the lane
 * and multiplies the count by a factor from a piecewise curve. Both level queries share one
 * helper, which moves the stored level towards an extreme as its `v` argument grows.
 */
#include "Voice/Piano/GeneralAmpEGBase.h"

#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Performance/ChannelValues.h"
#include "Performance/ProductBase.h"
#include "Performance/ProgramPatchBase.h"
#include "Voice/SoundingVoiceVector.h"

#include <algorithm>

namespace Corvane
{
namespace
{
constexpr std::int32_t attackRecord = 1;
constexpr std::int32_t decayRecord = 2;
constexpr std::int32_t slopeRecord = 3;
} // namespace

GeneralAmpEGBase::GeneralAmpEGBase (ModulationContext* context, std::int32_t tickCount, const char* name)
    : GeneralEG (context, tickCount, false, name, false, true)
{
    // Called in a constructor, this runs this class's version, even if a derived class overrides
    // it.
    resetToDefaults();
}

void GeneralAmpEGBase::resetToDefaults()
{
    // The base reset goes first so that the three levels set below have the last word.
    GeneralEG::resetToDefaults();
    resetParameter (getLevelParameter (attackRecord), 100);
    resetParameter (getLevelParameter (decayRecord), 100);
    resetParameter (getLevelParameter (slopeRecord), 100);
}

// Three straight segments that meet at their joints: 0 gives 1.0, 64 gives 3.2, 72 gives 4.55 and
// 80 gives 5.9. Only the last slope is up to the caller.
float GeneralAmpEGBase::damperFactor (std::int32_t d, float topSlope) noexcept
{
    if (d < 64)
        return 1.0f + 0.034375f * static_cast<float> (d);
    if (d < 80)
        return 3.2f + 0.16875f * static_cast<float> (d - 64);
    return 5.9f + topSlope * static_cast<float> (d - 80);
}

// With half-damper control refused, a pedal at 127 counts as 64, so 100 ticks become 320. The
// fraction of a tick is dropped.
std::int32_t GeneralAmpEGBase::scaleReleaseTime (const DamperInputs& inputs, std::int32_t t) const
{
    if (! inputs.damperHandling || ! inputs.damperFlag || inputs.damperValue == 0)
        return t;
    auto d = std::clamp (inputs.damperValue, 0, 127);
    // Without half-damper control the pedal acts as a switch: at most the factor of 64.
    if (! (inputs.halfDamperAllowed && inputs.sustainLevel == 0.0f))
        d = std::min (d, 64);
    return static_cast<std::int32_t> (damperFactor (d, generalTopSlope) * static_cast<float> (t));
}

GeneralAmpEGBase::DamperInputs GeneralAmpEGBase::getDamperInputs (const ModulationSourceData& data, std::int32_t lane)
{
    DamperInputs inputs;
    const auto* voices = data.getVoiceVector();
    auto* patch = voices != nullptr ? voices->getProgramPatch() : nullptr;
    // Without a voice vector or its patch the inputs keep their initial values.
    if (patch == nullptr)
        return inputs;
    inputs.damperHandling = patch->hasHalfDamper();
    inputs.damperFlag = patch->getHalfDamper().getStoredInt() != 0;
    // Controller 64 is the MIDI sustain pedal.
    if (const auto* channel = data.getChannelValues())
        inputs.damperValue = channel->controllers[64].value;
    auto* product = ProductBase::getInstance();
    inputs.halfDamperAllowed = product != nullptr && product->supportsExtendedDamperRange();
    inputs.sustainLevel = getStageLevel (EGSubRateParams::sustain, data, lane);
    return inputs;
}

std::int32_t GeneralAmpEGBase::adjustReleaseTicks (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t steps, std::int32_t lane)
{
    return scaleReleaseTime (getDamperInputs (data, lane), GeneralEG::adjustReleaseTicks (data, block, steps, lane));
}

// With a stored level of 0.6 and `v` at 0.125, the attack level is 0.6 + 0.4 * 0.5 = 0.8 and the
// start level 0.6 * 0.5 = 0.3.
float GeneralAmpEGBase::scaledLevel (IntParameter& parameter, const SoundingVoiceVector* voices, std::int32_t lane, float v, bool attack)
{
    const auto l = static_cast<std::size_t> (lane & 3);
    const auto* intensity = dynamic_cast<const ModulationIntensityParameterDescriptor*> (parameter.getParameterDescriptor()->getModulationIntensityDescriptor());
    const auto magnitude = intensity != nullptr ? static_cast<float> (intensity->getMagnitude()) : 100.0f;
    if (v <= 0.0f)
        return parameter.getModulatedFloatValues (voices, { 1.0f, 1.0f, 1.0f, 1.0f })[l];

    const auto stored = magnitude > 0.0f ? static_cast<float> (parameter.getStoredInt()) / magnitude : 0.0f;
    auto level = attack ? stored + (1.0f - stored) * 4.0f * v : stored * (1.0f - 4.0f * v);
    // Modulation fades out as `v` nears 0.25, where the stored level has no influence left either.
    if (v < 0.25f && voices != nullptr)
        level += (1.0f - 4.0f * v) * parameter.sumModulationAmounts (voices)[l];
    const auto lo = intensity != nullptr ? intensity->getTargetMinimumNormalised() : 0.0f;
    const auto hi = intensity != nullptr ? intensity->getTargetMaximumNormalised() : 1.0f;
    // Beyond 0.25 the formulas overshoot, so the clamp holds the level at the end of its range.
    return std::clamp (level, lo, hi);
}

float GeneralAmpEGBase::startLevelForVoice (const SoundingVoiceVector* voices, std::int32_t lane, float v)
{
    return scaledLevel (getStartLevelParameter(), voices, lane, v, false);
}

float GeneralAmpEGBase::attackLevelForVoice (const SoundingVoiceVector* voices, std::int32_t lane, float v)
{
    return scaledLevel (getLevelParameter (attackRecord), voices, lane, v, true);
}

bool GeneralAmpEGBase::startsAtNoteStart() const { return true; }
bool GeneralAmpEGBase::voiceScalesAttackTime() const { return false; }
bool GeneralAmpEGBase::usesVoiceScaledLevels() const { return voiceScaledLevels; }

} // namespace Corvane
