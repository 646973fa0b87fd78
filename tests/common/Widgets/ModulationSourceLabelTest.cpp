/*
 * Drives real mouse presses and moves through xdotool on a window that holds a modulation source
 * label and a knob. A drag starts at the label, carries its source id as the description and ends
 * in a new modulation when it is dropped on the knob. The window must be on the desktop first,
 * because the pointer positions are worked out from the screen.
 */
#include "WidgetTestSupport.h"

#include "common/Widgets/Knob.h"
#include "common/Widgets/ModulationSourceLabel.h"

using namespace CorvaneEditorTest;
using Corvane::Common::Knob;
using Corvane::Common::ModulationSourceLabel;

namespace
{
/** A window holding a modulation source label and a knob on "Cutoff", in which drags start. */
class DragWindow : public juce::Component,
                   public juce::DragAndDropContainer
{
public:
    DragWindow (Corvane::Common::ModulationManagerComponent& manager, Corvane::Common::ParameterConnection& cutoff, int sourceId)
        : label ("LFO 1", this, sourceId), knob (&manager, &cutoff)
    {
        addAndMakeVisible (label);
        addAndMakeVisible (knob);
        label.setBounds (10, 10, 80, 20);
        knob.setBounds (120, 10, 60, 60);
        setSize (200, 80);
    }

    ModulationSourceLabel label;
    Knob knob;
};

class ModulationSourceLabelTest : public WidgetTest
{
protected:
    // Settles first, so that changes still on their way are part of the count.
    int numRoutings()
    {
        settle();
        return section->cutoff.getNumModulations();
    }

    /** Presses button at (20, 20) of the label and moves the mouse dx to the right. */
    bool pressAndMove (DragWindow& window, int button, int dx)
    {
        // Stops at the first command that fails. The button stays down afterwards, so the caller
        // has to release it.
        return xdotool ("mousemove --sync " + screenArguments (window.label, { 20, 10 }))
               && xdotool ("mousedown " + juce::String (button))
               && xdotool ("mousemove --sync " + screenArguments (window.label, { 20 + dx, 10 }));
    }
};
} // namespace

TEST_F (ModulationSourceLabelTest, StartsADragOnlyBeyondFourPixelsWithTheLeftButton)
{
    const PointerLock pointer;
    DragWindow window (manager, section->cutoff, 7);
    ASSERT_TRUE (showOnDesktop (window, { 100, 100 }));
    EXPECT_EQ (window.label.getText(), "LFO 1");
    EXPECT_EQ (window.label.getModulationSourceId(), 7);

    struct Case
    {
        int button, dx;
        bool drags;
    };

    // With the left button 4 pixels are too few and 5 are enough; the right button starts nothing
    // even at 30.
    for (const auto& c : { Case { 1, 4, false }, Case { 3, 30, false }, Case { 1, 5, true } })
    {
        ASSERT_TRUE (pressAndMove (window, c.button, c.dx));
        EXPECT_EQ (window.isDragAndDropActive(), c.drags) << "button " << c.button << ", " << c.dx << " px";

        if (c.drags)
        {
            EXPECT_EQ ((int) window.getCurrentDragDescription(), 7);
        }

        ASSERT_TRUE (xdotool ("mouseup " + juce::String (c.button)));
        // The drag must be over and any open menu closed before the next case presses again.
        runMessageLoopUntil ([&] { return ! window.isDragAndDropActive(); });
        juce::PopupMenu::dismissAllActiveMenus();
    }

    EXPECT_FALSE (window.label.isBeingEdited());
}

TEST_F (ModulationSourceLabelTest, DroppedOnAKnobAddsAModulation)
{
    const PointerLock pointer;
    DragWindow window (manager, section->cutoff, 7);
    ASSERT_TRUE (showOnDesktop (window, { 100, 100 }));
    // Empties the undo history so that the list checked at the end holds just what the drop added.
    instrument.changeTree ([&] { instrument.getPatchUndoManager().clearUndoHistory(); });
    const int before = numRoutings();

    ASSERT_TRUE (pressAndMove (window, 1, 10));
    ASSERT_TRUE (window.isDragAndDropActive());
    // Two moves, so that the knob sees the drag arrive and then move before the release.
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (window.knob, { 25, 30 })));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (window.knob, { 30, 30 })));
    ASSERT_TRUE (xdotool ("mouseup 1"));

    // The new modulation may arrive some time after the release, so the count is polled.
    EXPECT_TRUE (eventually ([&] { return section->cutoff.getNumModulations() == before + 1; }));
    EXPECT_EQ (undoNames(), (std::vector<std::string> { "Add Modulation" }));
}

TEST_F (ModulationSourceLabelTest, WithoutASourceItIsAPlainLabel)
{
    const PointerLock pointer;
    // Source id -1 means no source: a left drag of 30 pixels, well past the limit, must start
    // nothing.
    DragWindow window (manager, section->cutoff, -1);
    ASSERT_TRUE (showOnDesktop (window, { 100, 100 }));
    ASSERT_TRUE (pressAndMove (window, 1, 30));
    EXPECT_FALSE (window.isDragAndDropActive());
    ASSERT_TRUE (xdotool ("mouseup 1"));
}
