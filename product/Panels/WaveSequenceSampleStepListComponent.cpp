/*
 * Builds one cell per step for the sample lane and binds each to that step's multisample
 * connection in the lane's step list. A change of lane model keeps the cells and exchanges their
 * connections.
 */
#include "product/Panels/WaveSequenceSampleStepListComponent.h"

#include "common/Parameter/Sequencer/StepListParameterModel.h"
#include "product/Panels/WaveSequenceSampleStepComponent.h"

namespace Corvane::Sonavex
{
namespace
{
constexpr int sampleLane = 1;
// Construction and setLaneModel share this column, so a rebound cell goes on showing the same kind
// of value.
constexpr int multisampleColumn = 1;
} // namespace

WaveSequenceSampleStepListComponent::WaveSequenceSampleStepListComponent (Common::ModulationManagerComponent* manager,
                                                                          Common::SequencerStepListsComponent& owner, LaneParameterModel& model)
    : SequencerStepListComponentBase (manager, owner, model, sampleLane)
{
    std::vector<std::unique_ptr<Common::SequencerStepComponentBase>> cells;
    for (int i = 0; i < maxSteps; ++i)
        cells.push_back (std::make_unique<SampleStepComponent> (*this, manager, &model.getStepListModel().getStepConnection (multisampleColumn, i),
                                                                sampleLane, i));
    addSteps (std::move (cells));
}

WaveSequenceSampleStepListComponent::~WaveSequenceSampleStepListComponent() = default;

void WaveSequenceSampleStepListComponent::setLaneModel (LaneParameterModel& model)
{
    // The base takes the new model first; the loop then points each existing cell at the new
    // lane's connection.
    SequencerStepListComponentBase::setLaneModel (model);
    for (int i = 0; i < maxSteps; ++i)
        steps[(size_t) i]->setConnection (&model.getStepListModel().getStepConnection (multisampleColumn, i));
}

WaveSequenceSampleStepListComponent::SampleStepComponent& WaveSequenceSampleStepListComponent::getSampleStep (int index) const
{
    // The cast holds because the constructor hands addSteps nothing but SampleStepComponent
    // objects.
    return static_cast<SampleStepComponent&> (getStep (index));
}
} // namespace Corvane::Sonavex
