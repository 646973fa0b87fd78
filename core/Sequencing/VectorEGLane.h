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

/** The Vector EG lane: moves in a straight line from each step's point towards the next step's,
    reaching it when the gate ends, offset by the channel's X and Y position controllers, into the
    generator's outputs +X, -X, +Y and -Y. Set to its last step, it glides there from wherever it
    is. It starts with five steps. */
class VectorEGLane
    : public StorableServerObject<ZubiProtocolMessage::VectorEGLane,
                                  RhythmicStepGeneratorLaneWithStepList<VectorEGStepList, ZubiProtocolMessage::VectorEGLane>, 0>
{
public:
    /** A lane for the record of `laneIndex`. */
    VectorEGLane (const char* name, std::int32_t laneIndex, bool loopOnly);

    /** "Vector EG Lane ". */
    const char* getDisplayNamePrefix() const override;
    /** The movement starts at the new step's point. */
    void updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** Moves along the line by the gate progress. */
    void tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** Glides towards `step` when it is the last step, else jumps there. */
    void setStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, std::int32_t step) override;
    /** The first outputs of a note about to start: its start step's point. */
    void startVoiceOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);

    /** Writes the four outputs of a point (x, y), with the channel's position controllers added. */
    static void writeOutputs (float x, float y, const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);

    /** Writes the steps and the lane's settings. */
    void writeToMessage (ZubiProtocolMessage::VectorEGLane& message) override;
    /** Reads the steps and the lane's settings. */
    void readFromMessage (const ZubiProtocolMessage::VectorEGLane& message) override;
    /** Writes itself into the slot's `vector_eg` case. */
    void writeToLaneMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;
    /** Reads the slot's `vector_eg` case (its default for another case). */
    void readFromLaneMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;

private:
    void currentPoint (const SoundingVoiceVector* voices, std::int32_t lane, const RhythmicStepGeneratorSubRateParams& params, float& x,
                       float& y);
};
} // namespace Corvane
