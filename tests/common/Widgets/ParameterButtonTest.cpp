#include "WidgetTestSupport.h"

#include "common/Widgets/EnableButton.h"
#include "common/Widgets/SimpleParameterTextButton.h"
#include "common/Widgets/SimpleParameterToggleButton.h"

using namespace CorvaneEditorTest;
using namespace Corvane::Common;

namespace
{
class ParameterButtonTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();

        if (HasFatalFailure())
            return;

        setOnServer (instrument.level(), 0);
        instrument.changeTree ([&] { instrument.getPatchUndoManager().clearUndoHistory(); });
        settle();
    }
};
} // namespace

TEST_F (ParameterButtonTest, AToggleWritesOneAndZeroAsTwoTransactions)
{
    const PointerLock pointer;
    SimpleParameterToggleButton toggle (&manager, &section->level);
    toggle.setSize (20, 20);
    ASSERT_TRUE (showOnDesktop (toggle, { 400, 400 }));

    for (int expected : { 1, 0 })
    {
        // A click that a window of another GUI test on the shared display took changes nothing:
        // click again then. A click that arrived changes the value, so none is repeated.
        const auto arrived = [&] { return serverValue (instrument.level()) == expected; };
        for (int attempt = 0; attempt < 3 && ! arrived(); ++attempt)
        {
            ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (toggle, { 7, 10 })));
            ASSERT_TRUE (xdotool ("click 1"));
            runMessageLoopUntil (arrived);
        }
        settle();
        EXPECT_EQ (serverValue (instrument.level()), expected);
        EXPECT_EQ (toggle.getToggleState(), expected == 1);
    }

    EXPECT_EQ (undoNames(), (std::vector<std::string> (2, "Value Change: Level")));
}

TEST_F (ParameterButtonTest, StatesForAnIndexOfTwo)
{
    setOnServer (instrument.level(), 2);
    settle();
    SimpleParameterToggleButton toggle (&manager, &section->level);
    SimpleParameterTextButton text (&manager, &section->level, juce::Colour (0xff626262), juce::Colour (0xff2a7adb), {}, {});
    SimpleParameterTextButton onOff (&manager, &section->level, juce::Colour (0xff626262), juce::Colour (0xff2a7adb), "Off", "On");
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_FALSE (text.getToggleState());
    EXPECT_EQ (text.getButtonText(), "Level"); // the name, in both states
    EXPECT_EQ (onOff.getButtonText(), "Off");

    setOnServer (instrument.level(), 1);
    ASSERT_TRUE (eventually ([&] { return text.getToggleState(); }));
    EXPECT_EQ (text.getButtonText(), "Level");
    EXPECT_EQ (onOff.getButtonText(), "On");
}

TEST_F (ParameterButtonTest, AClickOnAnUnboundButtonShowsTheConnectionsStateAgain)
{
    ParameterConnection loose (false, true);
    SimpleParameterToggleButton toggle (&manager, &loose);
    EXPECT_FALSE (toggle.getToggleState());
    toggle.triggerClick();
    runMessageLoopFor (20);
    EXPECT_FALSE (toggle.getToggleState());
}

TEST_F (ParameterButtonTest, Snapshots)
{
    SimpleToggleButton box (false, juce::Colour (0xff01cc70), juce::Colour (0xff3f3f3f));
    box.setSize (20, 20);
    box.setToggleState (true, juce::dontSendNotification);
    const auto image = snapshot (box, "SimpleToggleButton-on");
    EXPECT_EQ (image.getPixelAt (0, 3).getARGB(), 0xff3f3f3fu);   // frame from (0, 3)
    EXPECT_EQ (image.getPixelAt (13, 16).getARGB(), 0xff3f3f3fu);
    EXPECT_EQ (image.getPixelAt (14, 10).getAlpha(), 0);          // 14 wide
    EXPECT_EQ (image.getPixelAt (2, 5).getARGB(), 0xff01cc70u);   // 10 × 10 mark
    EXPECT_EQ (image.getPixelAt (11, 14).getARGB(), 0xff01cc70u);
    EXPECT_EQ (image.getPixelAt (12, 10).getARGB(), 0xff3f3f3fu);

    SimpleParameterTextButton button (&manager, &section->level, juce::Colour (0xff333333), juce::Colour (0xff2a7adb), "Sync", {});
    button.setSize (60, 20);
    snapshot (button, "SimpleParameterTextButton-enabled");
    button.setEnabled (false);
    EXPECT_EQ (snapshot (button, "SimpleParameterTextButton-disabled").getPixelAt (30, 2).getARGB(), 0xff626262u);

    section->cutoff.addModulation (3);
    ASSERT_TRUE (eventually ([&] { return section->cutoff.getNumModulations() == 1; }));
    SimpleParameterToggleButton modulated (&manager, &section->cutoff);
    modulated.setSize (20, 20);
    snapshot (modulated, "SimpleParameterToggleButton-modulated");
    EXPECT_EQ (snapshot (modulated, "SimpleParameterToggleButton-modulated").getPixelAt (0, 3).getARGB(), 0xffd48600u);

    EnableButton enable (&manager, &section->level);
    enable.setSize (18, 18);
    snapshot (enable, "EnableButton-off");
    enable.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (containsColour (snapshot (enable, "EnableButton-on"), juce::Colour (0xff01cc70)));
    enable.setEnabled (false);
    snapshot (enable, "EnableButton-disabled");
}
