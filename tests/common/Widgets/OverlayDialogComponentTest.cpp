#include "common/Widgets/OverlayDialogComponent.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using Corvane::Common::OverlayDialogComponent;

namespace
{
class SizedDialog : public OverlayDialogComponent
{
public:
    SizedDialog (const juce::String& title, bool withClose, int width, int height)
        : OverlayDialogComponent (title, juce::Font (15.0f), juce::Justification::centredLeft, withClose, true)
    {
        setBoxSize (width, height);
    }
};

/** A window on the (virtual) desktop holding the dialogs. */
struct ParentWindow
{
    ParentWindow()
    {
        content.setBounds (0, 0, 400, 300);
        content.addToDesktop (0);
        content.setVisible (true);
    }

    ~ParentWindow() { content.removeFromDesktop(); }

    juce::Component content;
};

const juce::KeyPress escape (juce::KeyPress::escapeKey);
} // namespace

TEST (OverlayDialogComponent, LaysOutTheBoxTitleAndCloseButton)
{
    struct Case
    {
        juce::String title;
        bool withClose;
        int width, height;
        juce::Rectangle<int> titleBounds, buttonBounds;
    };

    // Dialog 400 x 300: the box is centred; the title row starts at its top edge.
    const Case cases[] = {
        { "Title", true, 200, 100, { 116, 100, 151, 38 }, { 267, 110, 17, 17 } },
        { "Title", false, 200, 100, { 116, 100, 168, 38 }, {} },
        { "", true, 200, 100, {}, { 267, 110, 17, 17 } },
        { "Title", true, 100, 20, { 166, 140, 64, 4 }, { 230, 140, 4, 4 } }, // title row 4 high
    };

    for (const auto& c : cases)
    {
        SizedDialog dialog (c.title, c.withClose, c.width, c.height);
        dialog.setBounds (0, 0, 400, 300);
        EXPECT_EQ (dialog.getName(), "OverlayDialog");
        EXPECT_EQ (dialog.getBoxBounds(), juce::Rectangle<int> (200 - c.width / 2, 150 - c.height / 2, c.width, c.height));
        EXPECT_EQ (dialog.getTitleLabel() != nullptr, c.title.isNotEmpty());
        ASSERT_EQ (dialog.getCloseButton() != nullptr, c.withClose);

        if (auto* label = dialog.getTitleLabel())
        {
            EXPECT_EQ (label->getBounds(), c.titleBounds) << c.width << "x" << c.height;
        }

        if (auto* button = dialog.getCloseButton())
        {
            EXPECT_EQ (button->getBounds(), c.buttonBounds) << c.width << "x" << c.height;
            EXPECT_FALSE (button->getWantsKeyboardFocus());
        }
    }
}

TEST (OverlayDialogComponent, EscapeClosesWithZeroButNotWithShift)
{
    ParentWindow window;
    SizedDialog dialog ("Question", true, 200, 100);
    juce::Array<int> results;
    OverlayDialogComponent::showModal (dialog, window.content, [&] (int result) { results.add (result); });
    ASSERT_TRUE (dialog.isCurrentlyModal());
    EXPECT_EQ (dialog.getParentComponent(), &window.content);

    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (dialog.isCurrentlyModal());

    EXPECT_TRUE (dialog.keyPressed (escape));
    EXPECT_FALSE (dialog.isCurrentlyModal());
    EXPECT_EQ (dialog.getParentComponent(), nullptr);
    CorvaneEditorTest::runMessageLoopUntil ([&] { return ! results.isEmpty(); });
    EXPECT_EQ (results, juce::Array<int> ({ 0 }));

    // Closing a dialog that is not modal leaves it where it is.
    window.content.addChildComponent (dialog);
    dialog.closeDialog (1);
    EXPECT_EQ (dialog.getParentComponent(), &window.content);
}

TEST (OverlayDialogComponent, ASecondOverlayKeepsTheFirstModalAndEndsOtherModals)
{
    ParentWindow window;
    juce::Component alert;
    alert.setName ("Alert");
    alert.addToDesktop (0);
    juce::Array<int> alertResults;
    alert.enterModalState (false, juce::ModalCallbackFunction::create ([&] (int r) { alertResults.add (r); }));

    SizedDialog first ("First", true, 200, 100), second ("Second", false, 100, 50);
    juce::Array<int> firstResults, secondResults;
    OverlayDialogComponent::showModal (first, window.content, [&] (int r) { firstResults.add (r); });
    EXPECT_FALSE (alert.isCurrentlyModal (false));
    OverlayDialogComponent::showModal (second, window.content, [&] (int r) { secondResults.add (r); });
    EXPECT_TRUE (first.isCurrentlyModal (false));
    EXPECT_TRUE (second.isCurrentlyModal (true));

    // The close button closes the top one with 0; the first stays up.
    second.closeDialog (1);
    EXPECT_TRUE (first.isCurrentlyModal (true));
    first.getCloseButton()->triggerClick();
    CorvaneEditorTest::runMessageLoopUntil ([&] { return ! firstResults.isEmpty() && ! alertResults.isEmpty(); });
    EXPECT_EQ (alertResults, juce::Array<int> ({ 0 }));
    EXPECT_EQ (secondResults, juce::Array<int> ({ 1 }));
    EXPECT_EQ (firstResults, juce::Array<int> ({ 0 }));
    alert.removeFromDesktop();
}

TEST (OverlayDialogComponent, RealKeysCloseWithEscapeButNotWithShiftEscape)
{
    const CorvaneEditorTest::PointerLock pointer; // the display's keyboard focus is shared as well
    ParentWindow window;
    SizedDialog dialog ("Question", true, 200, 100);
    juce::Array<int> results;
    OverlayDialogComponent::showModal (dialog, window.content, [&] (int result) { results.add (result); });
    dialog.grabKeyboardFocus();
    const auto windowId = juce::String ((juce::pointer_sized_int) window.content.getWindowHandle());

    ASSERT_TRUE (CorvaneEditorTest::xdotool ("key --window " + windowId + " shift+Escape"));
    EXPECT_TRUE (dialog.isCurrentlyModal());
    ASSERT_TRUE (CorvaneEditorTest::xdotool ("key --window " + windowId + " Escape"));
    CorvaneEditorTest::runMessageLoopUntil ([&] { return ! results.isEmpty(); });
    EXPECT_FALSE (dialog.isCurrentlyModal());
    EXPECT_EQ (results, juce::Array<int> ({ 0 }));
}
