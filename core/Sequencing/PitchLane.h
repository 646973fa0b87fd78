#pragma once

#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Sequencing/PitchStep.h"
#include "Sequencing/RhythmicStepGeneratorLaneWithStepList.h"
#include "Sequencing/SequenceControlledStepGroup.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
/** The steps of the lanes that play PitchSteps. */
using PitchStepList = SequenceControlledStepGroup<PitchStep, RhythmicStepGeneratorLaneBase>;

/** The Pitch lane: transposes and tunes each step, optionally quantised to a scale from a base key and shaped.

    Stand-in for its engine side: the lane keeps its parameters, steps and stored form; its
    per-voice output comes with the voice blocks it writes to. */
class PitchLane
    : public StorableServerObject<ZubiProtocolMessage::PitchLane,
                                  RhythmicStepGeneratorLaneWithStepList<PitchStepList, ZubiProtocolMessage::PitchLane>, 0>
{
public:
    /** A lane for the record of `laneIndex`. */
    PitchLane (const char* name, std::int32_t laneIndex, bool loopOnly);

    /** "Pitch Lane ". */
    const char* getDisplayNamePrefix() const override;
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
    BoolParameter useShape;
    BoolParameter useScale;
    IntParameter baseKey;
    IntParameter scaleType;
};
} // namespace Corvane
