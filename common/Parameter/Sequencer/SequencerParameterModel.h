#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/Sequencer/LaneParameterModel.h"
#include "common/Parameter/Sequencer/PitchLaneParameterModel.h"
#include "common/Parameter/Sequencer/ShapeLaneParameterModel.h"
#include "common/Parameter/Sequencer/StepListParameterModel.h"
#include "common/Parameter/Sequencer/StepParameterModel.h"
#include "common/Parameter/Sequencer/StepSequencerLaneParameterModel.h"
#include "common/Parameter/Sequencer/TimingLaneParameterModel.h"

namespace Corvane::Common
{
/** One lane sequencer of the instrument (a layer's wave sequence): its name, its two switches, its
    master duration and its timing lane. Products add the value lanes and the master control as
    further subsections. */
class SequencerParameterModel : public ParameterModelSection
{
public:
    using LaneParameterModel = SequencerModels::LaneParameterModel;
    using StepListParameterModel = SequencerModels::StepListParameterModel;
    using StepParameterModel = SequencerModels::StepParameterModel;
    using TimingLaneParameterModel = SequencerModels::TimingLaneParameterModel;
    using TimingStepListParameterModel = SequencerModels::TimingStepListParameterModel;
    using TimingStepParameterModel = SequencerModels::TimingStepParameterModel;
    using StepSequencerLaneParameterModel = SequencerModels::StepSequencerLaneParameterModel;
    using StepSequencerStepListParameterModel = SequencerModels::StepSequencerStepListParameterModel;
    using StepSequencerStepParameterModel = SequencerModels::StepSequencerStepParameterModel;
    using ShapeLaneParameterModel = SequencerModels::ShapeLaneParameterModel;
    using ShapeStepListParameterModel = SequencerModels::ShapeStepListParameterModel;
    using ShapeStepParameterModel = SequencerModels::ShapeStepParameterModel;
    using PitchLaneParameterModel = SequencerModels::PitchLaneParameterModel;
    using PitchStepListParameterModel = SequencerModels::PitchStepListParameterModel;
    using PitchStepParameterModel = SequencerModels::PitchStepParameterModel;

    /** The section "Wave Seq" below parent, with its timing lane at "Timing Lane". */
    explicit SequencerParameterModel (ParameterModelSection* parent);
    ~SequencerParameterModel() override;

    /** The sequence's "Name": the selector label shows and renames the sequence through it. */
    ParameterConnection* getSelectionConnection() override;
    /** The subsections' host parameters, then the switches and the master duration. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The timing lane. */
    TimingLaneParameterModel& getTimingLaneModel() noexcept { return timingLane; }
    /** The lane of an editor lane index (0 Timing, then the product's value lanes); null when none. */
    virtual LaneParameterModel* getLaneModel (int laneIndex) { return laneIndex == 0 ? &timingLane : nullptr; }

private:
    TimingLaneParameterModel timingLane { this };
    ConnectionTable table;
};
} // namespace Corvane::Common
