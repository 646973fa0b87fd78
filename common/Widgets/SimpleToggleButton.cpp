/*
 * Draws a check box as two nested filled shapes, the outer one for the frame and the inner one for
 * the state. The look-and-feel's public fields are read at each draw, so a changed colour shows at
 * the next repaint.
 */
#include "common/Widgets/SimpleToggleButton.h"

namespace Corvane::Common
{
SimpleToggleButton::ToggleButtonLookAndFeel::ToggleButtonLookAndFeel (bool round, juce::Colour on, juce::Colour frame)
    : isRound (round), onColour (on), frameColour (frame)
{
}

void SimpleToggleButton::ToggleButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // A larger button keeps a 14-pixel box at its left edge, centred vertically: a height of 20
    // gives y = 3.
    const int w = juce::jmin (button.getWidth(), 14), h = juce::jmin (button.getHeight(), 14);
    const int y = (button.getHeight() - h) / 2;
    const auto fill = [&] (juce::Rectangle<float> area)
    {
        if (isRound)
            g.fillEllipse (area);
        else
            g.fillRect (area);
    };

    g.setColour (frameColour);
    fill (juce::Rectangle<int> (0, y, w, h).toFloat());
    g.setColour (button.getToggleState() ? onColour : juce::Colour (0xff1f1f1f));
    // A full box leaves a 10 x 10 mark; below 4 pixels the size stops at 0.
    fill (juce::Rectangle<int> (2, y + 2, juce::jmax (0, w - 4), juce::jmax (0, h - 4)).toFloat());
}

SimpleToggleButton::SimpleToggleButton (bool isRound, juce::Colour onColour, juce::Colour frameColour)
    : lookAndFeel (std::make_unique<ToggleButtonLookAndFeel> (isRound, onColour, frameColour))
{
    setLookAndFeel (lookAndFeel.get());
    setSize (14, 14);
    setWantsKeyboardFocus (false);
}

SimpleToggleButton::~SimpleToggleButton()
{
    setLookAndFeel (nullptr);
}
} // namespace Corvane::Common
