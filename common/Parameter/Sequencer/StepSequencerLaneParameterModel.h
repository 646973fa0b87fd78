#pragma once

#include "common/Parameter/Sequencer/LaneParameterModel.h"
#include "common/Parameter/Sequencer/StepSequencerStepListParameterModel.h"
#include "common/Parameter/Sequencer/StepSequencerStepParameterModel.h"

namespace Corvane::Common::SequencerModels
{
/** A value lane whose steps each send one value out as a control signal. */
class StepSequencerLaneParameterModel : public LaneParameterModel
{
public:
    /** The lane "Step Seq Lane" below the sequencer parent; the identifier goes to the step-list
        editor, the additional type names the stored lanes it offers. */
    StepSequencerLaneParameterModel (ParameterModelSection* parent, int identifier, const juce::String& additionalType);

    /** The additional type given to the constructor. */
    juce::StringArray getSelectionFilters() override;
    /** "Seq Lane". */
    juce::String getDisplayTypeName() override;
    /** The subsections' host parameters and "Use Shape"; no sequence-control parameters. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;
    /** The step list. */
    StepListParameterModel& getStepListModel() override { return stepList; }
    /** The step model. */
    StepSequencerStepParameterModel& getStepModel() noexcept { return step; }
    /** The identifier given to the constructor, for the step-list editor. */
    int getIdentifier() const noexcept { return identifier; }

private:
    ParameterConnection useShape { false, true };
    StepSequencerStepListParameterModel stepList { this };
    StepSequencerStepParameterModel step { this };
    int identifier;
    juce::String additionalType;
};
} // namespace Corvane::Common::SequencerModels
