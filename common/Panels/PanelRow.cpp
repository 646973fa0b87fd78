/*
 * Owns the dividers between four panels and places both from left to right, handing each piece at
 * most the width still left.
 */
#include "common/Panels/PanelRow.h"

namespace Corvane::Common
{
PanelRow::PanelRow (juce::Component& page)
{
    for (auto& divider : dividers)
    {
        divider.setColour (DividerComponent::lineColourId, juce::Colour (0xff1c1c1c));
        page.addAndMakeVisible (divider);
    }
}

void PanelRow::layOut (int width, int height, const std::array<juce::Component*, 4>& panels)
{
    // A width of 410 gives c = 400 and d = 98: four panels and three dividers take 398 px, and 2
    // px stay free at the right.
    const int c = juce::jmax (0, width - 10);
    const int d = juce::jmax (0, c / 4 - 2);
    int x = 5;
    int rest = c;

    for (size_t i = 0; i < panels.size(); ++i)
    {
        if (i > 0)
        {
            const int w = juce::jmin (2, rest);
            dividers[i - 1].setBounds (x, 10, w, juce::jmax (0, height - 20));
            x += w;
            rest -= w;
        }

        const int w = juce::jmin (rest, d);
        panels[i]->setBounds (x, 5, w, juce::jmax (0, height - 10));
        x += w;
        rest -= w;
    }
}
} // namespace Corvane::Common
