#pragma once

#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Sequencing/StepSeqLane.h"
#include "Sequencing/RhythmicStepGeneratorLaneWithStepList.h"
#include "Sequencing/SequenceControlledStepGroup.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
/** The fixed-modulation Step Seq lane: as the Step Seq lane, moving towards the next step's value
    along the curve of "Step Smoothing" (the next step's random factor drawn ahead), 0 during rest
    steps, into the block's fixed-modulation output of each voice lane. */
class FixedModStepSeqLane
    : public StorableServerObject<ZubiProtocolMessage::FixedModStepSeqLane,
                                  RhythmicStepGeneratorLaneWithStepList<StepSeqStepList, ZubiProtocolMessage::FixedModStepSeqLane>, 0>
{
public:
    /** A lane for the record of `laneIndex`. */
    FixedModStepSeqLane (const char* name, std::int32_t laneIndex, bool loopOnly);

    /** "Fixed Mod Step Sequence Lane ". */
    const char* getDisplayNamePrefix() const override;
    /** The new step's value and the transition's target. */
    void updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** Moves along the transition by the gate progress. */
    void tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;

    /** Writes the steps and the lane's settings. */
    void writeToMessage (ZubiProtocolMessage::FixedModStepSeqLane& message) override;
    /** Reads the steps and the lane's settings. */
    void readFromMessage (const ZubiProtocolMessage::FixedModStepSeqLane& message) override;
    /** Writes itself into the slot's `fixed_mod_step_seq` case. */
    void writeToLaneMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;
    /** Reads the slot's `fixed_mod_step_seq` case (its default for another case). */
    void readFromLaneMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;

    /** "Use Shape". */
    BoolParameter& getUseShape() noexcept { return useShape; }
    /** "Step Smoothing". */
    IntParameter& getStepSmoothing() noexcept { return stepSmoothing; }

private:
    BoolParameter useShape;
    IntParameter stepSmoothing;
};
} // namespace Corvane
