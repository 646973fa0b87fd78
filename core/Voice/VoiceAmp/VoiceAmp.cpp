/*
 * Computes the gains of a voice vector's four lanes from the amplifier's parameters, their
 * modulation and a VoiceAmpState that the caller owns. A note start fills one lane of that state,
 * releaseNote gives the lane a lower floor and a decrement, and each tick moves the levels towards
 * their floors before laneGain multiplies the factors. The note and tick methods leave the
 * amplifier itself unchanged, so one amplifier can serve many states.
 */
#include "Voice/VoiceAmp/VoiceAmp.h"

#include "Catalogue/GenericDescriptors.h"
#include "Modulation/ModulationCurves.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/VoiceGainOfInstrumentTrack.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
namespace
{
constexpr std::int32_t lfoSources = 2;
constexpr std::int32_t keyTrackSources = 3;
constexpr Float4 unit { 1.0f, 1.0f, 1.0f, 1.0f };
// This is the spacing of floats just below 1, so subtracting it still changes a level of 1.
constexpr float smallestDecrement = 1.0f / 16777216.0f; // 2^-24

// Limits a single stage, not the final output: 1.5 doubled gives 2, not 3, and the ticks cut the
// result to 1 afterwards.
float clampGain (float g) noexcept { return std::clamp (g, 0.0f, 2.0f); }

} // namespace

VoiceAmp::VoiceAmp (ModulationContext* owningContext, const char* name, std::int32_t defaultLevel, bool withVelocityIntensity)
    : StorableServerObject (name), context (owningContext), withVelocity (withVelocityIntensity)
{
    addParameter (level, "Level", &GenericDescriptors::percentUnsignedModulatable(), Value::makeInt (defaultLevel), 1);
    // Without velocity intensity the member still exists but is no child, which is why reading,
    // writing and the gain code all test withVelocity first.
    if (withVelocity)
        addParameter (velocityIntensity, "Velocity Intensity", &GenericDescriptors::percentSignedModulatable(), Value::makeInt (0), 1);
    keyTrack = std::make_unique<BuiltInModulation> ("Level Key Track Modulation", level, keyTrackSources);
    addChild (keyTrack.get());
    lfo = std::make_unique<BuiltInModulation> ("Level LFO Modulation", level, lfoSources);
    addChild (lfo.get());
}

VoiceAmp::~VoiceAmp()
{
    // Members and owned built-ins go before the base detaches its children.
    removeChildrenInternal (0, getNumChildren(), false);
}

ModulationContext* VoiceAmp::getModulationContext() const { return context != nullptr ? context : ServerObject::getModulationContext(); }

void VoiceAmp::writeToMessage (ZubiProtocolMessage::VoiceAmp& message)
{
    level.writeToFloatParameterMessage (*message.mutable_level_percent());
    if (withVelocity)
        velocityIntensity.writeToFloatParameterMessage (*message.mutable_velocity_intensity_percent());
    keyTrack->writeToMessage (*message.mutable_level_key_track_modulation());
    lfo->writeToMessage (*message.mutable_level_lfo_modulation());
}

void VoiceAmp::readFromMessage (const ZubiProtocolMessage::VoiceAmp& message)
{
    level.readFromFloatParameterMessage (message.level_percent());
    if (withVelocity)
        velocityIntensity.readFromFloatParameterMessage (message.velocity_intensity_percent());
    keyTrack->readFromMessage (message.level_key_track_modulation());
    lfo->readFromMessage (message.level_lfo_modulation());
}

float VoiceAmp::noteVelocityGain (const NoteGains& note) const { return note.velocityGain; }

float VoiceAmp::exponentialVelocityAt (float p) noexcept
{
    // The clamp keeps both table indices within 0..128. At p = 64.25 the result lies a quarter of
    // the way from entry 64 to entry 65; at p = 128 both indices are 128 and the entry comes back
    // unchanged.
    p = std::clamp (p, 0.0f, 128.0f);
    const auto i = static_cast<std::int32_t> (std::floor (p));
    const auto a = exponentialVelocity (i);
    const auto b = exponentialVelocity (std::min (i + 1, 128));
    return a + (b - a) * (p - static_cast<float> (i));
}

// Applies the level's routings one after another and clamps after each, so their order matters.
// From a stored 100, values of +1.5 then -0.5 give 2.5, held to 2, then 1; in the opposite order
// they give 0.5, then 1.25.
Float4 VoiceAmp::levelFactor (const SoundingVoiceVector* voices) const
{
    const auto stored = static_cast<float> (level.getStoredInt()) / 100.0f;
    Float4 result { stored, stored, stored, stored };
    const auto count = level.getNumChildren();
    for (std::int32_t i = 0; i < count; ++i)
        if (const auto* routing = level.getRouting (i))
        {
            const auto value = routing->getModulationValue (level, voices, unit);
            for (std::size_t lane = 0; lane < 4; ++lane)
                result[lane] = clampGain (result[lane] * (1.0f + value[lane]));
        }
    return result;
}

