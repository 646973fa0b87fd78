#pragma once

#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Sequencing/VectorEGStep.h"
#include "Sequencing/RhythmicStepGeneratorLaneWithStepList.h"
#include "Sequencing/SequenceControlledStepGroup.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
/** The steps of the lanes that play VectorEGSteps. */
using VectorEGStepList = SequenceControlledStepGroup<VectorEGStep, RhythmicStepGeneratorLaneBase>;

/** The Vector EG lane: moves its X and Y outputs between the points of its steps; it starts with five steps.

    Stand-in for its engine side: the lane keeps its parameters, steps and stored form; its
    per-voice output comes with the voice blocks it writes to. */
class VectorEGLane
    : public StorableServerObject<ZubiProtocolMessage::VectorEGLane,
                                  RhythmicStepGeneratorLaneWithStepList<VectorEGStepList, ZubiProtocolMessage::VectorEGLane>, 0>
{
public:
    /** A lane for the record of `laneIndex`. */
    VectorEGLane (const char* name, std::int32_t laneIndex, bool loopOnly);

    /** "Vector EG Lane ". */
    const char* getDisplayNamePrefix() const override;
    /** Writes the steps and the lane's settings. */
    void writeToMessage (ZubiProtocolMessage::VectorEGLane& message) override;
    /** Reads the steps and the lane's settings. */
    void readFromMessage (const ZubiProtocolMessage::VectorEGLane& message) override;
    /** Writes itself into the slot's `vector_eg` case. */
    void writeToLaneMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;
    /** Reads the slot's `vector_eg` case (its default for another case). */
    void readFromLaneMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;
};
} // namespace Corvane
