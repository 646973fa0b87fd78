#pragma once

#include "Sequencing/PulseWidthStep.h"
#include "Sequencing/RhythmicStepGeneratorLaneWithStepList.h"
#include "Sequencing/SequenceControlledStepGroup.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
class PulseWidthLane;

/** The steps of a Gate lane. */
using PulseWidthStepList = SequenceControlledStepGroup<PulseWidthStep, PulseWidthLane>;

/** The Gate lane: how much of each step is gated, which the timing lane reads as the pulse width;
    a step of width 0 closes the gate of the voice for that step. */
class PulseWidthLane
    : public StorableServerObject<ZubiProtocolMessage::PulseWidthLane,
                                  RhythmicStepGeneratorLaneWithStepList<PulseWidthStepList, ZubiProtocolMessage::PulseWidthLane>, 0>
{
public:
    /** A lane for the record of `laneIndex`, without steps. */
    PulseWidthLane (const char* name, std::int32_t laneIndex, bool loopOnly);

    /** "Gate Lane ". */
    const char* getDisplayNamePrefix() const override;
    /** Gate check of the new step. */
    void updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** Gate check of the continued step. */
    void continueSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** Gate check of the first step, for the voice at `lane` of `voices` that is about to start. */
    void startVoiceOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);

    /** Writes the steps. */
    void writeToMessage (ZubiProtocolMessage::PulseWidthLane& message) override;
    /** Reads the steps. */
    void readFromMessage (const ZubiProtocolMessage::PulseWidthLane& message) override;
    /** Writes itself into the slot's `pulse_width` case. */
    void writeToLaneMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;
    /** Reads the slot's `pulse_width` case (its default for another case). */
    void readFromLaneMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;

    /** The modulated "Step Value" of the record's step for the voice lane; 100 without a step. */
    std::int32_t getCurrentPulseWidth (const SoundingVoiceVector* voices, std::int32_t lane, const RhythmicStepGeneratorSubRateParams& params);

private:
    void checkGate (std::int32_t step, Voice* voice, const SoundingVoiceVector* voices, std::int32_t lane);
};
} // namespace Corvane
