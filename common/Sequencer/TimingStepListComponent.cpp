/*
 * Keeps the timing lane's row of cells bound to the parameter column that its mode calls for. The
 * cells are built once; followMode() works out the mode and rebinds them, and it runs at
 * construction, on a change of lane model and whenever the "Mode" connection reports a change. The
 * cells read the resulting flag through isTempoMode() and draw their symbols with the row's one
 * note slider.
 */
#include "common/Sequencer/TimingStepListComponent.h"

#include "common/Parameter/Sequencer/StepListParameterModel.h"
#include "common/Sequencer/TimingStepComponent.h"

namespace Corvane::Common
{
namespace
{
constexpr int timeColumn = 1;
constexpr int noteColumn = 2;
} // namespace

TimingStepListComponent::TimingStepListComponent (ModulationManagerComponent* manager, SequencerStepListsComponent& owner, LaneParameterModel& model)
    : SequencerStepListComponentBase (manager, owner, model, 0)
{
    std::vector<std::unique_ptr<SequencerStepComponentBase>> cells;
    // The note column is only a starting point; followMode() below picks the final one, and it
    // needs the cells to be in steps already.
    for (int i = 0; i < maxSteps; ++i)
        cells.push_back (std::make_unique<TimingStepComponent> (*this, manager, &model.getStepListModel().getStepConnection (noteColumn, i), i));
    addSteps (std::move (cells));

    // Bound to step 0 only to have a valid connection; the cells pass the index to draw.
    noteSlider = std::make_unique<NoteSlider> (nullptr, &model.getStepListModel().getStepConnection (noteColumn, 0));
    modeConnection = model.getConnection ("Mode");
    if (modeConnection != nullptr)
        modeConnection->addListener (this);
    followMode();
}

TimingStepListComponent::~TimingStepListComponent()
{
    if (modeConnection != nullptr)
        modeConnection->removeListener (this);
    noteSlider.reset();
}

void TimingStepListComponent::setLaneModel (LaneParameterModel& model)
{
    // The old connection must be released before modeConnection is overwritten, or the row would
    // go on listening to the former lane.
    if (modeConnection != nullptr)
        modeConnection->removeListener (this);

    // This must come before followMode(), which fetches the step list through getLaneModel().
    SequencerStepListComponentBase::setLaneModel (model);
    noteSlider->setConnection (&model.getStepListModel().getStepConnection (noteColumn, 0));
    modeConnection = model.getConnection ("Mode");
    followMode();

    if (modeConnection != nullptr)
        modeConnection->addListener (this);
}

void TimingStepListComponent::followMode()
{
    // A missing connection or one without an object counts as tempo mode. Index 0 binds cell i to
    // column 1, any other index to column 2.
    tempoMode = modeConnection == nullptr || modeConnection->getObject() == nullptr || modeConnection->getIndex() != 0;
    auto& list = getLaneModel().getStepListModel();

    for (int i = 0; i < maxSteps; ++i)
        steps[(size_t) i]->setConnection (&list.getStepConnection (tempoMode ? noteColumn : timeColumn, i));
}

void TimingStepListComponent::connectionValueChanged (ParameterConnection& changed)
{
    if (&changed == modeConnection)
        followMode();

    // The base is told of every change, the mode's included, after the cells have been rebound.
    SequencerStepListComponentBase::connectionValueChanged (changed);
}

void TimingStepListComponent::connectionTargetChanged (ParameterConnection& changed)
{
    if (&changed == modeConnection)
        followMode();

    SequencerStepListComponentBase::connectionTargetChanged (changed);
}
} // namespace Corvane::Common
