#pragma once

#include "common/Sequencer/SequencerStepListComponentBase.h"
#include "common/Sequencer/ValueSliderStepComponent.h"

namespace Corvane::Common
{
/** A step-sequencer cell: the step's "Step Value" as a value bar. */
class StepSeqStepComponent : public ValueSliderStepComponent
{
public:
    using ValueSliderStepComponent::ValueSliderStepComponent;
};

/** The step-sequencer lane's row; its lane button is the lane's modulation source. */
class StepSeqStepListComponent : public SequencerStepListComponentBase
{
public:
    /** The row of lane 5 for model in container; the lane button drags into dragContainer (may be null). */
    StepSeqStepListComponent (juce::DragAndDropContainer* dragContainer, ModulationManagerComponent* manager,
                              SequencerStepListsComponent& container, LaneParameterModel& model);

    void setLaneModel (LaneParameterModel& model) override;
    /** "StepSeqStep". */
    juce::String getStepTypeName() override { return "StepSeqStep"; }
};
} // namespace Corvane::Common
