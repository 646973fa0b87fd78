/*
 * Pins down the filter panel's layout and visibility on a model built with a null first argument.
 * The fixture owns the look and feel and the model, and each test builds its own panel on them.
 * Setting the size lays the children out, so bounds are read straight after it, while visibility
 * is read only once the message loop has run.
 */
#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/FilterComponent.h"
#include "common/Parameter/Patch/FilterParameterModel.h"

using namespace CorvaneEditorTest;
using Corvane::Common::FilterComponent;
using Corvane::Common::ParameterConnection;
using R = juce::Rectangle<int>;

namespace
{
struct FilterPanelTest : public ::testing::Test
{
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    // The default is a global pointer to a fixture member, so it must be cleared before that
    // member is destroyed.
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::FilterParameterModel filter { nullptr, 719, 711, 703 };
};
} // namespace

TEST_F (FilterPanelTest, LayoutAt800By260)
{
    FilterComponent panel (nullptr, filter);
    panel.setSize (800, 260);

    EXPECT_EQ (panel.getTypeMenu().getBounds(), R (5 + panel.getTitleEnd(), 5, 110, 18));
    // Gain and Preset share one place, so showing both at once would make them overlap.
    EXPECT_EQ (panel.getGainCaption().getBounds(), R (635, 5, 40, 18));
    EXPECT_EQ (panel.getPresetCaption().getBounds(), R (635, 5, 40, 18));
    EXPECT_EQ (panel.getGainMenu().getBounds(), R (677, 5, 108, 18));
    EXPECT_EQ (panel.getPresetMenu().getBounds(), R (677, 5, 108, 18));

    const char* captions[] = { "Cutoff", "Resonance", "Input Trim", "Output", "Crossfade" };

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (panel.getKnob (i).getBounds(), R (5 + 67 * i, 33, 67, 69)) << i;
        EXPECT_EQ (panel.getKnob (i).getCaption()->getText(), captions[i]);
    }

    EXPECT_EQ (panel.getBassButton().getBounds(), R (7, 112, 63, 18));
    EXPECT_EQ (panel.getResonanceTypeButton().getBounds(), R (74, 112, 63, 18));
    // The two columns split what lies right of x 203, less a 5 px margin and a 2 px gap: (800 - 5
    // - 203 - 2) / 2 = 295.
    EXPECT_EQ (panel.getModeMenu (0).getBounds(), R (203, 112, 295, 18));
    EXPECT_EQ (panel.getModeMenu (1).getBounds(), R (500, 112, 295, 18));
    EXPECT_EQ (panel.getDivider().getBounds(), R (191, 140, 2, 72));

    // Four rows of 18 px end at 140 + 72 = 212, level with the divider's bottom. The edits are
    // inset by 1 px above and below.
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_EQ (panel.getSlider (row).getBounds(), R (5, 140 + 18 * row, 184, 18)) << row;
        EXPECT_EQ (panel.getManualCaption (0, row).getBounds(), R (203, 140 + 18 * row, 17, 18)) << row;
        EXPECT_EQ (panel.getManualCaption (1, row).getBounds(), R (500, 140 + 18 * row, 17, 18)) << row;
        EXPECT_EQ (panel.getManualEdit (0, row).getBounds(), R (226, 141 + 18 * row, 268, 16)) << row;
        EXPECT_EQ (panel.getManualEdit (1, row).getBounds(), R (523, 141 + 18 * row, 268, 16)) << row;
    }

    EXPECT_EQ (panel.getSlider (2).getCaption()->getText(), "Vel->Env");
    EXPECT_EQ (panel.getSlider (1).getCaptionWidth(), 67);
    EXPECT_EQ (panel.getBassButton().getButtonText(), "Full Bass");
    EXPECT_EQ (panel.getResonanceTypeButton().getButtonText(), "Std Res");
    EXPECT_EQ (panel.getManualEdit (1, 3).getConnection(), filter.getConnection ("Manual 2 Dry"));

    juce::Array<ParameterConnection*> modulatable;
    panel.getModulatableConnections (modulatable);
    // The arrays compare element by element, so the order counts, and the pointers must be the
    // model's own connections.
    const juce::Array<ParameterConnection*> expected { filter.getConnection ("Cutoff"), filter.getConnection ("Resonance"),
                                                       filter.getConnection ("Input Trim"), filter.getConnection ("Output Level"),
                                                       filter.getConnection ("Multi Filter Xfade") };
    EXPECT_EQ (modulatable, expected);
}

TEST_F (FilterPanelTest, UnboundOnlyTheTitleTypeFourKnobsAndFourSlidersStay)
{
    FilterComponent panel (nullptr, filter);
    panel.setSize (800, 260);
    // Hiding happens in the message loop, not in the constructor or setSize, so counting before
    // this wait could include children about to be hidden.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! panel.getBassButton().isVisible(); }, 60000));

    int shown = 0;

    // isVisible reads the child's own flag, so the panel need not be on screen.
    for (auto* child : panel.getChildren())
        shown += child->isVisible() ? 1 : 0;

    EXPECT_EQ (shown, 1 + 1 + 4 + 4); // title, type, knobs, sliders
    EXPECT_TRUE (panel.getTypeMenu().isVisible());
    EXPECT_FALSE (panel.getKnob (FilterComponent::crossfadeKnob).isVisible());
    EXPECT_FALSE (panel.getGainCaption().isVisible());
    EXPECT_FALSE (panel.getManualEdit (0, 0).isVisible());
    snapshot (panel, "filter-panel-unbound");
}

TEST_F (FilterPanelTest, ANarrowPanelLeavesTheModesAndManualColumnsWithoutWidth)
{
    FilterComponent panel (nullptr, filter);
    panel.setSize (200, 260);

    // The column sum from the 800 px layout gives (200 - 5 - 203 - 2) / 2 = -5 here, which has to
    // end up as 0.
    EXPECT_EQ (panel.getModeMenu (0).getWidth(), 0);
    EXPECT_EQ (panel.getModeMenu (1).getWidth(), 0);
    EXPECT_EQ (panel.getManualCaption (0, 0).getWidth(), 0);
    EXPECT_EQ (panel.getManualEdit (1, 0).getWidth(), 0);

    // Smaller than the two 5 px side margins together.
    panel.setSize (8, 8);

    for (auto* child : panel.getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << child->getBounds().toString();
}
