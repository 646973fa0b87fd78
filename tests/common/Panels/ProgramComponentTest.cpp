/*
 * Checks the program panel's geometry, its mode-dependent controls and its modulatable connections
 * while nothing is bound. The fixture supplies the popup owner and a program model without a
 * client, and both outlive the panel a test creates. One test uses the full 400 by 170 size; the
 * other takes height away to see which controls give way.
 */
#include "../Widgets/WidgetTestSupport.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Panels/ProgramComponent.h"
#include "common/Parameter/ProgramParameterModel.h"

using namespace CorvaneEditorTest;
using Corvane::Common::ParameterConnection;
using Corvane::Common::ProgramComponent;
using R = juce::Rectangle<int>;

namespace
{
class Program : public Corvane::Common::ProgramParameterModel
{
public:
    Program() : ProgramParameterModel (nullptr) {}
    // Answers null, so a panel on this model has no patch section to draw on.
    ParameterModelSection* getPatchModel() override { return nullptr; }
};

struct ProgramPanelTest : public ::testing::Test
{
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::DatabasePopupOwner owner;
    Program program;
};
} // namespace

TEST_F (ProgramPanelTest, UnboundItLaysOutAt400By170WithThePolyControls)
{
    ProgramComponent panel (owner, nullptr, program);
    panel.setSize (400, 170);

    // The left edge follows the measured end of the title, so this check does not depend on the
    // font's exact text width.
    EXPECT_EQ (panel.getProgramSelector().getBounds(), R (5 + panel.getTitleEnd(), 5, 215, 18));
    EXPECT_EQ (panel.getModeButton().getBounds(), R (5, 33, 50, 18));
    // Single Trigger and Legato share one place, as do Max Notes and Priority. The mode decides
    // which of each pair is visible, so equal bounds are intended.
    EXPECT_EQ (panel.getSingleTriggerButton().getBounds(), R (65, 33, 75, 18));
    EXPECT_EQ (panel.getLegatoButton().getBounds(), R (65, 33, 75, 18));
    EXPECT_EQ (panel.getMaxNotes().getBounds(), R (150, 33, 136, 18));
    EXPECT_EQ (panel.getPriority().getBounds(), R (150, 33, 136, 18));
    EXPECT_EQ (panel.getTriggerOn().getBounds(), R (5, 68, 80, 34));
    EXPECT_EQ (panel.getHoldButton().getBounds(), R (5, 110, 80, 18));
    EXPECT_EQ (panel.getTranspose().getBounds(), R (15, 134, 60, 31));

    // Knob 3 starts at 103 + 67 * 3 = 304 and ends at 371; the row's bottom is 88 + 69 = 157,
    // within the 170.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (panel.getUnisonKnob (i).getBounds(), R (103 + 67 * i, 88, 67, 69)) << i;

    // Without a target the mode reads 0: poly.
    EXPECT_TRUE (panel.getSingleTriggerButton().isVisible());
    EXPECT_TRUE (panel.getMaxNotes().isVisible());
    EXPECT_FALSE (panel.getLegatoButton().isVisible());
    EXPECT_FALSE (panel.getPriority().isVisible());

    EXPECT_EQ (panel.getModeButton().getButtonText(), "Poly");
    EXPECT_EQ (panel.getTriggerOn().getWidget().getButtonText(), "Key-On");
    EXPECT_EQ (panel.getTriggerOn().getCaption()->getText(), "Trigger On");
    EXPECT_EQ (panel.getTranspose().getCaption()->getText(), "Transpose");
    EXPECT_EQ (panel.getMaxNotes().getCaption()->getText(), "Max# of Notes");
    EXPECT_EQ (panel.getUnisonKnob (0).getCaption()->getText(), "# Voices");

    juce::Array<ParameterConnection*> modulatable;
    panel.getModulatableConnections (modulatable);
    // juce::Array returns null for an index out of range, so the size is settled before single
    // entries are compared.
    ASSERT_EQ (modulatable.size(), 4);
    EXPECT_EQ (modulatable[0], program.getConnection ("Unison Voices"));
    EXPECT_EQ (modulatable[3], program.getConnection ("Unison Stereo Spread"));
    snapshot (panel, "program-panel-unbound");
}

TEST_F (ProgramPanelTest, ALowPanelShrinksTheUnisonKnobsAndTransposeFirst)
{
    ProgramComponent panel (owner, nullptr, program);
    panel.setSize (400, 140);

    // The 5-pixel margin puts the usable bottom at 135. Transpose starts at 134 and keeps 1 pixel;
    // the knobs start at 88 and keep 47 of their 69.
    EXPECT_EQ (panel.getTranspose().getBounds(), R (15, 134, 60, 1));
    EXPECT_EQ (panel.getUnisonKnob (0).getBounds(), R (103, 88, 67, 47));
    EXPECT_EQ (panel.getModeButton().getBounds(), R (5, 33, 50, 18));

    // The fixed offsets, such as the first knob's 103 and 88, now lie outside the panel, so the
    // room left for a child is negative until it is clamped.
    panel.setSize (20, 20);

    for (auto* child : panel.getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << child->getBounds().toString();
}
