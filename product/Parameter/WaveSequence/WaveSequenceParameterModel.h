#pragma once

#include "common/Parameter/Sequencer/SequencerParameterModel.h"
#include "product/Parameter/WaveSequence/GateLaneParameterModel.h"
#include "product/Parameter/WaveSequence/MasterControlParameterModel.h"
#include "product/Parameter/WaveSequence/SampleLaneParameterModel.h"

namespace Corvane::Sonavex
{
/** A layer oscillator's wave sequence: the lane sequencer with the instrument's five value lanes
    (sample, pitch, shape, gate, step sequencer) and its master lane. Sequence, lanes and master
    lane are each stored sounds of their own. */
class WaveSequenceParameterModel : public Common::SequencerParameterModel
{
public:
    using SampleLaneParameterModel = WaveSequenceModels::SampleLaneParameterModel;
    using SampleStepListParameterModel = WaveSequenceModels::SampleStepListParameterModel;
    using SampleStepParameterModel = WaveSequenceModels::SampleStepParameterModel;
    using GateLaneParameterModel = WaveSequenceModels::GateLaneParameterModel;
    using GateStepListParameterModel = WaveSequenceModels::GateStepListParameterModel;
    using GateStepParameterModel = WaveSequenceModels::GateStepParameterModel;
    using MasterControlParameterModel = WaveSequenceModels::MasterControlParameterModel;

    /** The wave sequence below the oscillator parent, with its lanes at "Value Lanes|0" to "|4"
        and its master control. */
    explicit WaveSequenceParameterModel (ParameterModelSection* parent);
    ~WaveSequenceParameterModel() override;

    /** Stored wave sequences (9). */
    int getDatabaseDataType() override;
    /** "Wave Sequence". */
    juce::String getDisplayTypeName() override;
    /** True. */
    bool supportsSaving() override;
    /** The parent's name, then the lanes' words shortened ("Gate Ln ", ...). */
    juce::String getHostParameterName (const juce::String& text) override;

    /** The sample lane. */
    SampleLaneParameterModel& getSampleLaneModel() noexcept { return sampleLane; }
    /** The pitch lane. */
    PitchLaneParameterModel& getPitchLaneModel() noexcept { return pitchLane; }
    /** The shape lane. */
    ShapeLaneParameterModel& getShapeLaneModel() noexcept { return shapeLane; }
    /** The gate lane. */
    GateLaneParameterModel& getGateLaneModel() noexcept { return gateLane; }
    /** The step-sequencer lane. */
    StepSequencerLaneParameterModel& getStepSequencerLaneModel() noexcept { return stepSequencerLane; }
    /** The master control. */
    MasterControlParameterModel& getMasterControlModel() noexcept { return masterControl; }
    /** 0 Timing, 1 Sample, 2 Pitch, 3 Shape, 4 Gate, 5 Step Seq; null otherwise. */
    LaneParameterModel* getLaneModel (int laneIndex) override;

private:
    SampleLaneParameterModel sampleLane { this };
    PitchLaneParameterModel pitchLane { this, "Pitch Lane" };
    ShapeLaneParameterModel shapeLane { this };
    GateLaneParameterModel gateLane { this };
    StepSequencerLaneParameterModel stepSequencerLane { this, 835, "Step Seq Lane" };
    MasterControlParameterModel masterControl { this };
};
} // namespace Corvane::Sonavex
