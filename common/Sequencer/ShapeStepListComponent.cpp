/*
 * Fills the shape lane's row with one cell per possible step, each bound to a shape and a start
 * phase from the lane's step list. When the row is given another lane model, the same cells stay
 * and only their connections are exchanged.
 */
#include "common/Sequencer/ShapeStepListComponent.h"

#include "common/Parameter/Sequencer/StepListParameterModel.h"
#include "common/Sequencer/ShapeStepComponent.h"

namespace Corvane::Common
{
namespace
{
// Column numbers for getStepConnection; the constructor and setLaneModel must use the same pair.
constexpr int shapeColumn = 1;
constexpr int startPhaseColumn = 4;
} // namespace

ShapeStepListComponent::ShapeStepListComponent (ModulationManagerComponent* manager, SequencerStepListsComponent& owner, LaneParameterModel& model)
    : SequencerStepListComponentBase (manager, owner, model, 3)
{
    auto& list = model.getStepListModel();
    std::vector<std::unique_ptr<SequencerStepComponentBase>> cells;
    for (int i = 0; i < maxSteps; ++i)
        cells.push_back (std::make_unique<ShapeStepComponent> (*this, manager, &list.getStepConnection (shapeColumn, i),
                                                               &list.getStepConnection (startPhaseColumn, i), i));
    addSteps (std::move (cells));
}

void ShapeStepListComponent::setLaneModel (LaneParameterModel& model)
{
    SequencerStepListComponentBase::setLaneModel (model);
    auto& list = model.getStepListModel();
    for (int i = 0; i < maxSteps; ++i)
    {
        // The cast relies on the constructor, which adds ShapeStepComponent cells only, maxSteps
        // of them.
        auto& cell = static_cast<ShapeStepComponent&> (*steps[(size_t) i]);
        // Both connections must change together, or a cell would draw one lane's shape at another
        // lane's phase.
        cell.setStartPhaseConnection (&list.getStepConnection (startPhaseColumn, i));
        cell.setConnection (&list.getStepConnection (shapeColumn, i));
    }
}
} // namespace Corvane::Common
