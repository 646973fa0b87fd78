#pragma once

#include "common/Parameter/Sequencer/LaneParameterModel.h"
#include "common/Parameter/Sequencer/ShapeStepListParameterModel.h"
#include "common/Parameter/Sequencer/ShapeStepParameterModel.h"

namespace Corvane::Common::SequencerModels
{
/** A value lane whose steps each play a shape curve with an offset, a level and a start phase.
    It also edits whether the sequencer's sixth value lane follows the shape ("Controls Volume"). */
class ShapeLaneParameterModel : public LaneParameterModel
{
public:
    /** The lane "Shape Lane" below the sequencer parent. */
    explicit ShapeLaneParameterModel (ParameterModelSection* parent);

    /** "Shape Lane". */
    juce::StringArray getSelectionFilters() override;
    /** "Shape Lane". */
    juce::String getDisplayTypeName() override;
    /** The lane's host parameters, then "Controls Volume". */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;
    /** The step list. */
    StepListParameterModel& getStepListModel() override { return stepList; }
    /** The step model. */
    ShapeStepParameterModel& getStepModel() noexcept { return step; }

private:
    ShapeStepListParameterModel stepList { this };
    ShapeStepParameterModel step { this };
    ParameterConnection controlsVolume { false, true };
    bool volumeSwitch = true;
};
} // namespace Corvane::Common::SequencerModels
