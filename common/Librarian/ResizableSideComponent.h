#pragma once

#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/DividerComponent.h"

#include <memory>

namespace Corvane::Common
{
class ApplicationContext;

/** A titled side column of a database browser whose width the user drags at one vertical edge;
    the width is read from the settings at construction and stored there at destruction.
    Subclasses call resized first and lay their content out below getTitleRowHeight. */
class ResizableSideComponent : public juce::Component
{
public:
    /** The widest a side panel gets by dragging. */
    static constexpr int maximumWidth = 400;

    /** A panel titled title whose width lives under widthKey; edge 0 drags at the left edge, 1 at
        the right; margin is left and right of the title and the content. */
    ResizableSideComponent (ApplicationContext& context, const juce::String& title, const juce::String& widthKey,
                            int edge, juce::Font titleFont, int margin, int defaultWidth, int minimumWidth);
    /** Stores the current width under the width key. */
    ~ResizableSideComponent() override;

    /** Fills the panel with the panel background. */
    void paint (juce::Graphics& g) override;
    /** Places the title row, its bottom line and the drag grip. */
    void resized() override;

    /** The margin left and right of the content. */
    int getMargin() const noexcept { return margin; }
    /** The height of the title row; the content starts below it. */
    int getTitleRowHeight() const noexcept { return titleRowHeight; }
    /** The title label. */
    CachedGlyphLabel& getTitleLabel() const noexcept { return *titleLabel; }
    /** The line under the title row. */
    DividerComponent& getDivider() const noexcept { return *divider; }
    /** The drag grip. */
    juce::ResizableEdgeComponent& getResizer() const noexcept { return *resizer; }
    /** The width limits that dragging keeps. */
    const juce::ComponentBoundsConstrainer& getConstrainer() const noexcept { return constrainer; }

private:
    juce::ComponentBoundsConstrainer constrainer;
    std::unique_ptr<juce::ResizableEdgeComponent> resizer;
    std::unique_ptr<CachedGlyphLabel> titleLabel;
    std::unique_ptr<DividerComponent> divider;
    ApplicationContext& context;
    juce::String title;
    juce::String widthKey;
    int edge = 0;
    int margin = 0;
    int titleRowHeight = 32;

    JUCE_DECLARE_NON_COPYABLE (ResizableSideComponent)
};
} // namespace Corvane::Common
