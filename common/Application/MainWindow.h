#pragma once

#include "common/Widgets/CommonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Corvane::Common
{
class ApplicationContext;

/** The application's only document window: the scaled main content in a viewport, the menu bar,
    the tooltips (which the user can switch off), and its position kept in "MainWindow". */
class MainWindow : public juce::DocumentWindow
{
public:
    /** The tooltip window, silent while "EnableTooltips" is false. */
    class HidableTooltipWindow : public juce::TooltipWindow
    {
    public:
        /** A tooltip window on parent with the standard delay. */
        HidableTooltipWindow (juce::Component* parent, ApplicationContext& context);
        /** The component's tooltip when tooltips are on and the usual conditions hold; else empty. */
        juce::String getTipFor (juce::Component& component) override;

    private:
        ApplicationContext& context;
    };

    /** The viewport's scroll bars: black background, a rounded thumb, 12 pixels thick. */
    class ScrollBarLookAndFeel : public CommonLookAndFeel
    {
    public:
        /** A black scroll-bar background. */
        ScrollBarLookAndFeel();
        /** Draws the background, the track and the inset rounded thumb (brighter under the mouse). */
        void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width, int height,
                            bool isVertical, int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;
        /** 12. */
        int getDefaultScrollbarWidth() override;
    };

    /** Builds the window around content (owned from now on), centres it, restores the saved state
        and shows it. */
    MainWindow (ApplicationContext& context, const juce::String& name, std::unique_ptr<juce::Component> content,
                juce::MenuBarModel* menuModel);
    /** Writes "MainWindow", then takes the window apart. */
    ~MainWindow() override;

    /** Sets the content to width x height and the window to that plus its borders, as far as the
        display's user area holds it: a smaller window keeps within it and its viewport scrolls. */
    void setContentSize (int width, int height);
    /** Whether a content of width x height fits the user area with the window's borders. */
    bool fitsContentSize (int width, int height);
    /** The user area of the display that holds the window, less the desktop's frame around the
        window: where the window's own bounds may lie. */
    juce::Rectangle<int> getAvailableArea() const;
    /** The content shown in the viewport. */
    juce::Component* getContent() const noexcept { return viewport->getViewedComponent(); }
    /** The viewport. */
    juce::Viewport& getViewport() const noexcept { return *viewport; }
    /** The tooltip window. */
    HidableTooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }

    /** Fills with black. */
    void paint (juce::Graphics& g) override;
    /** Marks a finished paint for the start-up probe. */
    void paintOverChildren (juce::Graphics& g) override;
    /** Asks the application to quit. */
    void closeButtonPressed() override;

private:
    ApplicationContext& context;
    HidableTooltipWindow tooltipWindow;
    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<ScrollBarLookAndFeel> scrollBarLookAndFeel;
};
} // namespace Corvane::Common
