#pragma once

#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Sequencing/PitchLane.h"
#include "Sequencing/RhythmicStepGeneratorLaneWithStepList.h"
#include "Sequencing/SequenceControlledStepGroup.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
/** The fixed-modulation Pitch lane: as the Pitch lane, and during each step it moves towards the
    next step's pitch along the curve of "Step Smoothing"; it writes 0 during rest steps. */
class FixedModPitchLane
    : public StorableServerObject<ZubiProtocolMessage::FixedModPitchLane,
                                  RhythmicStepGeneratorLaneWithStepList<PitchStepList, ZubiProtocolMessage::FixedModPitchLane>, 0>
{
public:
    /** A lane for the record of `laneIndex`. */
    FixedModPitchLane (const char* name, std::int32_t laneIndex, bool loopOnly);

    /** "Fixed Mod Pitch Lane ". */
    const char* getDisplayNamePrefix() const override;
    /** Sets the transition's start and target and writes the new step's pitch. */
    void updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** As `updateStepOutput`. */
    void continueSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;
    /** Moves along the transition by the gate progress. */
    void tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params) override;

    /** Writes the steps and the lane's settings. */
    void writeToMessage (ZubiProtocolMessage::FixedModPitchLane& message) override;
    /** Reads the steps and the lane's settings. */
    void readFromMessage (const ZubiProtocolMessage::FixedModPitchLane& message) override;
    /** Writes itself into the slot's `fixed_mod_pitch` case. */
    void writeToLaneMessage (ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;
    /** Reads the slot's `fixed_mod_pitch` case (its default for another case). */
    void readFromLaneMessage (const ZubiProtocolMessage::RhythmicStepGeneratorLane& message) override;

    /** "Use Shape". */
    BoolParameter& getUseShape() noexcept { return useShape; }
    /** "Step Smoothing". */
    IntParameter& getStepSmoothing() noexcept { return stepSmoothing; }
    /** "Use Scale". */
    BoolParameter& getUseScale() noexcept { return useScale; }
    /** "Base Key". */
    IntParameter& getBaseKey() noexcept { return baseKey; }
    /** "Scale Type". */
    IntParameter& getScaleType() noexcept { return scaleType; }

private:
    void output (PitchStep& step, float offset, const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params);

    BoolParameter useShape;
    IntParameter stepSmoothing;
    BoolParameter useScale;
    IntParameter baseKey;
    IntParameter scaleType;
};
} // namespace Corvane
