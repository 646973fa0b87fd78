#pragma once

#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/VoiceAmp/VoiceAmp.pb.h"
#include "Voice/PitchMod/BuiltInModulation.h"
#include "Voice/VoiceAmp/VoiceAmpState.h"
#include "Voice/VoiceStartInfo.h"

#include <memory>

namespace Corvane
{
class ModulationContext;
class SoundingVoiceVector;

/** The amplifier of a voice model: "Level" with key-track and LFO modulation and an optional
    velocity intensity, and the amplitude of the four lanes of a voice vector, with a release
    that lowers each lane's level to between 66.6 % and 100 % of what it was. */
class VoiceAmp : public StorableServerObject<ZubiProtocolMessage::VoiceAmp, ServerObject, 0>
{
public:
    /** "Level". */
    class VoiceAmpLevelParameter : public IntParameter
    {
    };

    /** What a note event gives the amplifier: a voice's start record answers it
        (`VoiceStartInfo::getNoteGains`, or `Voice::getNoteGains`). */
    using NoteGains = Corvane::NoteGains;

    /** Builds the children; the built-ins register in `context`'s matrix. */
    VoiceAmp (ModulationContext* context, const char* name, std::int32_t defaultLevel, bool withVelocityIntensity);
    /** Deletes the built-ins and detaches the members. */
    ~VoiceAmp() override;

    /** The context given at construction, else the parent's. */
    ModulationContext* getModulationContext() const override;

    /** Writes level, velocity intensity (when present) and the built-ins. */
    void writeToMessage (ZubiProtocolMessage::VoiceAmp& message) override;
    /** Reads them; a missing one as its empty default. */
    void readFromMessage (const ZubiProtocolMessage::VoiceAmp& message) override;

    /** The note event's velocity gain. */
    virtual float noteVelocityGain (const NoteGains& note) const;

    /** The gain of all four lanes: level with its routings, velocity, velocity intensity, base
        gain times (1 + q) and the track's vector-envelope volume, key track and LFO, each stage
        held to 0..2. */
    Float4 laneGain (const SoundingVoiceVector* voices, const VoiceAmpState& state, bool applyLevel, const Float4& q) const;
    /** Starts a note on a lane; `outputs` are the caller's two per-lane outputs. With `computeOutput`
        the first gets the lane's gain, at most 1. */
    void startNote (const SoundingVoiceVector* voices, VoiceAmpState& state, std::int32_t lane, const NoteGains& note, Float4& firstOutput,
                    Float4& secondOutput, bool computeOutput) const;
    /** Starts a note blended into a sounding one. */
    void startNoteBlended (const SoundingVoiceVector* voices, VoiceAmpState& state, std::int32_t lane, const NoteGains& note, float blend,
                           float velocity, Float4& firstOutput, Float4& secondOutput) const;
    /** Re-reads the note's velocity gain. */
    void refreshVelocityGain (VoiceAmpState& state, std::int32_t lane, const NoteGains& note) const;
    /** Lowers the lane's floor for a release velocity 0..127. */
    static void releaseNote (VoiceAmpState& state, std::int32_t lane, std::int32_t releaseVelocity) noexcept;
    /** Advances every lane's level; `periodCounter` is the engine's. Answers the gains, at most 1. */
    Float4 tick (const SoundingVoiceVector* voices, VoiceAmpState& state, std::int32_t periodCounter, bool refreshVelocityIntensity) const;
    /** Advances the levels, stores them in `levels` and the gain without level in `tickOutput`. */
    void tick (const SoundingVoiceVector* voices, VoiceAmpState& state, std::int32_t periodCounter, const Float4& q, Float4& levels) const;
    /** Whether a lane's level is 0 and the period counter has passed its silent tick. */
    static bool isLaneSilent (const VoiceAmpState& state, std::int32_t lane, std::int32_t periodCounter) noexcept;
    /** The control position of "Level" as it sounds on a lane (`amplitude` is the lane's amplitude
        source output, or null when the voice does not sound). */
    float levelControlPosition (const SoundingVoiceVector* voices, std::int32_t lane, const Float4* amplitude) const;

    /** The exponential-velocity table at p (0..128), linearly interpolated. */
    static float exponentialVelocityAt (float p) noexcept;

    /** "Level". */
    VoiceAmpLevelParameter& getLevel() noexcept { return level; }
    /** "Velocity Intensity" (a child only with velocity intensity). */
    IntParameter& getVelocityIntensity() noexcept { return velocityIntensity; }
    /** "Level Key Track Modulation". */
    BuiltInModulation& getKeyTrackModulation() noexcept { return *keyTrack; }
    /** "Level LFO Modulation". */
    BuiltInModulation& getLfoModulation() noexcept { return *lfo; }
    /** Whether "Velocity Intensity" is a child. */
    bool hasVelocityIntensity() const noexcept { return withVelocity; }

private:
    Float4 levelFactor (const SoundingVoiceVector* voices) const;
    Float4 velocityIntensityValues (const SoundingVoiceVector* voices) const;

    ModulationContext* context;
    bool withVelocity;
    VoiceAmpLevelParameter level;
    IntParameter velocityIntensity;
    std::unique_ptr<BuiltInModulation> keyTrack;
    std::unique_ptr<BuiltInModulation> lfo;
};
} // namespace Corvane
