/*
 * Draws the lane's name as plain text and tells a click from a modulation drag.
 */
#include "common/Sequencer/SelectLaneButton.h"

namespace Corvane::Common
{
// Source -1 without a container means no dragging until setModulationSource() is called.
SelectLaneButton::SelectLaneButton() : DraggableModulationSourceComponent<juce::TextButton> (nullptr, -1, juce::String()) {}

void SelectLaneButton::setModulationSource (juce::DragAndDropContainer* container, int sourceId)
{
    dragContainer = container;
    modulationSourceId = sourceId;
}

void SelectLaneButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    g.setFont (juce::Font (13.0f));
    // The condition covers both states: the brighter grey is used when the button is on or
    // hovered.
    g.setColour (juce::Colour (getToggleState() || highlighted ? 0xffd9d9d9 : 0xffb3b3b3));
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centredLeft, 1, 1.0f);
}

// After a drag the base handler is skipped so that no click fires, which is why the pressed state
// has to be cleared by hand.
void SelectLaneButton::mouseUp (const juce::MouseEvent& event)
{
    // A drag that started a modulation is no click on the lane.
    if (! event.mouseWasDraggedSinceMouseDown())
        juce::TextButton::mouseUp (event);
    else
        setState (juce::Button::buttonNormal);
}
} // namespace Corvane::Common
