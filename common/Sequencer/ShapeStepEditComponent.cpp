/*
 * Builds the shape step's panel and the selector that previews its curve. The selector is a slider
 * over the shape that also listens to the phase connection, which the phase knob shares, so
 * turning that knob redraws the preview. The layout puts the selector and the gate menu in a first
 * row and the four knobs in a second, shrinking both as the panel gets smaller.
 */
#include "common/Sequencer/ShapeStepEditComponent.h"

#include "common/Sequencer/ShapeCurve.h"

namespace Corvane::Common
{
SequencerComponent::ShapeStepEditComponent::ShapeSelector::ShapeSelector (ModulationManagerComponent* manager, ParameterConnection* shape,
                                                                          ParameterConnection* phase)
    : ValueSlider (manager, shape, juce::Slider::LinearVertical), phaseConnection (phase)
{
    // With snapping off, a press leaves the shape as it is; the value moves only relative to the
    // drag.
    setSliderSnapsToMousePosition (false);
    if (phaseConnection != nullptr)
        phaseConnection->addListener (this);
}

SequencerComponent::ShapeStepEditComponent::ShapeSelector::~ShapeSelector()
{
    // The connection is not owned and must outlive the selector, since it is used here once more.
    if (phaseConnection != nullptr)
        phaseConnection->removeListener (this);
}

void SequencerComponent::ShapeStepEditComponent::ShapeSelector::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1c1c));

    if (connection == nullptr)
        return;

    const juce::Colour colour (0xffb3b3b3);
    // The name takes up to 18 pixels at the top. At a height of 49 the curve then starts at 20 and
    // is 27 high, leaving 2 pixels below.
    const int t = juce::jmin (getHeight(), 18);
    g.setColour (colour);
    g.setFont (juce::Font (14.0f));
    g.drawText (connection->getText (false), juce::Rectangle<int> (0, 0, getWidth(), t), juce::Justification::centred, true);

    const float phase = phaseConnection != nullptr ? phaseConnection->getNormalisedValue() - 0.5f : 0.0f;
    const juce::Rectangle<float> area (2.0f, (float) (t + 2), (float) juce::jmax (0, getWidth() - 4), (float) juce::jmax (0, getHeight() - t - 4));
    drawShapeCurve (g, area, connection->getIndex(), phase, colour, 2.0f);
    // Painted last, so that it lies over the curve.
    paintModulationHighlight (g);
}

void SequencerComponent::ShapeStepEditComponent::ShapeSelector::connectionValueChanged (ParameterConnection& changed)
{
    // Two connections report here and are told apart by address: a phase change needs only a new
    // drawing, while others go on to the base class.
    if (&changed == phaseConnection)
        repaint();
    else
        ValueSlider::connectionValueChanged (changed);
}

void SequencerComponent::ShapeStepEditComponent::ShapeSelector::connectionTargetChanged (ParameterConnection& changed)
{
    if (&changed == phaseConnection)
        repaint();
    else
        ValueSlider::connectionTargetChanged (changed);
}

SequencerComponent::ShapeStepEditComponent::ShapeStepEditComponent (ModulationManagerComponent* manager, LaneParameterModel& lane,
                                                                    StepParameterModel& step)
    : StepEditComponentWithProbability (manager, lane, step)
{
    selector = std::make_unique<ShapeSelector> (manager, step.getConnection ("Shape"), step.getConnection ("Start Phase"));
    offset = std::make_unique<KnobWithLabel> (manager, step.getConnection ("Offset"), juce::String());
    level = std::make_unique<KnobWithLabel> (manager, step.getConnection ("Level"), juce::String());
    startPhase = std::make_unique<KnobWithLabel> (manager, step.getConnection ("Start Phase"), juce::String());
    scaleByGate = std::make_unique<WidgetWithLabel<PopupMenuLabel>> (manager, step.getConnection ("Scale by Gate"),
                                                                    WidgetWithLabel<PopupMenuLabel>::above, juce::String());

    // Only raw pointers go into the list; the members keep ownership.
    for (juce::Component* c : std::initializer_list<juce::Component*> { selector.get(), offset.get(), level.get(), startPhase.get(),
                                                                        scaleByGate.get() })
        addAndMakeVisible (c);
}

SequencerComponent::ShapeStepEditComponent::~ShapeStepEditComponent() = default;

void SequencerComponent::ShapeStepEditComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // Adds to the caller's array without clearing it, skipping knobs with no connection. The shape
    // and the gate menu are not offered.
    for (auto* knob : { offset.get(), level.get(), startPhase.get(), probability.get() })
        if (knob->getConnection() != nullptr)
            connections.add (knob->getConnection());
}

void SequencerComponent::ShapeStepEditComponent::resized()
{
    StepEditComponentWithProbability::resized();
    const int W = getWidth();
    const int H = getHeight();
    const int top = getControlsTop();
    // The row gets 49 pixels or whatever is left below the controls' top, never less than 0.
    const int firstRow = juce::jmax (0, juce::jmin (H - top, 49));
    const int sx = juce::jmin (W, 15);
    const int sw = juce::jmax (0, juce::jmin (W - 15, 130));
    selector->setBounds (sx, top, sw, firstRow);
    // 20 pixels are kept on each side: at a width of 300 the selector ends at 145 and the menu
    // runs from 165 to 280.
    scaleByGate->setBounds (sx + sw + 20, top, juce::jmax (0, W - 15 - sw - 40), juce::jmin (firstRow, 36));

    // The gap of 3 shrinks to 0 when the first row uses up the height, so y stays within the
    // panel.
    const int y = top + firstRow + juce::jmin (juce::jmax (0, H - top - firstRow), 3);
    const int r = juce::jmax (0, juce::jmin (H - y, 69));
    int x = 0;
    for (auto* knob : { offset.get(), level.get(), startPhase.get(), probability.get() })
    {
        // Knobs are cut off from the right: a width of 200 gives 67, 67, 66 and 0.
        const int w = juce::jmax (0, juce::jmin (W - x, 67));
        knob->setBounds (x, y, w, r);
        x += w;
    }
}
} // namespace Corvane::Common
