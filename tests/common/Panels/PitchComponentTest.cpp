/*
 * Builds pitch panels without a client and compares the bounds, captions, visibility and menu
 * permission they report with fixed numbers. The fixture owns the look and feel, the parameter
 * model and the random connection, while each test keeps its panels on the stack, so a panel goes
 * before the objects it was given. Every panel is sized before its bounds are read.
 */
#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/PitchComponent.h"
#include "common/Parameter/Patch/PitchParameterModel.h"

using namespace CorvaneEditorTest;
using Corvane::Common::ParameterConnection;
using Corvane::Common::PitchComponent;
using R = juce::Rectangle<int>;

namespace
{
struct PitchPanelTest : public ::testing::Test
{
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    // JUCE keeps only a pointer to the default look and feel, so it is cleared here, before the
    // fixture's member is destroyed.
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    /** Whether a right click at a point of child (in its own coordinates) may open the panel's menu. */
    static bool menuAllowed (PitchComponent& panel, juce::Component& child, juce::Point<float> at)
    {
        return panel.canShowMenu (mouseEventAt (child, at, juce::ModifierKeys::rightButtonModifier));
    }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::PitchParameterModel pitch { nullptr, 727, 715 };
    ParameterConnection randomPitch { false, true };
};
} // namespace

TEST_F (PitchPanelTest, UntitledAndTitledLayoutsWithPortamentoOff)
{
    PitchComponent panel (nullptr, pitch, &randomPitch, {});
    panel.setSize (400, 250);
    const char* captions[] = { "Octave", "Transp", "Tune", "LFO", "Slope", "Random" };

    for (int i = 0; i < 6; ++i)
    {
        // Knobs stand edge to edge: knob 5 runs from x 5 + 56 * 5 = 285 to 341, and the row ends
        // at y 5 + 69 = 74.
        EXPECT_EQ (panel.getKnob (i).getBounds(), R (5 + 56 * i, 5, 56, 69)) << i;
        EXPECT_EQ (panel.getKnob (i).getCaption()->getText(), captions[i]);
    }

    EXPECT_EQ (panel.getKnob (5).getConnection(), &randomPitch);
    EXPECT_EQ (panel.getDivider().getBounds(), R (5, 78, 390, 2));
    EXPECT_EQ (panel.getPortamentoButton().getBounds(), R (5, 84, 67, 20));

    // Unbound, Portamento reads 0: the rest of its row is hidden and never laid out.
    EXPECT_FALSE (panel.getFingeredButton().isVisible());
    EXPECT_FALSE (panel.getTypeButton().isVisible());
    EXPECT_FALSE (panel.getTimeEdit().isVisible());
    EXPECT_TRUE (panel.getTimeEdit().getBounds().isEmpty());
    EXPECT_EQ (panel.getTypeButton().getButtonText(), "Rate");

    juce::Array<ParameterConnection*> modulatable;
    panel.getModulatableConnections (modulatable);
    // Array equality compares element by element, so the order counts too; the LFO and Random
    // knobs' connections must be absent.
    const juce::Array<ParameterConnection*> expected { pitch.getConnection ("Octave"), pitch.getConnection ("Transpose"),
                                                       pitch.getConnection ("Tune"), pitch.getConnection ("Slope") };
    EXPECT_EQ (modulatable, expected);

    PitchComponent titled (nullptr, pitch, &randomPitch, "Pitch");
    titled.setSize (400, 250);
    // A title moves the content down by 28 pixels: knobs from 5 to 33, divider from 78 to 106.
    EXPECT_EQ (titled.getKnob (0).getBounds(), R (5, 33, 56, 69));
    EXPECT_EQ (titled.getDivider().getBounds(), R (5, 106, 390, 2));
}

TEST_F (PitchPanelTest, TheRandomKnobsAreaRefusesTheSectionMenu)
{
    PitchComponent panel (nullptr, pitch, &randomPitch, {});
    panel.setSize (400, 250);

    EXPECT_FALSE (menuAllowed (panel, panel.getKnob (5), { 10.0f, 10.0f }));
    // This point lies on the panel itself, right of knob 5's edge at 341: the refusing area is
    // wider than the knob.
    EXPECT_FALSE (menuAllowed (panel, panel, { 390.0f, 70.0f }));
    EXPECT_TRUE (menuAllowed (panel, panel.getKnob (0), { 10.0f, 10.0f }));
    EXPECT_TRUE (menuAllowed (panel, panel, { 290.0f, 76.0f })); // below the knob row
    EXPECT_TRUE (menuAllowed (panel, panel.getPortamentoButton(), { 5.0f, 5.0f }));
}
