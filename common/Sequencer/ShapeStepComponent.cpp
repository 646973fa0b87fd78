/*
 * Draws a step's shape curve in a slider that takes the place of a plain value bar. The slider
 * reads the shape from its own connection and asks the cell for the phase, the lane and the
 * playing state on each paint. The cell listens to the phase connection and repaints the slider,
 * so the curve follows the phase too.
 */
#include "common/Sequencer/ShapeStepComponent.h"

#include "common/Sequencer/SequencerStepListsComponent.h"
#include "common/Sequencer/ShapeCurve.h"

namespace Corvane::Common
{
ShapeStepComponent::ShapeStepSlider::ShapeStepSlider (ModulationManagerComponent* manager, ParameterConnection* c,
                                                      ShapeStepComponent& owner)
    : StepSlider (manager, c, owner), shapeCell (owner)
{
}

void ShapeStepComponent::ShapeStepSlider::paint (juce::Graphics& g)
{
    if (connection == nullptr || connection->getObject() == nullptr)
        return;

    auto& container = shapeCell.getContainer();
    auto* phaseConnection = shapeCell.getStartPhaseConnection();
    // The normalised 0..1 value is centred on zero: 0.5 gives phase 0, and 0.25 gives -0.25, which
    // starts the curve at three quarters of its cycle.
    const float phase = phaseConnection != nullptr ? phaseConnection->getNormalisedValue() - 0.5f : 0.0f;
    const auto area = juce::Rectangle<float> (2.0f, 2.0f, (float)juce::jmax (getWidth() - 4, 0),
                                              (float)juce::jmax (getHeight() - 4, 0));
    drawShapeCurve (
        g, area, connection->getIndex(), phase,
        container.getValueTextColour (shapeCell.isPlaying(), shapeCell.isInLoopRange(), shapeCell.getLaneIndex()),
        lineThickness);
}

ShapeStepComponent::ShapeStepComponent (SequencerStepListComponentBase& row, ModulationManagerComponent* manager,
                                        ParameterConnection* shape, ParameterConnection* phase, int step)
    : ValueSliderStepComponent (row, manager, shape, 3, step)
{
    setSlider (std::make_unique<ShapeStepSlider> (manager, shape, *this));
    setStartPhaseConnection (phase);
}

ShapeStepComponent::~ShapeStepComponent()
{
    // Unregisters the cell, so the connection keeps no pointer to it after destruction.
    setStartPhaseConnection (nullptr);
}

void ShapeStepComponent::setStartPhaseConnection (ParameterConnection* c)
{
    // The old connection is left before the new one is joined, so the cell follows one phase at a
    // time; null just detaches.
    if (startPhase != nullptr)
        startPhase->removeListener (this);

    startPhase = c;

    if (startPhase != nullptr)
        startPhase->addListener (this);

    repaint();
}

void ShapeStepComponent::connectionValueChanged (ParameterConnection&)
{
    getSlider().repaint();
}

void ShapeStepComponent::connectionTargetChanged (ParameterConnection& changed)
{
    ValueSliderStepComponent::connectionTargetChanged (changed);
    getSlider().repaint();
}
} // namespace Corvane::Common
