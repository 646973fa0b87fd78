/*
 * Lays a dimming component over a parent and keeps it modal until it is closed. showModal sizes
 * the dialog to the parent and starts the modal state; the close button, a background click and
 * Escape all end it through closeDialog with result 0. The box is no child component but four
 * numbers: setBoxSize stores its size, resized derives its position from that, and paint draws it
 * from all four.
 */
#include "common/Widgets/OverlayDialogComponent.h"

#include "common/Widgets/CommonLookAndFeel.h"

#include <BinaryData.h>

namespace Corvane::Common
{
namespace
{
// showModal spares modal components with this name, so a dialog that is renamed would be ended
// when the next one is shown.
const char* const dialogName = "OverlayDialog";

// Gives null when the resource is missing or cannot be parsed, and the constructor then makes no
// close button. Only the black parts of the image take the colour.
std::unique_ptr<juce::Drawable> makeCloseIcon (juce::Colour colour)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource ("iconRemove_svg", size);

    if (data == nullptr)
        return nullptr;

    auto drawable = juce::Drawable::createFromImageData (data, (size_t) size);

    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, colour);

    return drawable;
}
} // namespace

OverlayDialogComponent::OverlayDialogComponent (const juce::String& title, const juce::Font& font, juce::Justification titleJustification,
                                                bool withCloseButton, bool shouldCloseOnEscape)
    : closeOnEscape (shouldCloseOnEscape)
{
    setName (dialogName);

    if (title.isNotEmpty())
    {
        titleLabel = std::make_unique<CachedGlyphLabel> (title, font, titleJustification);
        titleLabel->setBorderSize (juce::BorderSize<int> (0));
        titleLabel->setColour (juce::Label::textColourId, findColour (CommonLookAndFeel::titleTextColourId));
        addAndMakeVisible (*titleLabel);
    }

    if (withCloseButton)
    {
        if (auto icon = makeCloseIcon (findColour (CommonLookAndFeel::closeIconColourId)))
        {
            closeButton = std::make_unique<juce::DrawableButton> ("Close", juce::DrawableButton::ImageFitted);
            // The button keeps its own copy of the image, so icon may be destroyed at the end of
            // this block.
            closeButton->setImages (icon.get());
            closeButton->onClick = [this] { closeDialog (0); };
            closeButton->setWantsKeyboardFocus (false);
            addAndMakeVisible (*closeButton);
        }
    }

    setWantsKeyboardFocus (true);
}

OverlayDialogComponent::~OverlayDialogComponent()
{
    closeButton.reset();
    titleLabel.reset();
}

void OverlayDialogComponent::showModal (OverlayDialogComponent& dialog, juce::Component& parent, std::function<void (int)> callback)
{
    juce::Array<juce::Component::SafePointer<juce::Component>> others;

    // The components are collected first and ended afterwards, because ending one shifts the
    // indices of the rest: ending index 0 in this loop would move index 1 to 0, and the next pass
    // would skip it. The safe pointers cover a component that is deleted while another is being
    // ended.
    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        if (auto* modal = juce::Component::getCurrentlyModalComponent (i); modal != nullptr && modal->getName() != dialogName)
            others.add (modal);

    for (auto& modal : others)
        if (modal != nullptr)
            modal->exitModalState (0);

    dialog.setBounds (parent.getLocalBounds());
    parent.addAndMakeVisible (dialog);
    dialog.toFront (true);
    // The last argument leaves ownership with the caller: the dialog is not deleted when it is
    // dismissed. An empty callback becomes a null one.
    dialog.enterModalState (true, callback != nullptr ? juce::ModalCallbackFunction::create (std::move (callback)) : nullptr, false);
}

void OverlayDialogComponent::closeDialog (int result)
{
    // The false argument accepts a dialog that lies under another modal component. A second call
    // finds the state already left and does nothing.
    if (! isCurrentlyModal (false))
        return;

    exitModalState (result);

    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

void OverlayDialogComponent::setTitle (const juce::String& text)
{
    if (titleLabel != nullptr)
        titleLabel->setText (text, juce::sendNotification);
}

void OverlayDialogComponent::setBoxSize (int width, int height)
{
    boxWidth = width;
    boxHeight = height;
    // The component's own bounds stay the same here, so no layout would follow by itself.
    resized();
}

void OverlayDialogComponent::mouseDown (const juce::MouseEvent& event)
{
    if (closeOnBackgroundClick && event.eventComponent == this)
        closeDialog (0);
}

void OverlayDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (CommonLookAndFeel::dimmedAreaColourId));
    g.setColour (findColour (CommonLookAndFeel::boxFillColourId));
    g.fillRect (boxX, boxY, boxWidth, boxHeight);
    g.setColour (findColour (CommonLookAndFeel::boxOutlineColourId));
    g.drawRect (boxX, boxY, boxWidth, boxHeight, 1);
}

bool OverlayDialogComponent::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();

    // With Shift, Ctrl or Alt held the key counts as unused, and the false below lets it travel on
    // to the parent.
    if (closeOnEscape && key.getKeyCode() == juce::KeyPress::escapeKey
        && ! modifiers.isShiftDown() && ! modifiers.isCtrlDown() && ! modifiers.isAltDown())
    {
        closeDialog (0);
        return true;
    }

    return false;
}

void OverlayDialogComponent::resized()
{
    // In a component 800 wide, a box of 300 starts at 400 - 150 = 250. A box wider than the
    // component gets a negative start.
    boxX = getWidth() / 2 - boxWidth / 2;
    boxY = getHeight() / 2 - boxHeight / 2;

    // The row shrinks with a low box and never goes below 0: a height of 200 gives the full 38, a
    // height of 40 gives 40 - 16 = 24.
    const int rowHeight = juce::jmin (juce::jmax (juce::jmax (boxHeight, 0) - topMargin, 0), titleRowHeight);
    const int rowWidth = juce::jmax (boxWidth - 2 * sideMargin, 0);
    int buttonShare = 0;

    if (closeButton != nullptr)
    {
        const int size = juce::jmin (rowHeight, 17);
        buttonShare = juce::jmin (rowWidth, size);
        // With a box of 300 the row is 268 wide and the button starts at 16 + 251 = 267, ending 16
        // before the box's edge. The last term centres a button that is wider than the row.
        closeButton->setBounds (boxX + sideMargin + (rowWidth - buttonShare) + (buttonShare - size) / 2,
                                boxY + (rowHeight - size) / 2, size, size);
    }

    if (titleLabel != nullptr)
        titleLabel->setBounds (boxX + sideMargin, boxY, rowWidth - buttonShare, rowHeight);
}
} // namespace Corvane::Common