Float4 VoiceAmp::velocityIntensityValues (const SoundingVoiceVector* voices) const
{
    return withVelocity ? velocityIntensity.getModulatedFloatValues (voices, unit) : Float4 {};
}

Float4 VoiceAmp::laneGain (const SoundingVoiceVector* voices, const VoiceAmpState& state, bool applyLevel, const Float4& q) const
{
    const auto levels = levelFactor (voices);
    // Without voices the note-on velocities count as 0.
    const auto velocities = voices != nullptr ? voices->getNoteOnVelocities() : ModulationSourceData::IntLanes {};
    const auto keyTrackValue = keyTrack->getModulationValue (level, voices, unit);
    const auto lfoValue = lfo->getModulationValue (level, voices, unit);
    const auto trackVolumes = VoiceGainOfInstrumentTrack::getGains (voices);

    Float4 gain;
    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        auto g = state.velocityGain[lane] * levels[lane];
        // Callers that deliver the release level separately pass false, so that it is not applied
        // twice.
        if (applyLevel)
            g *= state.level[lane];
        if (withVelocity)
        {
            const auto x = static_cast<float> (velocities[lane]);
            const auto intensity = state.velocityIntensity[lane];
            // A positive intensity pivots at velocity 127 and a negative one at 0, so the pivot
            // velocity always reads the table at 127. Velocity 64 gives p = 95.5 at intensity 0.5
            // and p = 95 at -0.5; intensity 0 gives 127 for every velocity.
            const auto t = intensity > 0.0f ? 127.0f : 0.0f;
            const auto p = std::clamp ((x - t) * intensity + 127.0f, 0.0f, 127.0f);
            g *= exponentialVelocityAt (p);
        }
        const auto base = state.baseGains != nullptr ? (*state.baseGains)[lane] : 1.0f;
        // A q of 0 changes nothing and -1 silences the lane. Because each stage is clamped, gain
        // cut off here cannot be recovered by the key track or LFO stage below.
        g = clampGain ((1.0f + q[lane]) * base * trackVolumes[lane] * g);
        g = clampGain ((1.0f + keyTrackValue[lane]) * g);
        gain[lane] = clampGain ((1.0f + lfoValue[lane]) * g);
    }
    return gain;
}

void VoiceAmp::startNote (const SoundingVoiceVector* voices, VoiceAmpState& state, std::int32_t lane, const NoteGains& note,
                          Float4& firstOutput, Float4& secondOutput, bool computeOutput) const
{
    // The mask keeps the index within 0..3; the other lanes of the state may be sounding and are
    // not touched.
    const auto l = static_cast<std::size_t> (lane & 3);
    // With floor and level at 1 and no decrement, ticks hold the lane at full level until
    // releaseNote lowers the floor.
    state.releaseFloor[l] = 1.0f;
    state.level[l] = 1.0f;
    state.levelDecrement[l] = 0.0f;
    state.laneSilentFromTick[l] = 0;
    state.velocityIntensity[l] = 0.0f;
    state.velocityGain[l] = noteVelocityGain (note);
    firstOutput[l] = 0.0f;
    secondOutput[l] = 0.0f;
    if (withVelocity)
        state.velocityIntensity[l] = velocityIntensityValues (voices)[l];
    // This has to come last, since laneGain reads the level, velocity gain and velocity intensity
    // set above.
    if (computeOutput)
        firstOutput[l] = std::clamp (laneGain (voices, state, true, {})[l], 0.0f, 1.0f);
}

void VoiceAmp::startNoteBlended (const SoundingVoiceVector* voices, VoiceAmpState& state, std::int32_t lane, const NoteGains& note,
                                 float blend, float velocity, Float4& firstOutput, Float4& secondOutput) const
{
    const auto l = static_cast<std::size_t> (lane & 3);
    // No output is computed here, because the velocity intensity is still to be blended.
    startNote (voices, state, lane, note, firstOutput, secondOutput, false);
    const auto v = state.velocityIntensity[l];
    // A positive blend moves the intensity towards 1, a negative one towards 0: from 0.4, a blend
    // of 0.5 gives 0.7 and -0.5 gives 0.2.
    state.velocityIntensity[l] = blend > 0.0f ? v + blend * (1.0f - v) : v + blend * v;
    // Level and gain are handed over separately: the level goes here, and the output below leaves
    // it out and takes the velocity as q, a factor of 1 + velocity.
    secondOutput[l] = state.level[l];
    state.output[l] = laneGain (voices, state, false, { velocity, velocity, velocity, velocity })[l];
}

void VoiceAmp::refreshVelocityGain (VoiceAmpState& state, std::int32_t lane, const NoteGains& note) const
{
    state.velocityGain[static_cast<std::size_t> (lane & 3)] = noteVelocityGain (note);
}

