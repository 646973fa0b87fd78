/*
 * Fills the gate lane's row with one value bar per step, each bound to that step's entry in the
 * lane's step list, and rebinds the same bars when the lane model changes.
 */
#include "product/Panels/WaveSequenceGateStepListComponent.h"

#include "common/Parameter/Sequencer/StepListParameterModel.h"

namespace Corvane::Sonavex
{
namespace
{
// Matches the position of the gate panels in WaveSequenceComponent's arrays.
constexpr int gateLane = 4;
// Used both at construction and in setLaneModel, so a bar keeps showing the same column after a
// rebind.
constexpr int stepValueColumn = 1;
} // namespace

WaveSequenceGateStepListComponent::WaveSequenceGateStepListComponent (Common::ModulationManagerComponent* manager,
                                                                      Common::SequencerStepListsComponent& owner, LaneParameterModel& model)
    : SequencerStepListComponentBase (manager, owner, model, gateLane)
{
    std::vector<std::unique_ptr<Common::SequencerStepComponentBase>> cells;
    for (int i = 0; i < maxSteps; ++i)
        cells.push_back (std::make_unique<GateStepComponent> (*this, manager, &model.getStepListModel().getStepConnection (stepValueColumn, i),
                                                              gateLane, i));
    addSteps (std::move (cells));
}

WaveSequenceGateStepListComponent::~WaveSequenceGateStepListComponent() = default;

void WaveSequenceGateStepListComponent::setLaneModel (LaneParameterModel& model)
{
    SequencerStepListComponentBase::setLaneModel (model);
    // The step components are kept and only their connections change, which relies on the
    // constructor having added maxSteps of them.
    for (int i = 0; i < maxSteps; ++i)
        steps[(size_t) i]->setConnection (&model.getStepListModel().getStepConnection (stepValueColumn, i));
}
} // namespace Corvane::Sonavex
