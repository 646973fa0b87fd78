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

/** The Volume lane: a level per step, optionally shaped by the Shape lane. It is also the object of
    an Off slot (and of the stored-only types). */
class VolumeLane
    : public StorableServerObject<ZubiProtocolMessage::VolumeLane,
                                  RhythmicStepGeneratorLaneWithStepList<VolumeStepList, ZubiProtocolMessage::VolumeLane>, 0>
{
public:
    /** A lane for the record of `laneIndex`, without steps, "Use Shape" off. */
    VolumeLane (const char* name, std::int32_t laneIndex, bool loopOnly);

    /** "Volume Lane ". */
    const char* getDisplayNamePrefix() const override;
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
    BoolParameter useShape;
};
} // namespace Corvane
