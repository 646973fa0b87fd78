#include "WidgetTestSupport.h"

#include "common/Widgets/ValueEdit.h"

using namespace CorvaneEditorTest;
using Corvane::Common::ValueEdit;

namespace
{
class ValueEditTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();

        if (HasFatalFailure())
            return;

        setOnServer (instrument.level(), 25);
        instrument.changeTree ([&] { instrument.getPatchUndoManager().clearUndoHistory(); });
        settle();
        edit = std::make_unique<ValueEdit> (&manager, &section->level, 11, juce::Justification::centred, false);
        edit->setSize (60, 20);
    }

    void TearDown() override
    {
        edit.reset();
        WidgetTest::TearDown();
    }

    /** A real drag of dy pixels (up when negative) from the middle of the edit. */
    void drag (int dy)
    {
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (*edit, { 30, 10 })));
        ASSERT_TRUE (xdotool ("mousedown 1"));

        for (int step = 1; step <= 5; ++step)
            ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (*edit, { 30, 10 + dy * step / 5 })));

        ASSERT_TRUE (xdotool ("mouseup 1"));
        settle();
    }

    std::unique_ptr<ValueEdit> edit;
};
} // namespace

TEST_F (ValueEditTest, VerticalDragsCoverTheRangeInOneHundredPixels)
{
    const PointerLock pointer;
    ASSERT_TRUE (showOnDesktop (*edit, { 200, 300 }));
    EXPECT_EQ (edit->getText(), "25");
    const float start = section->level.getNormalisedValue();

    drag (-50);
    EXPECT_EQ (serverValue (instrument.level()), section->level.valueForNormalised (start + 0.5f));
    EXPECT_FALSE (edit->isBeingEdited());

    drag (-200);
    EXPECT_EQ (serverValue (instrument.level()), 127);
    drag (150);
    EXPECT_EQ (serverValue (instrument.level()), 0);
    EXPECT_EQ (edit->getText(), "0");
    EXPECT_EQ (undoNames(), (std::vector<std::string> (3, "Value Change: Level")));
}

TEST_F (ValueEditTest, AClickOpensTheEditorAndATypedValueIsWrittenOnce)
{
    section->level.setUnitText ("dB");
    ValueEdit withUnit (&manager, &section->level, 11, juce::Justification::centred, true);
    EXPECT_EQ (withUnit.getText(), "25 dB");

    const PointerLock pointer;
    ASSERT_TRUE (showOnDesktop (*edit, { 200, 300 }));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (*edit, { 30, 10 })));
    ASSERT_TRUE (xdotool ("click 1"));
    ASSERT_TRUE (eventually ([&] { return edit->isBeingEdited(); }));
    auto* editor = edit->getCurrentTextEditor();
    EXPECT_EQ (editor->getText(), "25"); // without unit
    EXPECT_EQ (editor->getHighlightedText(), "25");

    // Return with the text unchanged writes nothing.
    edit->hideEditor (false);
    EXPECT_TRUE (undoNames().empty());

    edit->showEditor();
    edit->getCurrentTextEditor()->setText ("100");
    edit->hideEditor (false);
    settle();
    EXPECT_EQ (serverValue (instrument.level()), 100);
    EXPECT_EQ (edit->getText(), "100");

    // Invalid text shows the connection's text again.
    edit->showEditor();
    edit->getCurrentTextEditor()->setText ("abc");
    edit->hideEditor (false);
    settle();
    EXPECT_EQ (edit->getText(), section->level.getText (false));
    EXPECT_EQ (undoNames().front(), "Value Change: Level");
}

TEST_F (ValueEditTest, WheelStepsOneIndexPerEventAndCommitsTypedTextFirst)
{
    const auto t0 = juce::Time (5000000);
    edit->mouseWheelMove (mouseEventAt (*edit, { 5.0f, 5.0f }, {}, t0), wheel (0.0f, 5.0f));
    settle();
    EXPECT_EQ (serverValue (instrument.level()), 26);

    edit->showEditor();
    edit->getCurrentTextEditor()->setText ("40");
    edit->mouseWheelMove (mouseEventAt (*edit, { 5.0f, 5.0f }, {}, t0 + juce::RelativeTime (1)), wheel (0.0f, -0.01f));
    EXPECT_FALSE (edit->isBeingEdited());
    settle();
    // The typed value is written first, in a transaction of its own that the open wheel gesture's
    // step joins; the step starts from the value the instrument last reported.
    EXPECT_EQ (undoNames(), (std::vector<std::string> (2, "Value Change: Level")));

    // A non-numeric connection shows its text but ignores the wheel.
    Corvane::Common::ParameterConnection text (false, false);
    text.setSection (section.get());
    text.setObject (section->mode.getObject());
    ValueEdit modeEdit (&manager, &text, 11, juce::Justification::centred, false);
    modeEdit.mouseWheelMove (mouseEventAt (modeEdit, { 5.0f, 5.0f }, {}, t0 + juce::RelativeTime (2)), wheel (0.0f, 1.0f));
    settle();
    EXPECT_EQ (modeEdit.getText(), section->mode.getText (false));
}

TEST_F (ValueEditTest, TheTextTurnsOrangeWhileThereAreModulations)
{
    ValueEdit cutoff (&manager, &section->cutoff, 11, juce::Justification::centred, false);
    cutoff.setSize (60, 20);
    section->cutoff.addModulation (3);
    ASSERT_TRUE (eventually ([&] { return section->cutoff.getNumModulations() == 1; }));
    snapshot (cutoff, "ValueEdit-modulated");
    EXPECT_EQ (cutoff.findColour (juce::Label::textColourId).getARGB(), 0xffd48600u);
    edit->setEnabled (false);
    snapshot (*edit, "ValueEdit-disabled");
    EXPECT_EQ (edit->findColour (juce::Label::textColourId).getARGB(), 0xffb3b3b3u);
}
