/*
 * Paints a flat divider line and, when given one colour, derives the disabled shade from it.
 */
#include "common/Widgets/DividerComponent.h"

namespace Corvane::Common
{
DividerComponent::DividerComponent (std::optional<juce::Colour> colour)
{
    if (! colour.has_value())
        return;

    // The cast drops the fraction: 200 gives 142 (from 142.86) and 255 gives 182.
    const auto fiveSevenths = [] (juce::uint8 channel) { return (juce::uint8) ((float) channel * 0.71428573f); };
    setColour (lineColourId, *colour);
    setColour (disabledLineColourId, juce::Colour (fiveSevenths (colour->getRed()), fiveSevenths (colour->getGreen()),
                                                   fiveSevenths (colour->getBlue()), colour->getAlpha()));
    // Both shades share this alpha, so the flag holds in either state.
    setOpaque (colour->getAlpha() == 255);
}

void DividerComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (isEnabled() ? lineColourId : disabledLineColourId));
}
} // namespace Corvane::Common
