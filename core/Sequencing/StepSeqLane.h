#pragma once

#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Sequencing/StepSeqStep.h"
#include "Sequencing/RhythmicStepGeneratorLaneWithStepList.h"
#include "Sequencing/SequenceControlledStepGroup.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
/** The steps of the lanes that play StepSeqSteps. */
using StepSeqStepList = SequenceControlledStepGroup<StepSeqStep, RhythmicStepGeneratorLaneBase>;

/** The Step Seq lane: a modulation value per step, continuous, random or sampled and held, into
    the generator's modulation output 0; output 1 keeps the previous step's value. */
class StepSeqLane
    : public StorableServerObject<ZubiProtocolMessage::StepSeqLane,
                                  RhythmicStepGeneratorLaneWithStepList<StepSeqStepList, ZubiProtocolMessage::StepSeqLane>, 0>
{
public:
    /** A lane for the record of `laneIndex`. */
    StepSeqLane (const char* name, std::int32_t laneIndex, bool loopOnly);

    /** "Step Sequence Lane ". */
    const char* getDisplayNamePrefix() const override;
    /** The new step's value, its random factor drawn or its value sampled. */
    void updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** The value again, so that modulation acts continuously. */
    void tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** Output 0 saved into output 1, then cleared. */
    void gateEnded (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;

    /** The step-value modes. */
    enum ValueMode : std::int32_t
    {
        continuous = 0,
        randomBipolar = 1,
        randomUnipolar = 2,
        sampleAndHold = 3
    };

    /** Writes the steps and the lane's settings. */
    void writeToMessage (ZubiProtocolMessage::StepSeqLane& message) override;
    /** Reads the steps and the lane's settings. */
    void readFromMessage (const ZubiProtocolMessage::StepSeqLane& message) override;
    /** Writes itself into the slot's `step_seq` case. */
    void writeToLaneMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;
    /** Reads the slot's `step_seq` case (its default for another case). */
    void readFromLaneMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;

    /** "Use Shape". */
    BoolParameter& getUseShape() noexcept { return useShape; }

private:
    BoolParameter useShape;
};
} // namespace Corvane
