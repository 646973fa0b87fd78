#pragma once

#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Sequencing/ShapeStep.h"
#include "Sequencing/RhythmicStepGeneratorLaneWithStepList.h"
#include "Sequencing/SequenceControlledStepGroup.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
/** The steps of the lanes that play ShapeSteps. */
using ShapeStepList = SequenceControlledStepGroup<ShapeStep, RhythmicStepGeneratorLaneBase>;

/** The Shape lane: plays one stored curve per step into the block's shape value, which scales the
    lanes that use the shape. */
class ShapeLane
    : public StorableServerObject<ZubiProtocolMessage::ShapeLane,
                                  RhythmicStepGeneratorLaneWithStepList<ShapeStepList, ZubiProtocolMessage::ShapeLane>, 0>
{
public:
    /** A lane for the record of `laneIndex`. */
    ShapeLane (const char* name, std::int32_t laneIndex, bool loopOnly);

    /** "Shape Lane ". */
    const char* getDisplayNamePrefix() const override;
    /** Loads the new step's start value and phase. */
    void updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** Plays the curve over the gate or the step. */
    void tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** Shape value 0. */
    void gateEnded (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** The first shape value of a voice about to start: its start step's start value. */
    void startVoiceOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);

    /** Writes the steps and the lane's settings. */
    void writeToMessage (ZubiProtocolMessage::ShapeLane& message) override;
    /** Reads the steps and the lane's settings. */
    void readFromMessage (const ZubiProtocolMessage::ShapeLane& message) override;
    /** Writes itself into the slot's `shape` case. */
    void writeToLaneMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;
    /** Reads the slot's `shape` case (its default for another case). */
    void readFromLaneMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;

private:
    void applyStartValue (ShapeStep& step, const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);
};
} // namespace Corvane
