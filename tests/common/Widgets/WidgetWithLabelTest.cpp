/*
 * Checks composites that pair an inner widget with a caption and, for some, a value edit, all
 * bound to parameter connections. Layout is tested by setting a size and comparing the children's
 * bounds; clicks and drops are judged by their effect on the manager's selection, the instrument's
 * tree and the undo names. Changes on the instrument's side reach the widgets later, so the tests
 * call settle or poll with eventually before they look. Appearance is judged from snapshots, by
 * searching for one colour or by comparing whole images.
 */
#include "WidgetTestSupport.h"

#include "common/Widgets/KnobWithLabel.h"
#include "common/Widgets/KnobWithValueEdit.h"
#include "common/Widgets/WidgetWithLabel.h"

using namespace CorvaneEditorTest;
using namespace Corvane::Common;

namespace
{
using Bounds = juce::Rectangle<int>;

// The id travels as the drag's description. JUCE keeps only a weak reference to the source
// component, so the source must stay alive while the details are in use.
juce::DragAndDropTarget::SourceDetails dragOf (int sourceId, juce::Component& source)
{
    return juce::DragAndDropTarget::SourceDetails (juce::var (sourceId), &source, {});
}

class WidgetWithLabelTest : public WidgetTest
{
protected:
    int numRoutings()
    {
        // The count leaves the lambda through n, so this relies on changeTree having run it before
        // returning.
        int n = 0;
        instrument.changeTree ([&] { n = instrument.cutoff().getNumChildren(); });
        return n;
    }
};
} // namespace

