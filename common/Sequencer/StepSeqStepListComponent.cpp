/*
 * Builds a step-sequencer lane's row, with one value cell for each of the maxSteps positions,
 * bound to the value column of the lane's step list. A change of lane model keeps the cells and
 * only points them at the new lane's parameters.
 */
#include "common/Sequencer/StepSeqStepListComponent.h"

#include "common/Parameter/Sequencer/StepListParameterModel.h"
#include "common/Parameter/Sequencer/StepSequencerLaneParameterModel.h"
#include "common/Sequencer/SelectLaneButton.h"
#include "common/Sequencer/StepSeqStepComponent.h"

namespace Corvane::Common
{
namespace
{
constexpr int valueColumn = 1;
}

StepSeqStepListComponent::StepSeqStepListComponent (juce::DragAndDropContainer* dragContainer, ModulationManagerComponent* manager,
                                                    SequencerStepListsComponent& owner, LaneParameterModel& model)
    : SequencerStepListComponentBase (manager, owner, model, 5)
{
    std::vector<std::unique_ptr<SequencerStepComponentBase>> cells;
    for (int i = 0; i < maxSteps; ++i)
        cells.push_back (std::make_unique<StepSeqStepComponent> (*this, manager, &model.getStepListModel().getStepConnection (valueColumn, i), 5, i));
    addSteps (std::move (cells));

    // The lane button becomes a modulation source only if there is a container to drag in, a
    // button, and a model that really is a step-sequencer lane.
    if (dragContainer != nullptr && getLaneButton() != nullptr)
        if (auto* lane = dynamic_cast<SequencerModels::StepSequencerLaneParameterModel*> (&model))
            getLaneButton()->setModulationSource (dragContainer, lane->getIdentifier());
}

void StepSeqStepListComponent::setLaneModel (LaneParameterModel& model)
{
    // The base switches to the new model first; the cells are then rebound one by one.
    SequencerStepListComponentBase::setLaneModel (model);
    for (int i = 0; i < maxSteps; ++i)
        steps[(size_t) i]->setConnection (&model.getStepListModel().getStepConnection (valueColumn, i));
}
} // namespace Corvane::Common
