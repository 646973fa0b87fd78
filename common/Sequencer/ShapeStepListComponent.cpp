#include "common/Sequencer/ShapeStepListComponent.h"

#include "common/Parameter/Sequencer/StepListParameterModel.h"
#include "common/Sequencer/ShapeCurve.h"

namespace Corvane::Common
{
namespace
{
constexpr int shapeColumn = 1;
constexpr int startPhaseColumn = 4;
} // namespace

ShapeStepComponent::ShapeStepSlider::ShapeStepSlider (ModulationManagerComponent* manager, ParameterConnection* c, ShapeStepComponent& owner)
    : StepSlider (manager, c, owner), shapeCell (owner)
{
}

void ShapeStepComponent::ShapeStepSlider::paint (juce::Graphics& g)
{
    if (connection == nullptr || connection->getObject() == nullptr)
        return;

    auto& container = shapeCell.getContainer();
    auto* phaseConnection = shapeCell.getStartPhaseConnection();
    const float phase = phaseConnection != nullptr ? phaseConnection->getNormalisedValue() - 0.5f : 0.0f;
    const auto area = juce::Rectangle<float> (2.0f, 2.0f, (float) juce::jmax (getWidth() - 4, 0), (float) juce::jmax (getHeight() - 4, 0));
    drawShapeCurve (g, area, connection->getIndex(), phase,
                    container.getValueTextColour (shapeCell.isPlaying(), shapeCell.isInLoopRange(), shapeCell.getLaneIndex()), lineThickness);
}

ShapeStepComponent::ShapeStepComponent (SequencerStepListComponentBase& row, ModulationManagerComponent* manager, ParameterConnection* shape,
                                        ParameterConnection* phase, int step)
    : ValueSliderStepComponent (row, manager, shape, 3, step)
{
    setSlider (std::make_unique<ShapeStepSlider> (manager, shape, *this));
    setStartPhaseConnection (phase);
}

ShapeStepComponent::~ShapeStepComponent() { setStartPhaseConnection (nullptr); }

void ShapeStepComponent::setStartPhaseConnection (ParameterConnection* c)
{
    if (startPhase != nullptr)
        startPhase->removeListener (this);

    startPhase = c;

    if (startPhase != nullptr)
        startPhase->addListener (this);

    repaint();
}

void ShapeStepComponent::connectionValueChanged (ParameterConnection&) { getSlider().repaint(); }

void ShapeStepComponent::connectionTargetChanged (ParameterConnection& changed)
{
    ValueSliderStepComponent::connectionTargetChanged (changed);
    getSlider().repaint();
}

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
        auto& cell = static_cast<ShapeStepComponent&> (*steps[(size_t) i]);
        cell.setStartPhaseConnection (&list.getStepConnection (startPhaseColumn, i));
        cell.setConnection (&list.getStepConnection (shapeColumn, i));
    }
}
} // namespace Corvane::Common