TEST_F (WidgetWithLabelTest, LayoutOnEverySide)
{
    // With no caption text given, the parameter's own name is shown. A one pixel border leaves 58
    // by 78, shared out from top to bottom as knob 54, caption 11 and value edit 13.
    KnobWithLabel knob (&manager, &section->cutoff, {});
    knob.setSize (60, 80);
    EXPECT_EQ (knob.getWidget().getBounds(), Bounds (1, 1, 58, 54));
    EXPECT_EQ (knob.getCaption()->getBounds(), Bounds (1, 55, 58, 11));
    EXPECT_EQ (knob.getValueEdit()->getBounds(), Bounds (1, 66, 58, 13));
    EXPECT_EQ (knob.getCaption()->getText(), "Cutoff");

    // Side 3 is the left. The value edit's quarter is taken from the full inner width of 200, not
    // from what the caption leaves, so the slider gets 200 - 40 - 50 = 110.
    WidgetWithLabel<ValueSlider> leftSlider (&manager, &section->level, 3, "Level", 40, 0);
    leftSlider.setSize (202, 20);
    EXPECT_EQ (leftSlider.getValueEdit()->getBounds(), Bounds (151, 1, 50, 18)); // a quarter of 200
    EXPECT_EQ (leftSlider.getCaption()->getBounds(), Bounds (1, 1, 40, 18));
    EXPECT_EQ (leftSlider.getWidget().getBounds(), Bounds (41, 1, 110, 18));
    EXPECT_EQ (leftSlider.getCaption()->getJustificationType(), juce::Justification::centredRight);

    // Side 0 is above. The inner height of 38 splits into caption 11, slider 17 and value edit 10.
    WidgetWithLabel<ValueSlider> topSlider (&manager, &section->level, 0, "Level", 0, 0);
    topSlider.setSize (100, 40);
    EXPECT_EQ (topSlider.getCaption()->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (topSlider.getCaption()->getBounds(), Bounds (1, 1, 98, 11));
    EXPECT_EQ (topSlider.getValueEdit()->getBounds(), Bounds (1, 29, 98, 10));
    EXPECT_EQ (topSlider.getWidget().getBounds(), Bounds (1, 12, 98, 17));

    WidgetWithLabel<PopupMenuLabel> popup (&manager, &section->mode, 0, "Mode", 0);
    EXPECT_EQ (popup.getCaption()->getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ (popup.getValueEdit(), nullptr);

    // Side 4: a knob has no caption; a slider keeps one that is never laid out.
    KnobWithValueEdit bare (&manager, &section->cutoff);
    EXPECT_EQ (bare.getCaption(), nullptr);
    WidgetWithLabel<ValueSlider> hidden (&manager, &section->level, 4, "Level", 0, 0);
    hidden.setSize (100, 40);
    EXPECT_TRUE (hidden.getCaption()->getBounds().isEmpty());
    EXPECT_EQ (hidden.getWidget().getBounds(), Bounds (1, 1, 98, 25));

    // Computed widths: the text's width rounded up plus 10; the toggle's is fixed.
    const auto font = knob.getCaption()->getFont();
    EXPECT_EQ (knob.getCaptionWidth(), (int) std::ceil (font.getStringWidthFloat ("Cutoff")) + 10);
    // Neither the connection nor the caption argument supplies a text here, so only the padding of
    // 10 remains.
    ParameterConnection unnamed (false, true);
    WidgetWithLabel<ValueEdit> empty (&manager, &unnamed, 3, {}, 0);
    EXPECT_EQ (empty.getCaptionWidth(), 10);
    // The toggle is asked for side 0 but reports 3: its caption stays on the left whatever the
    // caller passes.
    WidgetWithLabel<SimpleParameterToggleButton> toggle (&manager, &section->level, 0, "Sync");
    EXPECT_EQ (toggle.getLabelSide(), 3);
    EXPECT_EQ (toggle.getCaptionWidth(), 110);

    // Too small for the fonts: everything shrinks, nothing goes negative.
    knob.setSize (6, 6);
    // The border leaves 4 pixels of height. The value edit is served first and takes all 4 instead
    // of its usual 13, so caption and knob end up with 0.
    EXPECT_EQ (knob.getValueEdit()->getHeight(), 4);
    EXPECT_EQ (knob.getCaption()->getHeight(), 0);
    EXPECT_EQ (knob.getWidget().getBounds(), Bounds (1, 1, 4, 0));
}

TEST_F (WidgetWithLabelTest, AClickOnTheCaptionSelectsTheParameterAndADropAddsARouting)
{
    const PointerLock pointer;
    KnobWithLabel knob (&manager, &section->cutoff, "Cutoff");
    knob.setSize (60, 80);
    ASSERT_TRUE (showOnDesktop (knob, { 420, 380 }));
    // At this size the caption covers y from 55 up to 66, so y = 60 hits it and not the knob above
    // or the value edit below.
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (knob, { 30, 60 })));
    ASSERT_TRUE (xdotool ("click 1"));
    EXPECT_EQ (manager.getSelectedConnection(), &section->cutoff);
    // The selected component is the whole composite, not the caption that received the click.
    EXPECT_EQ (manager.getSelectedComponent(), &knob);
    EXPECT_TRUE (containsColour (snapshot (knob, "KnobWithLabel-target"), juce::Colour (0xffd48600)));

    // The inner widgets leave the drop to the composite.
    juce::Component source;
    EXPECT_FALSE (knob.getWidget().isInterestedInDragSource (dragOf (7, source)));
    ASSERT_TRUE (knob.isInterestedInDragSource (dragOf (7, source)));
    knob.itemDropped (dragOf (7, source));
    // The routing is polled for because it need not be in the tree yet when itemDropped returns.
    EXPECT_TRUE (eventually ([&] { return numRoutings() == 1; }));
    EXPECT_EQ (undoNames(), (std::vector<std::string> { "Add Modulation" }));
}

TEST_F (WidgetWithLabelTest, ACaptionedToggleWritesOneAndZeroAsTwoTransactions)
{
    setOnServer (instrument.level(), 0);
    settle();
    // Clears what the setup above may have recorded, so that the names compared at the end come
    // from the two clicks alone.
    instrument.changeTree ([&] { instrument.getPatchUndoManager().clearUndoHistory(); });
    WidgetWithLabel<SimpleParameterToggleButton> toggle (&manager, &section->level, 3, "Sync");

    for (int expected : { 1, 0 })
    {
        // JUCE delivers triggerClick through the message queue, so nothing has changed until the
        // loop below has run.
        toggle.getWidget().triggerClick();
        runMessageLoopFor (20);
        settle();
        EXPECT_EQ (serverValue (instrument.level()), expected);
    }

    // The parentheses build a vector of two equal strings. Both clicks carry the same transaction
    // name, yet they must not be merged into one undo step.
    EXPECT_EQ (undoNames(), (std::vector<std::string> (2, "Value Change: Level")));
}

