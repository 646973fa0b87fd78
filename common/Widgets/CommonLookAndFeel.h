#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
/** The application's look-and-feel and base of the window look-and-feels.
    Stand-in: the widgets subsystem completes it (list cells, combo-box labels, the colour set);
    this holds the members the application shell decides. */
class CommonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Colour ids of the look-and-feel's own colours. */
    enum ColourIds
    {
        boxFillColourId = 4,
        dimmedAreaColourId = 5,
        boxOutlineColourId = 6,
        closeIconColourId = 36,
        titleTextColourId = 38
    };

    /** Sets the look-and-feel's own colours. */
    CommonLookAndFeel();

    /** The shared default typeface, made once per process from the embedded Roboto Regular. */
    static juce::Typeface::Ptr getSharedTypeface();

    /** 8. */
    int getDefaultScrollbarWidth() override;
    /** Places a tooltip near the mouse, above it near the bottom of the area. */
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition,
                                           juce::Rectangle<int> parentArea) override;
    /** Makes a ComboBoxLabel in the combo box's font. */
    juce::Label* createComboBoxTextBox (juce::ComboBox& box) override;

    /** The layout of a tooltip's text: bold, height 13, in colour, centred. */
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour) const;

    /** A plain font of height 14. */
    virtual juce::Font getDefaultTextFont();
    /** Outlines the whole component, 1 pixel thick, in 0xffd48600. */
    virtual void drawOutline (juce::Graphics& g, juce::Component& component);
    /** 7: the pixels between a combo-box-style label's arrow and its right edge. */
    virtual int getArrowMargin();
    /** A plain font of height 13. */
    virtual juce::Font getLabelTextFont();
    /** True. */
    virtual bool isCommonLookAndFeel();
};
} // namespace Corvane::Common
