/*
 * Builds one bar per possible step and binds each to its entry in a single column of the step list
 * model.
 */
#include "common/Sequencer/PitchStepListComponent.h"

#include "common/Parameter/Sequencer/StepListParameterModel.h"
#include "common/Sequencer/PitchStepComponent.h"

namespace Corvane::Common
{
namespace
{
// The column of the step list whose connections the bars show; the constructor and setLaneModel()
// must use the same one.
constexpr int transposeColumn = 1;
}

PitchStepListComponent::PitchStepListComponent (ModulationManagerComponent* manager, SequencerStepListsComponent& owner, LaneParameterModel& model)
    : SequencerStepListComponentBase (manager, owner, model, 2)
{
    std::vector<std::unique_ptr<SequencerStepComponentBase>> cells;
    for (int i = 0; i < maxSteps; ++i)
        cells.push_back (std::make_unique<PitchStepComponent> (*this, manager, &model.getStepListModel().getStepConnection (transposeColumn, i), 2, i));
    addSteps (std::move (cells));
}

void PitchStepListComponent::setLaneModel (LaneParameterModel& model)
{
    // After the base has switched models, each bar needs its connection replaced, or it would keep
    // pointing into the previous model.
    SequencerStepListComponentBase::setLaneModel (model);
    for (int i = 0; i < maxSteps; ++i)
        steps[(size_t) i]->setConnection (&model.getStepListModel().getStepConnection (transposeColumn, i));
}
} // namespace Corvane::Common