TEST_F (WidgetWithLabelTest, NoteSlidersShowTheirValueAsANoteInTheModulationColourWhenModulated)
{
    // Both sliders share one parameter but have different numbers of images, so a value such as 12
    // has an image in the first (25) and none in the second (8).
    NoteSlider notes (&manager, &section->cutoff);
    NoteResolutionSlider resolutions (&manager, &section->cutoff);
    EXPECT_EQ (notes.getNumNoteImages(), 25);
    EXPECT_EQ (resolutions.getNumNoteImages(), 8);
    notes.setSize (30, 40);
    resolutions.setSize (30, 40);

    setOnServer (instrument.cutoff(), 12); // a quarter
    settle();
    EXPECT_TRUE (containsColour (snapshot (notes, "NoteSlider-quarter"), juce::Colour (0xffb3b3b3)));
    setOnServer (instrument.cutoff(), 0);
    settle();
    snapshot (notes, "NoteSlider-off");
    // Value 0 is the first of the resolution images, so a note is drawn here.
    EXPECT_TRUE (containsColour (snapshot (resolutions, "NoteResolutionSlider-32nd-triplet"), juce::Colour (0xffb3b3b3)));
    setOnServer (instrument.cutoff(), 40); // past the images: nothing but the highlight
    settle();
    EXPECT_FALSE (containsColour (snapshot (resolutions, "NoteResolutionSlider-beyond"), juce::Colour (0xffb3b3b3)));

    // Back to a value that has an image: at 40 there would be no note to draw in the modulation
    // colour.
    setOnServer (instrument.cutoff(), 12);
    section->cutoff.addModulation (3);
    ASSERT_TRUE (eventually ([&] { return section->cutoff.getNumModulations() == 1; }));
    settle();
    EXPECT_TRUE (containsColour (snapshot (notes, "NoteSlider-modulated"), juce::Colour (0xffd48600)));

    // Side 2 is requested and 0 comes back, so a note slider overrides its caller's choice just as
    // the toggle does.
    WidgetWithLabel<NoteSlider> captioned (&manager, &section->cutoff, 2, "Note");
    EXPECT_EQ (captioned.getLabelSide(), 0); // always above
}

TEST_F (WidgetWithLabelTest, Snapshots)
{
    KnobWithLabel knob (&manager, &section->pan, "Pan");
    WidgetWithLabel<ValueSlider> slider (&manager, &section->pan, 3, "Pan", 0, 0);
    WidgetWithLabel<ValueEdit> edit (&manager, &section->level, 3, "Level", 0);
    WidgetWithLabel<PopupMenuLabel> popup (&manager, &section->mode, 0, "Mode", 0);
    WidgetWithLabel<SimpleParameterTextButton> button (&manager, &section->level, 2, "Hold");
    WidgetWithLabel<SimpleParameterToggleButton> toggle (&manager, &section->level, 3, "Sync");
    WidgetWithLabel<NoteResolutionSlider> resolution (&manager, &section->mode, 0, "Res");
    // The composites are different template instances, so the loop reaches them through their
    // common JUCE base. The names become the snapshot names and label a failure.
    const std::pair<juce::Component*, const char*> widgets[] = {
        { &knob, "KnobWithLabel" }, { &slider, "SliderWithLabel" }, { &edit, "ValueEditWithLabel" },
        { &popup, "PopupMenuLabelWithLabel" }, { &button, "TextButtonWithLabel" }, { &toggle, "ToggleWithLabel" },
        { &resolution, "NoteResolutionSliderWithLabel" },
    };

    for (const auto& [widget, name] : widgets)
    {
        widget->setSize (widget == &knob ? 60 : 180, widget == &knob ? 80 : 40);
        const auto enabled = snapshot (*widget, juce::String (name) + "-enabled");
        widget->setEnabled (false);
        const auto disabled = snapshot (*widget, juce::String (name) + "-disabled");
        EXPECT_FALSE (samePixels (enabled, disabled)) << name;
        // Enabled again so that the check after the loop starts from an enabled edit and sees the
        // target's change, not this loop's.
        widget->setEnabled (true);
    }

    // A disabled target disables the composite and its children.
    instrument.changeTree ([&] { instrument.level().setEnabled (false); });
    ASSERT_TRUE (eventually ([&] { return ! edit.isEnabled(); }));
    // In JUCE a component counts as enabled only if its parents are too, so the inner widget
    // follows the composite.
    EXPECT_FALSE (edit.getWidget().isEnabled());
}
