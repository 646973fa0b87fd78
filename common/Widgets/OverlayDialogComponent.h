#pragma once

#include "common/Widgets/CachedGlyphLabel.h"

#include <functional>
#include <memory>

namespace Corvane::Common
{
/** Base of the application's modal dialogs: a component laid over a parent's whole area that
    dims it and draws a centred box with an optional title row and close button. Subclasses set
    the box size, add their controls and place them after calling resized. */
class OverlayDialogComponent : public juce::Component
{
public:
    /** A dialog named "OverlayDialog"; a title label when title is not empty, a close button when
        asked (and its icon can be made). */
    OverlayDialogComponent (const juce::String& title, const juce::Font& font, juce::Justification titleJustification,
                            bool withCloseButton, bool closeOnEscape);
    ~OverlayDialogComponent() override;

    /** Ends every active modal component that is not an overlay dialog with 0, then shows dialog
        on top of parent, modal and focused; callback receives the result. */
    static void showModal (OverlayDialogComponent& dialog, juce::Component& parent, std::function<void (int)> callback);

    /** When modal: leaves the modal state with result and leaves the parent; nothing otherwise. */
    void closeDialog (int result);

    /** Sets the title label's text. */
    void setTitle (const juce::String& text);

    /** The box, as the last layout placed it. */
    juce::Rectangle<int> getBoxBounds() const noexcept { return { boxX, boxY, boxWidth, boxHeight }; }
    /** The title label, or null. */
    CachedGlyphLabel* getTitleLabel() const noexcept { return titleLabel.get(); }
    /** The close button, or null. */
    juce::DrawableButton* getCloseButton() const noexcept { return closeButton.get(); }

    /** Closes on a click of the dimmed area or the box when close-on-background-click is set. */
    void mouseDown (const juce::MouseEvent& event) override;
    /** Fills the dimmed area and the box and outlines the box. */
    void paint (juce::Graphics& g) override;
    /** Escape without modifiers closes with 0 when close-on-Escape is set. */
    bool keyPressed (const juce::KeyPress& key) override;
    /** Centres the box and places the title row and the close button. */
    void resized() override;

protected:
    /** Sets the size of the box. */
    void setBoxSize (int width, int height);
    /** Sets whether a click of the dialog itself closes it. */
    void setCloseOnBackgroundClick (bool shouldClose) noexcept { closeOnBackgroundClick = shouldClose; }

    int topMargin = 16;
    int sideMargin = 16;
    int titleRowHeight = 38;
    int boxX = 0;
    int boxY = 0;
    int boxWidth = 0;
    int boxHeight = 0;

private:
    std::unique_ptr<CachedGlyphLabel> titleLabel;
    std::unique_ptr<juce::DrawableButton> closeButton;
    bool closeOnEscape = true;
    bool closeOnBackgroundClick = false;
};
} // namespace Corvane::Common
