#pragma once

#include "common/Sequencer/SequencerStepListComponentBase.h"

namespace Corvane::Common
{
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
