#pragma once

#include "Voice/PitchMod/BuiltInTuneLfoModulation.h"
#include "Voice/PitchMod/PitchModBase.h"

#include <memory>

namespace Corvane
{
class ModulationContext;

/** The pitch component of a voice model's patch: octave, transpose and tune, the key slope, the
    two pitch-bend ranges and the built-in tune LFO and tune EG modulations, and the per-voice
    pitch in semitones of the four lanes of a voice vector. */
class VoicePitchMod : public PitchModBase
{
public:
    /** Pitch and modulation depth of four lanes. */
    struct PitchAndDepth
    {
        Float4 pitch {}; ///< pitch in semitones
        Float4 depth {}; ///< modulation depth handed on with it
    };

    /** Builds the children; without `withBendAndModulations` the bend ranges are unused members
        of value 0 and there are no built-in modulations. */
    VoicePitchMod (const char* name, ModulationContext* context, float maximumPitch, bool withBendAndModulations);
    /** Deletes the built-in modulations and detaches the members. */
    ~VoicePitchMod() override;

    /** The patch's modulation context given at construction, else the parent's. */
    ModulationContext* getModulationContext() const override;

    /** Writes the base fields, "Slope", the built-ins and (when children) the bend ranges. */
    void writeToMessage (ZubiProtocolMessage::Pitch& message) override;
    /** Reads them; a missing "Slope" takes its default, and stored bend ranges are ignored
        when they are not children. */
    void readFromMessage (const ZubiProtocolMessage::Pitch& message) override;

    /** Master and owner tune, spread, tune LFO and EG, bend, then octave, transpose and tune,
        held to -59..maxPitch; the depth gains the built-ins' depths. */
    PitchAndDepth computePitchAndDepth (const SoundingVoiceVector* voices, const VoicePitchState& state, const Float4& pitch,
                                        const Float4& depth) const;
    /** computePitchAndDepth without a depth. */
    Float4 computePitch (const SoundingVoiceVector* voices, const VoicePitchState& values, const Float4& input) const override;
    /** The voice's key number. */
    virtual float keyForVoice (const SoundingVoiceVector* voices, std::int32_t lane) const;

    /** The pitch of key `key` on a lane, with slope, scale and the sounding tune. */
    float keyPitch (const SoundingVoiceVector* voices, std::int32_t lane, float key, const VoicePitchState& state) const;
    /** (slope / 100 - 1) x (key - 60) alone. */
    float slopeOffset (const SoundingVoiceVector* voices, std::int32_t lane, float key) const;
    /** The bend offset in semitones per lane. */
    Float4 pitchBend (const SoundingVoiceVector* voices, const VoicePitchState& state) const;
    /** Initialises a lane for a new note on `key` with the voice's variation byte; the patch of
        the lane's voice, when it has one, chooses the scale. */
    void startVoice (const SoundingVoiceVector* voices, std::int32_t lane, float key, std::uint8_t variationByte, VoicePitchState& state) const;
    /** Follows a legato key change of a lane. */
    void keyChanged (const SoundingVoiceVector* voices, std::int32_t lane, float currentKey, float otherKey, VoicePitchState& state) const;
    /** Computes the pitch of the lanes set in `mask` (bit n: lane n). */
    void updatePitch (const SoundingVoiceVector* voices, VoicePitchState& state, std::uint32_t mask) const;
    /** Adds the variation-scaled step offset to the pitch of the masked lanes. */
    void addStepOffset (const SoundingVoiceVector* voices, VoicePitchState& state, std::uint32_t mask) const;
    /** A built-in modulation's value and depth in semitones (0 when it does not exist). */
    PitchAndDepth builtInTuneOffset (const BuiltInModulation* modulation, const SoundingVoiceVector* voices, const Float4& scales) const;
    /** The control position of "Tune" as it sounds on a lane, built-ins included. */
    float tuneControlPosition (const SoundingVoiceVector* voices, std::int32_t lane) const;
    /** For "Tune" its sounding position with the built-ins (`tuneControlPosition`); the base's
        for every other child. */
    float getModulatedControlPosition (Object& child, const SoundingVoiceVector* voices, std::int32_t lane) const override;

    /** "Slope". */
    IntParameter& getSlope() noexcept { return slope; }
    /** "Pitch Bend Range Up" (or its unused member). */
    IntParameter& getBendRangeUp() noexcept { return bendUp; }
    /** "Pitch Bend Range Down" (or its unused member). */
    IntParameter& getBendRangeDown() noexcept { return bendDown; }
    /** "Tune LFO Modulation", or null. */
    BuiltInTuneLfoModulation* getTuneLfoModulation() const noexcept { return tuneLfo.get(); }
    /** "Tune EG Modulation", or null. */
    BuiltInModulation* getTuneEgModulation() const noexcept { return tuneEg.get(); }
    /** Whether the bend ranges and built-ins are children. */
    bool hasBendAndModulations() const noexcept { return withBend; }

private:
    ModulationContext* context;
    bool withBend;
    IntParameter slope;
    IntParameter bendUp;
    IntParameter bendDown;
    std::unique_ptr<BuiltInTuneLfoModulation> tuneLfo;
    std::unique_ptr<BuiltInModulation> tuneEg;
};
} // namespace Corvane
