/*
 * Paints a one-pixel-thick plus sign centred in the bounds the row gives it, taking its idle
 * colour from the step-lists container.
 */
#include "common/Sequencer/SequencerOutlineAddStepButton.h"

#include "common/Sequencer/SequencerStepListsComponent.h"

namespace Corvane::Common
{
SequencerOutlineAddStepButton::SequencerOutlineAddStepButton (SequencerStepListsComponent& owner)
    : juce::Button ("add step"), container (owner)
{
    setWantsKeyboardFocus (false);
}

void SequencerOutlineAddStepButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    g.setColour (highlighted || down ? juce::Colour (0xff008000) : container.getValueTextColour (false, false, 0));
    // A 30 by 20 button crosses its bars at (15, 10), spanning x 10..20 and y 5..15.
    const int w = getWidth() / 2;
    const int h = getHeight() / 2;
    g.fillRect (w - 5, h, 11, 1);
    g.fillRect (w, h - 5, 1, 11);
}
} // namespace Corvane::Common
