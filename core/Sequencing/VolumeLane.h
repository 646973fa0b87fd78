#pragma once

#include "Parameter/BoolParameter.h"
#include "Sequencing/RhythmicStepGeneratorLaneWithStepList.h"
#include "Sequencing/SequenceControlledStepGroup.h"
#include "Sequencing/VolumeStep.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
class VolumeLane;

/** The steps of a Volume lane. */
using VolumeStepList = SequenceControlledStepGroup<VolumeStep, VolumeLane>;

/** The Volume lane: a level per step, optionally shaped by the Shape lane, into the wave-sequence
    output block of the voice; 0 once the gate closes before the step ends. It is also the object
    of an Off slot (and of the stored-only types). */
class VolumeLane
    : public StorableServerObject<ZubiProtocolMessage::VolumeLane,
                                  RhythmicStepGeneratorLaneWithStepList<VolumeStepList, ZubiProtocolMessage::VolumeLane>, 0>
{
public:
    /** A lane for the record of `laneIndex`, without steps, "Use Shape" off. */
    VolumeLane (const char* name, std::int32_t laneIndex, bool loopOnly);

    /** "Volume Lane ". */
    const char* getDisplayNamePrefix() const override;
    /** The new step's level. */
    void updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** As `updateStepOutput`. */
    void continueSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** The shaped level, only while "Use Shape" is on. */
    void tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** Level 0. */
    void gateEnded (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** The first level of a voice about to start: its start step's gain, unshaped. */
    void startVoiceOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);

    /** Writes the steps and "Use Shape". */
    void writeToMessage (ZubiProtocolMessage::VolumeLane& message) override;
    /** Reads the steps and "Use Shape". */
    void readFromMessage (const ZubiProtocolMessage::VolumeLane& message) override;
    /** Writes itself into the slot's `volume` case. */
    void writeToLaneMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;
    /** Reads the slot's `volume` case (its default for another case). */
    void readFromLaneMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;

    /** "Use Shape". */
    BoolParameter& getUseShape() noexcept { return useShape; }

private:
    void writeLevel (float level, const SoundingVoiceVector* voices, std::int32_t lane, const RhythmicStepGeneratorSubRateParams& params);
    static void writeLevelTo (Voice* voice, float level);

    BoolParameter useShape;
};
} // namespace Corvane
