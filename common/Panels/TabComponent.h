#pragma once

#include "common/Widgets/CommonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Corvane::Common
{
/** The tab strips of the editor page: fixed-width tabs drawn in the tab's own colour, with an
    optional extra component before the text, and tabs that open when a drag rests on them. */
class TabComponent : public juce::TabbedComponent
{
public:
    /** A tab button that, when asked to, opens its tab after a drag rests on it for 500 ms. */
    class TabButton : public juce::TabBarButton, public juce::DragAndDropTarget, private juce::Timer
    {
    public:
        /** A button named name on bar; dragHover says whether drags open it. */
        TabButton (const juce::String& name, juce::TabbedButtonBar& bar, bool dragHover);
        ~TabButton() override;

        /** The drag-hover flag. */
        bool isInterestedInDragSource (const SourceDetails& details) override;
        /** Starts the 500 ms wait. */
        void itemDragEnter (const SourceDetails& details) override;
        /** Stops the wait. */
        void itemDragExit (const SourceDetails& details) override;
        /** Nothing: a drop on a tab does nothing. */
        void itemDropped (const SourceDetails& details) override;

    private:
        /** Makes this button's tab the current one. */
        void timerCallback() override;

        bool dragHover;
    };

    /** The strip's look: fixed tab widths, the extra component's place and the tab drawing. */
    class TabLookAndFeel : public CommonLookAndFeel
    {
    public:
        /** The look with the strip's font height, tab width, right gap, extra width and justification. */
        TabLookAndFeel (int fontHeight, int tabWidth, int rightGap, int extraWidth, int justification);

        int getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth) override;
        juce::Rectangle<int> getTabButtonExtraComponentBounds (const juce::TabBarButton& button, juce::Rectangle<int>& textArea,
                                                               juce::Component& extraComponent) override;
        void drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;
        void drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int width, int height) override;

    private:
        int fontHeight, tabWidth, rightGap, extraWidth, justification;
    };

    /** A strip with tabs at the top, its look built from the six values; no outline. */
    TabComponent (int fontHeight, int tabWidth, int tabBarDepth, int rightGap, int extraWidth, int justification);
    /** Deletes the tabs before the look they use. */
    ~TabComponent() override;

    /** A TabButton carrying the strip's drag-hover flag. */
    juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex) override;

    /** Sets whether drags resting on its tabs open them. */
    void setDragHover (bool shouldOpenOnDragHover) noexcept { dragHover = shouldOpenOnDragHover; }
    /** Whether drags resting on its tabs open them. */
    bool getDragHover() const noexcept { return dragHover; }

private:
    std::unique_ptr<TabLookAndFeel> tabLookAndFeel;
    bool dragHover = false;
};
} // namespace Corvane::Common
