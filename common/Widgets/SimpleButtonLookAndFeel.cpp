/*
 * Draws a text button in two separate steps, background and text, each reading the button's state
 * afresh. The colours are stored in this look-and-feel and found through the button's findColour,
 * so an owner can recolour its button by calling setColour here and repainting. Edges connected to
 * a neighbour change both the corner shapes and the text indents.
 */
#include "common/Widgets/SimpleButtonLookAndFeel.h"

namespace Corvane::Common
{
SimpleButtonLookAndFeel::SimpleButtonLookAndFeel (juce::Colour buttonColour, juce::Colour buttonOnColour,
                                                  juce::Colour textColour, juce::Colour outlineColour,
                                                  juce::Justification textJustification)
    : justification (textJustification)
{
    setColour (juce::TextButton::buttonColourId, buttonColour);
    setColour (juce::TextButton::buttonOnColourId, buttonOnColour);
    setColour (juce::TextButton::textColourOffId, textColour);
    setColour (juce::TextButton::textColourOnId, textColour);
    // TextButton has no outline id of its own, so the ComboBox id carries the colour;
    // drawButtonBackground looks up the same id.
    setColour (juce::ComboBox::outlineColourId, outlineColour);
}

void SimpleButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                                    bool isHighlighted, bool)
{
    // The half-pixel inset keeps the 1-pixel stroke sharp and inside the bounds: a width of 80
    // spans 0.5 to 79.5.
    const juce::Rectangle<float> area (0.5f, 0.5f, (float) juce::jmax (0, button.getWidth() - 1),
                                       (float) juce::jmax (0, button.getHeight() - 1));
    // Disabled is tested first, so a disabled button does not change under the mouse.
    const auto fill = ! button.isEnabled() ? juce::Colour (0xff626262) : isHighlighted ? scaled (colour, 0.9259259f) : colour;
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    juce::Path shape;
    // A corner is rounded only when neither edge meeting there is connected: a neighbour on the
    // left squares both left corners.
    shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), 2.0f, 2.0f, ! (left || top),
                               ! (right || top), ! (left || bottom), ! (right || bottom));
    g.setColour (fill);
    g.fillPath (shape);
    g.setColour (button.findColour (juce::ComboBox::outlineColourId));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

void SimpleButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // At factor 0.6 a height of 20 gives 12, while a height of 40 would give 24 and is capped at
    // 16.
    const juce::Font font (juce::jmin ((float) button.getHeight() * fontHeightFactor, 16.0f));
    auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);

    // The uint8 cast selects the withAlpha overload that takes 0 to 255, not the float one that
    // takes 0 to 1.
    if (! button.isEnabled())
        colour = colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.5f)));

    g.setFont (font);
    g.setColour (colour);

    const int f = juce::roundToInt (font.getHeight() * 0.6f);
    // For left-justified text 12 high on an unconnected button, f is 7 and the left indent is min
    // (3, 7) + 2 = 5.
    const int left = juce::jmin (button.isConnectedOnLeft() ? 2 : 3, f) + (justification.testFlags (juce::Justification::left) ? 2 : 0);
    const int right = juce::jmin (button.isConnectedOnRight() ? 2 : 3, f);
    const int yIndent = juce::jmin (4, juce::roundToInt ((float) button.getHeight() * 0.3f));
    const int textWidth = button.getWidth() - right - (justification.testFlags (juce::Justification::right) ? 2 : 0) - left;

    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), left, yIndent, textWidth, button.getHeight() - 2 * yIndent, justification, 2);
}
} // namespace Corvane::Common
