#pragma once

#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Sequencing/PitchStep.h"
#include "Sequencing/RhythmicStepGeneratorLaneWithStepList.h"
#include "Sequencing/SequenceControlledStepGroup.h"
#include "Storage/StorableServerObject.h"

#include <array>

namespace Corvane
{
class Voice;

/** The steps of the lanes that play PitchSteps. */
using PitchStepList = SequenceControlledStepGroup<PitchStep, RhythmicStepGeneratorLaneBase>;

/** The Pitch lane: transposes and tunes each step, optionally quantised to a scale from a base key
    and shaped, into the wave-sequence pitch input of the voice. It holds each step's pitch for
    the whole step and stays silent while the Sample lane's step plays at a fixed pitch. Pitches
    are computed in 1/65536 semitone. */
class PitchLane
    : public StorableServerObject<ZubiProtocolMessage::PitchLane,
                                  RhythmicStepGeneratorLaneWithStepList<PitchStepList, ZubiProtocolMessage::PitchLane>, 0>
{
public:
    /** A lane for the record of `laneIndex`. */
    PitchLane (const char* name, std::int32_t laneIndex, bool loopOnly);

    /** "Pitch Lane ". */
    const char* getDisplayNamePrefix() const override;
    /** The new step's pitch. */
    void updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** As `updateStepOutput`. */
    void continueSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** Re-applies the step's pitch, only while "Use Shape" is on. */
    void tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** "Transpose" of the step at which the voice's sequence starts; 0 without one. */
    std::int32_t getStartStepTranspose (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    /** "Transpose" of the step the lane's position maps to; 0 without one. */
    std::int32_t getCurrentStepTranspose (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);

    /** Semitones that quantisation adds, per scale and pitch class counted from the base key. */
    static const std::array<std::array<std::int8_t, 12>, 26> scaleOffsets;
    /** A step's pitch for a voice lane: transpose x 65536 + trunc (tune x 0.01 x 65536). */
    static float getStepPitch (PitchStep& step, const SoundingVoiceVector* voices, std::int32_t lane);
    /** Moves a pitch by the scale's offset of its nearest semitone; the fraction survives. */
    static float quantise (float pitch, std::int32_t note, std::int32_t baseKey, std::int32_t scale) noexcept;
    /** Writes trunc (pitch) / 65536 semitones to the voice's pitch input, when it has one. */
    static void writePitch (Voice* voice, float pitch);

    /** Writes the steps and the lane's settings. */
    void writeToMessage (ZubiProtocolMessage::PitchLane& message) override;
    /** Reads the steps and the lane's settings. */
    void readFromMessage (const ZubiProtocolMessage::PitchLane& message) override;
    /** Writes itself into the slot's `pitch` case. */
    void writeToLaneMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;
    /** Reads the slot's `pitch` case (its default for another case). */
    void readFromLaneMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;

    /** "Use Shape". */
    BoolParameter& getUseShape() noexcept { return useShape; }
    /** "Use Scale". */
    BoolParameter& getUseScale() noexcept { return useScale; }
    /** "Base Key". */
    IntParameter& getBaseKey() noexcept { return baseKey; }
    /** "Scale Type". */
    IntParameter& getScaleType() noexcept { return scaleType; }

private:
    bool isSilenced (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
    void apply (PitchStep& step, const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);

    BoolParameter useShape;
    BoolParameter useScale;
    IntParameter baseKey;
    IntParameter scaleType;
};
} // namespace Corvane