void VoiceAmp::releaseNote (VoiceAmpState& state, std::int32_t lane, std::int32_t releaseVelocity) noexcept
{
    const auto l = static_cast<std::size_t> (lane & 3);
    const auto d = static_cast<float> (std::clamp (releaseVelocity, 0, 127)) * (1.0f / 127.0f);
    // Release velocity 0 aims at 0.666 of the present level and 127 at the level itself.
    const auto target = ((1.0f - d) * 0.666f + d) * state.level[l];
    // A further release can only lower the floor. With the floor at 0.666 and the level at 0.8,
    // release velocity 127 aims at 0.8, but the floor stays at 0.666.
    state.releaseFloor[l] = std::min (target, state.releaseFloor[l]);
    // The step is fixed at the release, so the fall is linear: a rate of 0.25 covers the distance
    // in about four ticks. The minimum keeps the decrement above 0 even when there is no distance
    // left.
    state.levelDecrement[l] = std::max ((state.level[l] - state.releaseFloor[l]) * state.releaseRate, smallestDecrement);
}

namespace
{
void advanceLevels (VoiceAmpState& state, std::int32_t periodCounter) noexcept
{
    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        const auto before = state.level[lane];
        state.level[lane] = std::max (before - state.levelDecrement[lane], state.releaseFloor[lane]);
        // Only the tick on which the level arrives at 0 sets the time; later ticks at 0 do not
        // postpone it.
        if (before != 0.0f && state.level[lane] == 0.0f)
            state.laneSilentFromTick[lane] = periodCounter + state.releaseDelayTicks;
    }
}
} // namespace

Float4 VoiceAmp::tick (const SoundingVoiceVector* voices, VoiceAmpState& state, std::int32_t periodCounter, bool refreshVelocityIntensity) const
{
    // The refresh replaces all four lanes' intensities, including one set by a blended start.
    if (withVelocity && refreshVelocityIntensity)
        state.velocityIntensity = velocityIntensityValues (voices);
    // Levels advance first, so the gain below already contains this period's step.
    advanceLevels (state, periodCounter);
    auto gain = laneGain (voices, state, true, {});
    for (auto& g : gain)
        g = std::clamp (g, 0.0f, 1.0f);
    return gain;
}

// Leaves the velocity intensities as the note start set them, so a blended intensity lasts. Since
// tickOutput lacks the level, the caller needs both results for the full gain.
void VoiceAmp::tick (const SoundingVoiceVector* voices, VoiceAmpState& state, std::int32_t periodCounter, const Float4& q, Float4& levels) const
{
    advanceLevels (state, periodCounter);
    levels = state.level;
    const auto gain = laneGain (voices, state, false, q);
    for (std::size_t lane = 0; lane < 4; ++lane)
        state.tickOutput[lane] = std::min (gain[lane], 1.0f);
}

bool VoiceAmp::isLaneSilent (const VoiceAmpState& state, std::int32_t lane, std::int32_t periodCounter) noexcept
{
    const auto l = static_cast<std::size_t> (lane & 3);
    // Compared as a signed difference, so that the counter may wrap.
    const auto elapsed = static_cast<std::int32_t> (static_cast<std::uint32_t> (periodCounter) - static_cast<std::uint32_t> (state.laneSilentFromTick[l]));
    // The stored tick itself still counts as audible: a level reaching 0 in period 1000 with a
    // delay of 3 stores 1003, and the lane is silent from 1004.
    return state.level[l] == 0.0f && elapsed >= 1;
}

float VoiceAmp::levelControlPosition (const SoundingVoiceVector* voices, std::int32_t lane, const Float4* amplitude) const
{
    const auto l = static_cast<std::size_t> (lane & 3);
    auto v = levelFactor (voices)[l];
    v = clampGain (v * (1.0f + keyTrack->getModulationValue (level, voices, unit)[l]));
    v = clampGain (v * (1.0f + lfo->getModulationValue (level, voices, unit)[l]));
    // Without an amplitude the position shows only the modulated level, with no velocity or
    // envelope in it.
    if (amplitude != nullptr && voices != nullptr)
    {
        if (withVelocity)
        {
            const auto x = static_cast<float> (voices->getNoteOnVelocities()[l]);
            // Reads the parameter's present intensity, as no VoiceAmpState is passed in; a blended
            // start therefore does not show here.
            const auto intensity = velocityIntensityValues (voices)[l];
            const auto t = intensity > 0.0f ? 127.0f : 0.0f;
            v *= exponentialVelocityAt (std::clamp ((x - t) * intensity + 127.0f, 0.0f, 127.0f));
        }
        v *= (*amplitude)[l];
    }
    const auto* intensity = dynamic_cast<const ModulationIntensityParameterDescriptor*> (level.getParameterDescriptor()->getModulationIntensityDescriptor());
    const auto fullScale = intensity != nullptr ? static_cast<float> (intensity->getMagnitude()) : 100.0f;
    // The cast drops the fraction: with a full scale of 100, a v of 0.756 is shown as 75.
    return level.getParameterDescriptor()->getControlPosition (Value::makeInt (static_cast<std::int32_t> (fullScale * v)));
}

} // namespace Corvane
