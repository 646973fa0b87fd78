/*
 * Builds the buttons of a tab strip, draws them at a fixed width and can open a tab when a drag
 * rests on it. TabComponent sets its own look on itself, and the button bar and buttons inside
 * inherit it. The buttons come from createTabButton; a drag entering one starts its timer, and the
 * tab is selected if the timer fires before the drag leaves.
 */
#include "common/Panels/TabComponent.h"

namespace Corvane::Common
{
//==============================================================================
TabComponent::TabButton::TabButton (const juce::String& name, juce::TabbedButtonBar& bar, bool shouldOpenOnDragHover)
    : juce::TabBarButton (name, bar), dragHover (shouldOpenOnDragHover)
{
}

TabComponent::TabButton::~TabButton()
{
    stopTimer();
}

bool TabComponent::TabButton::isInterestedInDragSource (const SourceDetails&)
{
    return dragHover;
}

void TabComponent::TabButton::itemDragEnter (const SourceDetails&)
{
    startTimer (500);
}

void TabComponent::TabButton::itemDragExit (const SourceDetails&)
{
    stopTimer();
}

void TabComponent::TabButton::itemDropped (const SourceDetails&)
{
}

void TabComponent::TabButton::timerCallback()
{
    // A timer repeats until stopped, so without this the tab would be selected again every 500 ms
    // while the drag rests.
    stopTimer();
    auto& bar = getTabbedButtonBar();
    // Searches from the last tab down; index ends at -1 if the bar does not hold this button.
    int index = bar.getNumTabs() - 1;

    while (index >= 0 && bar.getTabButton (index) != this)
        --index;

    bar.setCurrentTabIndex (index, true);
}

//==============================================================================
TabComponent::TabLookAndFeel::TabLookAndFeel (int font, int width, int gap, int extra, int textJustification)
    : fontHeight (font), tabWidth (width), rightGap (gap), extraWidth (extra), justification (textJustification)
{
}

int TabComponent::TabLookAndFeel::getTabButtonBestWidth (juce::TabBarButton&, int)
{
    return tabWidth;
}

juce::Rectangle<int> TabComponent::TabLookAndFeel::getTabButtonExtraComponentBounds (const juce::TabBarButton&, juce::Rectangle<int>& textArea,
                                                                                     juce::Component&)
{
    // Both cuts come off the caller's textArea and are clamped to the width left. drawTabButton
    // moves its text by the same extraWidth + 4, so the two must change together.
    textArea.removeFromLeft (juce::jmin (4, textArea.getWidth()));
    return textArea.removeFromLeft (juce::jmin (textArea.getWidth(), extraWidth));
}

void TabComponent::TabLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool)
{
    auto area = button.getLocalBounds();
    // The gap at the right stays unfilled. With a 90 pixel button, a gap of 2 and an extra width
    // of 16, the fill is 88 wide and the text starts at 20 + 7 = 27, with 88 - 20 - 14 = 54 pixels
    // for it.
    area.setWidth (area.getWidth() - juce::jmin (area.getWidth(), rightGap));

    auto& bar = button.getTabbedButtonBar();
    const auto index = bar.indexOfTabButton (&button);
    const auto tabColour = index >= 0 ? bar.getTabBackgroundColour (index) : juce::Colour (0x00000000);
    const auto isFront = button.getToggleState();
    g.setColour (isFront ? tabColour : scaled (tabColour, 0.8333333f));
    g.fillRect (area);

    const juce::Colour light (lightGrey);
    g.setColour (isMouseOver ? light : isFront ? towardsWhite (light, 0.7142857f) : scaled (light, 0.5f));
    g.setFont (juce::Font ((float) fontHeight));

    // The extra component's place, kept even where a tab has none, except on the modulation list's tab.
    if (button.getButtonText() != "Mod List")
        area.setLeft (area.getX() + juce::jmin (area.getWidth(), extraWidth + 4));

    g.drawText (button.getButtonText(), area.getX() + 7, area.getY(), juce::jmax (area.getWidth() - 14, 0), juce::jmax (area.getHeight(), 0),
                juce::Justification (justification), false);
}

void TabComponent::TabLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int)
{
}

//==============================================================================
TabComponent::TabComponent (int fontHeight, int tabWidth, int tabBarDepth, int rightGap, int extraWidth, int justification)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop),
      tabLookAndFeel (std::make_unique<TabLookAndFeel> (fontHeight, tabWidth, rightGap, extraWidth, justification))
{
    setLookAndFeel (tabLookAndFeel.get());
    setOutline (0);
    setTabBarDepth (tabBarDepth);
}

TabComponent::~TabComponent()
{
    clearTabs();
    // The tabLookAndFeel member is destroyed before the base class, so the base must no longer
    // point to it.
    setLookAndFeel (nullptr);
}

juce::TabBarButton* TabComponent::createTabButton (const juce::String& tabName, int)
{
    // The flag is copied into the button here, so setDragHover affects only tabs made afterwards.
    return new TabButton (tabName, getTabbedButtonBar(), dragHover);
}
} // namespace Corvane::Common
