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

/** The Shape lane: plays one stored curve per step, which scales the lanes that use the shape.

    Stand-in for its engine side: the lane keeps its parameters, steps and stored form; its
    per-voice output comes with the voice blocks it writes to. */
class ShapeLane
    : public StorableServerObject<ZubiProtocolMessage::ShapeLane,
                                  RhythmicStepGeneratorLaneWithStepList<ShapeStepList, ZubiProtocolMessage::ShapeLane>, 0>
{
public:
    /** A lane for the record of `laneIndex`. */
    ShapeLane (const char* name, std::int32_t laneIndex, bool loopOnly);

    /** "Shape Lane ". */
    const char* getDisplayNamePrefix() const override;
    /** Writes the steps and the lane's settings. */
    void writeToMessage (ZubiProtocolMessage::ShapeLane& message) override;
    /** Reads the steps and the lane's settings. */
    void readFromMessage (const ZubiProtocolMessage::ShapeLane& message) override;
    /** Writes itself into the slot's `shape` case. */
    void writeToLaneMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;
    /** Reads the slot's `shape` case (its default for another case). */
    void readFromLaneMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;
};
} // namespace Corvane
