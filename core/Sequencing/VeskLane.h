#pragma once

#include "Parameter/BoolParameter.h"
#include "Sequencing/RhythmicStepGeneratorLaneWithStepList.h"
#include "Sequencing/SamplePlayRecord.h"
#include "Sequencing/SequenceControlledStepGroup.h"
#include "Sequencing/VeskStep.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
class VeskLane;

/** The steps of a Sample lane. */
using VeskStepList = SequenceControlledStepGroup<VeskStep, VeskLane>;

/** The Sample lane of a wave sequence: each time its sequence enters a step it starts that step's
    multisample on the note's active voice, with the step's start offset, direction, pitch offsets,
    trim and channel, and crossfades it against the other voice of the note. Optionally the Pitch
    lane chooses the sample's key. */
class VeskLane
    : public StorableServerObject<ZubiProtocolMessage::VeskLane, RhythmicStepGeneratorLaneWithStepList<VeskStepList, ZubiProtocolMessage::VeskLane>, 0>
{
public:
    /** A lane for the record of `laneIndex`, without steps. */
    VeskLane (const char* name, std::int32_t laneIndex, bool loopOnly);

    /** "Sample Lane ". */
    const char* getDisplayNamePrefix() const override;
    /** When forced, the start step first; then the step as a start. */
    void startSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, bool force) override;
    /** The step as a start. */
    void continueSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** Copies the timing lane's crossfade levels to the two voices. */
    void tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** The step as a step change. */
    void updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;

    /** Fills `record` for the current step of the note without starting anything; false when
        there is no step. */
    bool getStepPlayRecord (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                            SamplePlayRecord& record);
    /** False only while the current step plays at a fixed pitch ("Fixed Pitch" "On"). */
    bool allowsPitchLane (const SoundingVoiceVector* voices, std::int32_t lane, const RhythmicStepGeneratorSubRateParams& params) const;
    /** Lets the first voice's voice model reset the pair, and silences both voices. */
    void resetSampleVoicePair (RhythmicStepGeneratorSubRateParams& params);

    /** Writes the switch and the steps. */
    void writeToMessage (ZubiProtocolMessage::VeskLane& message) override;
    /** Reads the switch and the steps. */
    void readFromMessage (const ZubiProtocolMessage::VeskLane& message) override;
    /** Writes itself into the slot's `vesk` case. */
    void writeToLaneMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;
    /** Reads the slot's `vesk` case (its default for another case). */
    void readFromLaneMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;

    /** "Use Pitch Lane For Sample Select". */
    BoolParameter& getUsePitchLane() noexcept { return usePitchLane; }

    /** A pitch offset in semitones as signed 16.16, truncated towards zero and saturated. */
    static std::int32_t toFixedPitch (double semitones) noexcept;

private:
    void applyStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, bool start);
    void fillRecord (VeskStep& step, const SoundingVoiceVector* voices, std::int32_t lane, float trimGain, float pitchLaneValue,
                     SamplePlayRecord& record) const;
    float getPitchLaneValue (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, bool start);

    BoolParameter usePitchLane;
};
} // namespace Corvane
