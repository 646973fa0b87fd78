#pragma once

#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Sequencing/StepSeqLane.h"
#include "Sequencing/RhythmicStepGeneratorLaneWithStepList.h"
#include "Sequencing/SequenceControlledStepGroup.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
/** The fixed-modulation Step Seq lane: as the Step Seq lane, with a transition between steps ("Step Smoothing").

    Stand-in for its engine side: the lane keeps its parameters, steps and stored form; its
    per-voice output comes with the voice blocks it writes to. */
class FixedModStepSeqLane
    : public StorableServerObject<ZubiProtocolMessage::FixedModStepSeqLane,
                                  RhythmicStepGeneratorLaneWithStepList<StepSeqStepList, ZubiProtocolMessage::FixedModStepSeqLane>, 0>
{
public:
    /** A lane for the record of `laneIndex`. */
    FixedModStepSeqLane (const char* name, std::int32_t laneIndex, bool loopOnly);

    /** "Fixed Mod Step Sequence Lane ". */
    const char* getDisplayNamePrefix() const override;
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
