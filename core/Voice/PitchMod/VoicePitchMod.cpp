/*
 * Turns a played key into the sounding pitch of each lane of a voice vector and keeps the results
 * in a `VoicePitchState` passed in by the caller. `startVoice` must come first for a lane, since
 * later calls measure from the key pitch it stores. `keyChanged` only records a legato move;
 * `updatePitch` then takes it in, sums tuning, spread, modulation and bend, limits the total and
 * finally adds the step offset. Offsets are summed in semitones, and several are scaled by a
 * per-lane variation factor.
 */
#include "Voice/PitchMod/VoicePitchMod.h"

#include "Catalogue/OscillatorDescriptors.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "Performance/ProductBase.h"
#include "Voice/PitchMod/SpreadCurves.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/Voice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane
{
namespace
{
constexpr std::int32_t envelopeSources = 1;
constexpr std::int32_t defaultSlope = 100;

bool inMask (std::uint32_t mask, std::size_t lane) noexcept { return (mask & (1u << lane)) != 0; }

// Rounds down, so -0.5 gives -1 where a plain cast would give 0. NaN becomes 0 and values outside
// the integer range stop at its ends, because converting them directly would be undefined
// behaviour.
std::int32_t saturatingFloor (float value) noexcept
{
    if (! (value == value))
        return 0;
    if (value >= static_cast<float> (std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<float> (std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t> (std::floor (value));
}
} // namespace

VoicePitchMod::VoicePitchMod (const char* name, ModulationContext* owningContext, float maximumPitch, bool withBendAndModulations)
    : PitchModBase (name), context (owningContext), withBend (withBendAndModulations)
{
    maxPitch = maximumPitch;
    addParameter (slope, "Slope", &OscillatorDescriptors::pitchSlope(), Value::makeInt (defaultSlope), 1);
    if (withBend)
    {
        addParameter (bendUp, "Pitch Bend Range Up", &OscillatorDescriptors::pitchBendRange(), Value::makeInt (2), 1);
        addParameter (bendDown, "Pitch Bend Range Down", &OscillatorDescriptors::pitchBendRange(), Value::makeInt (-2), 1);
        tuneLfo = std::make_unique<BuiltInTuneLfoModulation> ("Tune LFO Modulation", getTune());
        addChild (tuneLfo.get());
        tuneEg = std::make_unique<BuiltInModulation> ("Tune EG Modulation", getTune(), envelopeSources);
        addChild (tuneEg.get());
    }
    else
    {
        // Initialised but not added as children, so the accessors still return usable parameters
        // while both ranges stay at 0.
        bendUp.initialise ("Pitch Bend Range Up (unused)", &OscillatorDescriptors::pitchBendRange(), Value::makeInt (0), 1);
        bendDown.initialise ("Pitch Bend Range Down (unused)", &OscillatorDescriptors::pitchBendRange(), Value::makeInt (0), 1);
        resetParameter (bendUp, 0);
        resetParameter (bendDown, 0);
    }
}

VoicePitchMod::~VoicePitchMod()
{
    // Members and owned built-ins go before the base detaches its children.
    removeChildrenInternal (0, getNumChildren(), false);
}

ModulationContext* VoicePitchMod::getModulationContext() const
{
    return context != nullptr ? context : PitchModBase::getModulationContext();
}

void VoicePitchMod::writeToMessage (ZubiProtocolMessage::Pitch& message)
{
    PitchModBase::writeToMessage (message);
    // `mutable_slope` marks the field as present, which is what `readFromMessage` tests before it
    // falls back to the default.
    slope.writeToFloatParameterMessage (*message.mutable_slope());
    if (tuneLfo != nullptr)
        tuneLfo->writeToMessage (*message.mutable_tune_lfo_modulation());
    if (tuneEg != nullptr)
        tuneEg->writeToMessage (*message.mutable_tune_eg_modulation());
    if (withBend)
    {
        bendUp.writeToIntParameterMessage (*message.mutable_pitch_bend_range_up());
        bendDown.writeToIntParameterMessage (*message.mutable_pitch_bend_range_down());
    }
}

void VoicePitchMod::readFromMessage (const ZubiProtocolMessage::Pitch& message)
{
    PitchModBase::readFromMessage (message);
    // Slope can't fall back to 0 like an ordinary offset: a slope of 0 would put every key at
    // pitch 60, whereas 100 leaves keys unchanged.
    if (message.has_slope())
        slope.readFromFloatParameterMessage (message.slope());
    else
        resetParameter (slope, defaultSlope);
    if (tuneLfo != nullptr)
        tuneLfo->readFromMessage (message.tune_lfo_modulation());
    if (tuneEg != nullptr)
        tuneEg->readFromMessage (message.tune_eg_modulation());
    if (withBend)
    {
        bendUp.readFromIntParameterMessage (message.pitch_bend_range_up());
        bendDown.readFromIntParameterMessage (message.pitch_bend_range_down());
    }
}

// Scales both the value and the depth from the tune's full scale in cents to semitones. With a
// full scale of 7200 cents, a value of 0.5 becomes 0.5 x 72 = 36 semitones. A null modulation
// yields zeros, so callers need no check of their own.
VoicePitchMod::PitchAndDepth VoicePitchMod::builtInTuneOffset (const BuiltInModulation* modulation, const SoundingVoiceVector* voices,
                                                               const Float4& scales) const
{
    PitchAndDepth result;
    if (modulation == nullptr)
        return result;
    const auto pair = modulation->getValueAndDepth (voices, scales);
    const auto semitonesPerUnit = getTuneScale() * 0.01f;
    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        result.pitch[lane] = pair.value[lane] * semitonesPerUnit;
        result.depth[lane] = pair.companion[lane] * semitonesPerUnit;
    }
    return result;
}

Float4 VoicePitchMod::pitchBend (const SoundingVoiceVector* voices, const VoicePitchState& state) const
{
    const auto factor = variationFactor (voices, state);
    const auto b = state.pitchBend;
    // The down range is stored as a negative number and negated here, so the sign of the result
    // comes from the bend alone: a bend of -0.5 with a down range of -2 gives -0.5 x 2 = -1
    // semitone.
    const auto range = b >= 0.0f ? static_cast<float> (bendUp.getStoredInt()) : -static_cast<float> (bendDown.getStoredInt());
    Float4 result;
    for (std::size_t lane = 0; lane < 4; ++lane)
        result[lane] = b * range * factor[lane];
    return result;
}

// Works on all four lanes and leaves `state` untouched; writing back is up to `updatePitch`.
// Master tune, owner tune and spread raise only the pitch, while the built-in modulations add to
// the depth as well.
VoicePitchMod::PitchAndDepth VoicePitchMod::computePitchAndDepth (const SoundingVoiceVector* voices, const VoicePitchState& state,
                                                                  const Float4& pitch, const Float4& depth) const
{
    const auto factor = variationFactor (voices, state);
    const auto* product = ProductBase::getInstance();
    const auto masterTune = product != nullptr ? static_cast<float> (product->getMasterTuneCents()) * 0.01f : 0.0f;
    const auto tuneOffset = masterTune + state.ownerTune;
    PitchAndDepth result { pitch, depth };
    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        result.pitch[lane] += tuneOffset;
        // The curve value is a fraction of the spread in cents: 50 cents at a curve value of -0.5
        // and a factor of 1 lowers the lane by 0.25 semitones. Lanes without a row get no spread.
        if (const auto* row = state.spreadRows[lane])
            result.pitch[lane] += static_cast<float> (state.spreadCents) * factor[lane] * SpreadCurves::evaluate (row, state.spreadPosition) * 0.01f;
    }

    // The constructor creates the LFO, the EG and the active bend ranges together, so testing the
    // LFO alone decides for all three.
    if (tuneLfo != nullptr)
    {
        const auto lfo = builtInTuneOffset (tuneLfo.get(), voices, factor);
        const auto eg = builtInTuneOffset (tuneEg.get(), voices, factor);
        for (std::size_t lane = 0; lane < 4; ++lane)
        {
            result.pitch[lane] += lfo.pitch[lane] + eg.pitch[lane];
            result.depth[lane] += lfo.depth[lane] + eg.depth[lane];
        }
        const auto bend = pitchBend (voices, state);
        for (std::size_t lane = 0; lane < 4; ++lane)
            result.pitch[lane] += bend[lane];
    }

    // The base adds octave, transpose and tune and applies the pitch limits, so it has to come
    // after the sums above. The qualified name is essential: a virtual call would reach the
    // override below, which calls this method again without end.
    result.pitch = PitchModBase::computePitch (voices, state, result.pitch);
    return result;
}

Float4 VoicePitchMod::computePitch (const SoundingVoiceVector* voices, const VoicePitchState& values, const Float4& input) const
{
    return computePitchAndDepth (voices, values, input, {}).pitch;
}

float VoicePitchMod::keyForVoice (const SoundingVoiceVector* voices, std::int32_t lane) const
{
    return voices != nullptr ? static_cast<float> (voices->getVoice (lane).getNote()) : 60.0f;
}

// Key 60 is the pivot and never moves. With a slope of 50, key 72 gets (0.5 - 1) x 12 = -6
// semitones and lands on 66; a slope of 100 gives 0 for every key.
float VoicePitchMod::slopeOffset (const SoundingVoiceVector* voices, std::int32_t lane, float key) const
{
    const auto s = static_cast<float> (slope.getModulatedIntValues (voices)[static_cast<std::size_t> (lane & 3)]);
    return (s * 0.01f - 1.0f) * (key - 60.0f);
}

float VoicePitchMod::keyPitch (const SoundingVoiceVector* voices, std::int32_t lane, float key, const VoicePitchState& state) const
{
    const auto d = slopeOffset (voices, lane, key) + key;
    float scaleOffset = 0.0f;
    if (state.scale.list != nullptr)
    {
        // The scale is looked up for the key after the slope has moved it, not for the played key.
        // For d = 66.4 and a key offset of 2 the lookup uses key 64, while the fraction stays in
        // the returned pitch. Subtracting in 64 bits keeps a saturated key from overflowing before
        // the clamp to 0..127.
        const auto e = saturatingFloor (d);
        const auto scaleKey = static_cast<std::int32_t> (std::clamp<std::int64_t> (static_cast<std::int64_t> (e) - state.scale.keyOffset, 0, 127));
        scaleOffset = state.scale.offset (voices, scaleKey);
    }
    return scaleOffset + d + state.soundingTune * state.keyTuneWeights[static_cast<std::size_t> (lane & 3)];
}

// Computes every lane but stores only the masked ones, so the others keep their pitch and their
// pending key change. Each masked pitch is rebuilt from the key pitch rather than from its
// previous value, which lets repeated calls run without drift.
void VoicePitchMod::updatePitch (const SoundingVoiceVector* voices, VoicePitchState& state, std::uint32_t mask) const
{
    Float4 pitch, depth;
    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        pitch[lane] = state.keyPitch[lane] + state.keyChange[lane];
        // Key movement since the last update enters as depth and so ends up in `pitchSlope`; it is
        // cleared below once used, so that each move counts once.
        depth[lane] = state.accumulatedChange[lane];
    }
    const auto computed = computePitchAndDepth (voices, state, pitch, depth);
    for (std::size_t lane = 0; lane < 4; ++lane)
        if (inMask (mask, lane))
        {
            state.pitch[lane] = computed.pitch[lane];
            state.pitchSlope[lane] = computed.depth[lane];
            state.accumulatedChange[lane] = 0.0f;
        }
    // Must follow the assignment above, which would otherwise overwrite the offset.
    // `addStepOffset` adds to the stored pitch, so calling it twice without an update in between
    // applies the offset twice.
    addStepOffset (voices, state, mask);
}

void VoicePitchMod::addStepOffset (const SoundingVoiceVector* voices, VoicePitchState& state, std::uint32_t mask) const
{
    const auto factor = variationFactor (voices, state);
    for (std::size_t lane = 0; lane < 4; ++lane)
        if (inMask (mask, lane))
            state.pitch[lane] += state.stepOffset[lane] * factor[lane];
}

void VoicePitchMod::startVoice (const SoundingVoiceVector* voices, std::int32_t lane, float key, std::uint8_t variationByte,
                                VoicePitchState& state) const
{
    const auto l = static_cast<std::size_t> (lane & 3);
    state.pitch[l] = 69.0f;
    state.pitchSlope[l] = 0.0f;
    state.keyChange[l] = 0.0f;
    state.accumulatedChange[l] = 0.0f;
    state.keyDistance[l] = 0.0f;
    state.stepOffset[l] = 0.0f;
    // The scale must be chosen before `keyPitch` reads it. It is shared by the four lanes, so
    // starting one lane sets it for all of them; without a patch the previous scale stays.
    if (voices != nullptr)
        if (const auto* patch = voices->getVoice (lane).getPatch())
            state.scale = VoiceScale::forPatch (*patch);
    state.keyPitch[l] = keyPitch (voices, lane, key, state);
    const auto semitones = octaveAndTransposeSemitones (voices);
    state.transposedKey[l] = state.keyPitch[l] + static_cast<float> (semitones[l]);
    // The variation value has to be in place before `updatePitch`, which scales spread, modulation
    // and bend by the factor derived from it.
    setVariationValue (lane, state, variationByte);
    updatePitch (voices, state, 1u << l);
}

// Records the move without touching `state.pitch`; the next `updatePitch` makes it audible.
// `keyChange` is measured from the key pitch at note start, and only the step since the previous
// call is accumulated. With slope 100, no scale offset and a start on 60, moving to 64 and then 62
// before an update gives changes of 4 and 2 and an accumulated 4 + (2 - 4) = 2.
void VoicePitchMod::keyChanged (const SoundingVoiceVector* voices, std::int32_t lane, float currentKey, float otherKey,
                                VoicePitchState& state) const
{
    const auto l = static_cast<std::size_t> (lane & 3);
    const auto n = keyPitch (voices, lane, currentKey, state);
    const auto change = n - state.keyPitch[l];
    state.accumulatedChange[l] += change - state.keyChange[l];
    state.keyChange[l] = change;
    state.keyDistance[l] = keyPitch (voices, lane, otherKey, state) - n;
}

float VoicePitchMod::tuneControlPosition (const SoundingVoiceVector* voices, std::int32_t lane) const
{
    const auto l = static_cast<std::size_t> (lane & 3);
    // Unit scales leave the per-voice variation out, so the position shows the tune and its
    // modulations alone.
    constexpr Float4 unit { 1.0f, 1.0f, 1.0f, 1.0f };
    auto image = getTune().getModulatedFloatValues (voices, unit)[l];
    if (tuneLfo != nullptr)
        image += tuneLfo->getValueAndDepth (voices, unit).value[l];
    if (tuneEg != nullptr)
        image += tuneEg->getValueAndDepth (voices, unit).value[l];
    // The sum is still a fraction of full scale and is turned into whole cents for the descriptor,
    // the cast dropping any fraction toward zero: 0.25 of 7200 cents is 1800.
    const auto cents = static_cast<std::int32_t> (image * getTuneScale());
    return getTuneDescriptor().getControlPosition (Value::makeInt (cents));
}

float VoicePitchMod::getModulatedControlPosition (Object& child, const SoundingVoiceVector* voices, std::int32_t lane) const
{
    // Compared by address, so only this object's own tune parameter gets the built-ins added.
    if (&child == &getTune())
        return tuneControlPosition (voices, lane);
    return PitchModBase::getModulatedControlPosition (child, voices, lane);
}

} // namespace Corvane
