/*
 * Exercises a tab strip by drawing single tab buttons into images and reading pixels back, by
 * asking the look and feel for its split of a tab's area, and by sending drag events while the
 * message loop runs. Each test builds its own strip, so a resized button or a changed current tab
 * does not carry over. Colours are compared exactly, which ties the tests to the look and feel's
 * palette.
 */
#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/TabComponent.h"

#include <gtest/gtest.h>

using Corvane::Common::TabComponent;

namespace
{
/** A strip of the layer tabs' look with three tabs, 300 x 60. */
struct Strip
{
    explicit Strip (bool dragHover = false)
    {
        tabs.setDragHover (dragHover);

        // The last argument of addTab hands the new content component to the strip, which deletes
        // it with its tab.
        for (auto* name : { "Layer A", "Layer B", "Mod List" })
            tabs.addTab (name, juce::Colour (0xff333333), new juce::Component(), true);

        // Three tabs of 108 pixels take 324, so 400 lets them keep their fixed width.
        tabs.setSize (400, 60);
    }

    // The index must be 0 to 2, because the returned pointer is dereferenced unchecked. A button
    // of another type makes the reference cast throw.
    TabComponent::TabButton& button (int index) { return dynamic_cast<TabComponent::TabButton&> (*tabs.getTabbedButtonBar().getTabButton (index)); }

    /** The button drawn alone, with or without the mouse over it. */
    juce::Image draw (int index, bool mouseOver = false)
    {
        auto& b = button (index);
        // The image starts cleared to transparent, so a pixel the look and feel leaves alone reads
        // 0x00000000; the gap check relies on that.
        juce::Image image (juce::Image::ARGB, b.getWidth(), b.getHeight(), true);
        juce::Graphics g (image);
        b.getLookAndFeel().drawTabButton (b, g, mouseOver, false);
        return image;
    }

    TabComponent tabs { 17, 108, 30, 5, 20, 33 };
};

// Spans the leftmost to the rightmost column with an exactly matching pixel, as a rectangle one
// pixel high, or an empty one when nothing matches. Antialiased edge pixels have blended colours
// and do not count, so for text the span may be slightly narrower than the glyphs.
juce::Rectangle<int> columnsHolding (const juce::Image& image, juce::Colour colour)
{
    int left = image.getWidth(), right = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == colour)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
            }

    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, 0, right - left + 1, 1);
}
} // namespace

TEST (TabComponent, FixedWidthsAndTheExtraComponentsPlace)
{
    Strip strip;
    EXPECT_EQ (strip.tabs.getTabBarDepth(), 30);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (strip.button (i).getWidth(), 108) << i;

    auto& lookAndFeel = strip.button (0).getLookAndFeel();
    juce::Component extra;

    // The extra component wants 20 pixels after an offset of 4, and the text gets the rest. Width
    // 100 leaves 100 - 24 = 76; width 10 leaves the extra only 6 and the text none; at width 3
    // even the offset is cut to 3.
    for (const auto& [area, expectedExtra, expectedText] :
         { std::tuple { juce::Rectangle<int> (0, 0, 100, 30), juce::Rectangle<int> (4, 0, 20, 30), juce::Rectangle<int> (24, 0, 76, 30) },
           std::tuple { juce::Rectangle<int> (0, 0, 10, 30), juce::Rectangle<int> (4, 0, 6, 30), juce::Rectangle<int> (10, 0, 0, 30) },
           std::tuple { juce::Rectangle<int> (0, 0, 3, 30), juce::Rectangle<int> (3, 0, 0, 30), juce::Rectangle<int> (3, 0, 0, 30) } })
    {
        // A copy, because the call trims the rectangle it is given down to the text's share.
        auto textArea = area;
        EXPECT_EQ (lookAndFeel.getTabButtonExtraComponentBounds (strip.button (0), textArea, extra), expectedExtra) << area.toString();
        EXPECT_EQ (textArea, expectedText) << area.toString();
    }
}

TEST (TabComponent, DrawsTheFrontTabBrighterAndLeavesTheGap)
{
    Strip strip;
    // The first tab added becomes the current one, so index 0 is the front tab and index 1 a back
    // tab.
    const auto front = strip.draw (0);
    const auto back = strip.draw (1);
    const auto hovered = strip.draw (1, true);
    CorvaneEditorTest::snapshot (strip.tabs, "TabStrip");

    EXPECT_EQ (front.getPixelAt (1, 1), juce::Colour (0xff333333));
    EXPECT_EQ (back.getPixelAt (1, 1), juce::Colour (0xff2a2a2a));
    // With 5 of the 108 columns left free, the fill covers 0 to 102; column 104 is in the gap and
    // 102 is the last filled one.
    EXPECT_EQ (front.getPixelAt (104, 1), juce::Colour (0x00000000)); // the right gap of 5
    EXPECT_EQ (front.getPixelAt (102, 1), juce::Colour (0xff333333));

    // Text starts after the extra component's place (20 + 4) and the 7-pixel inset.
    const auto frontText = columnsHolding (front, juce::Colour (0xffe3e3e3));
    EXPECT_FALSE (frontText.isEmpty());
    EXPECT_GE (frontText.getX(), 31);
    EXPECT_FALSE (columnsHolding (back, juce::Colour (0xff6c6c6c)).isEmpty());
    EXPECT_FALSE (columnsHolding (hovered, juce::Colour (0xffd9d9d9)).isEmpty());

    // "Mod List" ignores the extra component's place.
    const auto modListText = columnsHolding (strip.draw (2), juce::Colour (0xff6c6c6c));
    // Text at the 7-pixel inset must start before 24, where the reserved place would have ended.
    EXPECT_GE (modListText.getX(), 7);
    EXPECT_LT (modListText.getX(), 24);
}

TEST (TabComponent, ANarrowTabIsFilledWithoutText)
{
    Strip strip;
    auto& button = strip.button (1);
    button.setSize (18, 30); // 13 pixels after the gap: no room for the 14-pixel inset
    const auto image = strip.draw (1);
    EXPECT_EQ (image.getPixelAt (12, 10), juce::Colour (0xff2a2a2a));
    EXPECT_TRUE (columnsHolding (image, juce::Colour (0xff6c6c6c)).isEmpty());
}

TEST (TabComponent, ADragRestingOnATabOpensItOnlyWhereAsked)
{
    juce::Component source;
    const juce::DragAndDropTarget::SourceDetails details ({}, &source, {});

    Strip plain;
    EXPECT_FALSE (plain.button (1).isInterestedInDragSource (details));

    Strip hovering (true);
    auto& second = hovering.button (1);
    EXPECT_TRUE (second.isInterestedInDragSource (details));

    second.itemDragEnter (details);
    // The drag leaves after 300 ms, before the tab has opened. The further 400 ms would expose a
    // pending switch that the exit failed to cancel.
    CorvaneEditorTest::runMessageLoopFor (300);
    second.itemDragExit (details);
    CorvaneEditorTest::runMessageLoopFor (400);
    EXPECT_EQ (hovering.tabs.getCurrentTabIndex(), 0);

    // This drag never leaves, so the test polls for the switch and does not assume its exact
    // delay.
    hovering.button (2).itemDragEnter (details);
    EXPECT_TRUE (CorvaneEditorTest::runMessageLoopUntil ([&] { return hovering.tabs.getCurrentTabIndex() == 2; }));
}
