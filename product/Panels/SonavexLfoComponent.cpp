/*
 * Rearranges the controls inherited from the common LFO panel into four stacked rows. A running y
 * moves down the panel, and each row asks for a height and gets what still fits inside a margin of
 * 5. At full size the rows end at y 236, so a panel at least 241 high cuts nothing off.
 */
#include "product/Panels/SonavexLfoComponent.h"

namespace Corvane::Sonavex
{
SonavexLfoComponent::SonavexLfoComponent (const juce::String& titleText, juce::DragAndDropContainer* dragContainer,
                                          Common::ModulationManagerComponent* manager, Common::LfoParameterModel& lfo,
                                          Common::ParameterConnection* intensityConnection)
    : LfoComponent (titleText, dragContainer, manager, lfo, intensityConnection)
{
    randomPhase.setTexts ("Random", "Random");
    randomPhase.getButtonLookAndFeel().setFontHeightFactor (0.6f);
}

void SonavexLfoComponent::resized()
{
    const int a = juce::jmax (0, getWidth() - 10);
    const int bottom = 5 + juce::jmax (0, getHeight() - 10);
    int y = 5;
    // Grants up to the wanted height without moving y, so the caller must add the result itself.
    // With bottom at 100 and y at 96, take (69) gives 4; past the bottom it gives 0.
    const auto take = [&] (int wanted) { return juce::jmin (wanted, juce::jmax (0, bottom - y)); };

    // Header: title, waveform, Tempo Sync.
    const int headerHeight = take (18);
    int x = 5, rest = a;
    // Places a header control at x and uses up the rest of the width. The controls, with the gap,
    // need 272 in total; in a narrower panel the last ones shrink first.
    const auto across = [&] (juce::Component& c, int wanted)
    {
        const int w = juce::jmin (wanted, rest);
        c.setBounds (x, y, w, headerHeight);
        x += w;
        rest -= w;
    };

    across (title, 80);
    across (waveform, 120);
    const int gap = juce::jmin (5, rest);
    x += gap;
    rest -= gap;
    across (tempoSync, 67);
    y += headerHeight;
    y += take (2);

    // The graphic; Freq and, in its place, Note over x.
    const int g = take (69);
    const int graphicWidth = juce::jmin (a, 195);
    graphic.setBounds (5, y, graphicWidth, g);
    // In a wide panel this is 5 + 195 + 5 = 205, just right of the graphic.
    x = 5 + graphicWidth + juce::jmin (5, a - graphicWidth);
    frequency.setBounds (x, y, juce::jmin (67, juce::jmax (0, a + 5 - x)), g);
    // Note length and multiplier share the area of the frequency knob: 43 for the first, then 16
    // for the second, starting 45 below the top.
    const int noteHeight = juce::jmin (g, 43);
    noteLength.setBounds (x, y, 67, noteHeight);
    noteMultiplier.setBounds (x + 5, y + noteHeight + 2, 57, juce::jmin (juce::jmax (0, g - noteHeight - 4), 16));
    y += g;
    y += take (2);

    // Places knobs from startX at the current y, each up to 67 wide and cut off at the right
    // margin.
    const auto row = [&] (std::initializer_list<juce::Component*> knobs, int height, int startX)
    {
        int kx = startX;

        for (auto* knob : knobs)
        {
            const int w = juce::jmin (67, juce::jmax (0, a + 5 - kx));
            knob->setBounds (kx, y, w, height);
            kx += w;
        }
    };

    const int knobHeight = take (69);
    row ({ &phase, &shape, &offset }, knobHeight, 5);
    y += knobHeight;
    y += take (2);

    // Bottom row: Random over Sync Notes, then Fade and Intensity.
    const int h = take (69);
    const int buttonWidth = juce::jmax (0, juce::jmin (a, 67) - 4);
    // Starting at 72, one knob width in from 5, puts these two under Shape and Offset and leaves
    // the first column to the buttons.
    row ({ &fade, &intensity }, h, 72);
    const int randomHeight = juce::jmin (juce::jmax (0, h - 4), 18);
    randomPhase.setBounds (7, y + 2, buttonWidth, randomHeight);
    y += 2 + randomHeight;
    y += take (10);
    syncNotes.setBounds (7, y, buttonWidth, take (18));

    // These controls still exist in the common panel, so empty bounds are what keeps them from
    // being drawn or clicked here.
    for (juce::Component* unused :
         std::initializer_list<juce::Component*> { &delay, &trigger, &horizontalDivider, &verticalDivider,
                                                   &curveModeCaption, &syncModeCaption, &shapeMode, &syncNotesMode })
        unused->setBounds ({});
}
} // namespace Corvane::Sonavex
