/*
 * Checks where the arpeggiator panel puts its controls and which parameters it offers for
 * modulation. The fixture supplies a default look and feel and a parameter model, and each test
 * builds its own panel on them and sets a size. The expected bounds follow from a fixed column at
 * the right edge, with the knobs sharing what is left.
 */
#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/ArpeggiatorComponent.h"
#include "common/Parameter/Performance/ArpeggiatorParameterModel.h"
#include "common/Widgets/EnableButton.h"

using namespace CorvaneEditorTest;
using Corvane::Common::ArpeggiatorComponent;
using Corvane::Common::ParameterConnection;
using R = juce::Rectangle<int>;

namespace
{
struct ArpeggiatorPanelTest : public ::testing::Test
{
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    // Clears the default while lookAndFeel still exists: the fixture's members are destroyed only
    // after TearDown, and the panels, being locals of the test bodies, are gone before it.
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::ArpeggiatorParameterModel arpeggiator { nullptr };
};
} // namespace

TEST_F (ArpeggiatorPanelTest, LayoutAt320By118UsesTheKnobWidthFactor)
{
    ArpeggiatorComponent panel (nullptr, arpeggiator);
    panel.setSize (320, 118);

    EXPECT_EQ (panel.getModeMenu().getBounds(), R (250, 5, 65, 18));
    const char* texts[] = { "Sync", "Sort", "Latch" };

    for (int i = 0; i < 3; ++i)
    {
        // Rows of 18 px with 5 px gaps give y = 28, 51 and 74. The column starts at 320 - 5 - 65 =
        // 250.
        EXPECT_EQ (panel.getSwitch (i).getBounds(), R (250, 28 + 23 * i, 65, 18)) << i;
        EXPECT_EQ (panel.getSwitch (i).getButtonText(), texts[i]);
    }

    EXPECT_EQ (panel.getResolution().getBounds(), R (5, 34, 38, 44));
    EXPECT_EQ (panel.getResolution().getCaption()->getText(), "Res");

    // 206 px for the knobs: 0.33 of it is 67 each, 5 px stay empty.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (panel.getKnob (i).getBounds(), R (44 + 67 * i, 28, 67, 69)) << i;

    ASSERT_NE (panel.getEnableButton(), nullptr);
    EXPECT_EQ (panel.getEnableButton()->getConnection(), arpeggiator.getConnection ("Enable"));

    juce::Array<ParameterConnection*> modulatable;
    panel.getModulatableConnections (modulatable);
    // Array equality also compares the order, so Swing has to come before Gate and no third
    // connection may appear.
    const juce::Array<ParameterConnection*> expected { arpeggiator.getConnection ("Swing"), arpeggiator.getConnection ("Gate") };
    EXPECT_EQ (modulatable, expected);
    snapshot (panel, "arpeggiator-panel-unbound");
}

TEST_F (ArpeggiatorPanelTest, ANarrowPanelKeepsTheRightColumnAndShrinksTheRest)
{
    ArpeggiatorComponent panel (nullptr, arpeggiator);
    panel.setSize (150, 118);

    EXPECT_EQ (panel.getSwitch (2).getBounds(), R (80, 74, 65, 18));
    EXPECT_EQ (panel.getResolution().getBounds(), R (5, 34, 38, 44));
    // The right column now starts at 80 and the knobs at 44, which leaves 36 px; 36 * 0.33 = 11.88
    // is cut to 11.
    const int knobWidth = (int) (36 * 0.33f);
    EXPECT_EQ (panel.getKnob (0).getBounds(), R (44, 28, knobWidth, 69));

    // Narrower than the 65 px column itself, so only non-negative child sizes are required here.
    panel.setSize (40, 40);

    for (auto* child : panel.getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << child->getBounds().toString();
}
