/*
 * Checks the layout, captions and parameter bindings of the envelope panel, and the sizing of its
 * trigger strip. Panels are built on one of two envelope models, with the intensity and velocity
 * connections passed or left null to show which knobs appear and where. Most expected bounds come
 * from 5 px margins and knobs 67 px wide. The trigger strip is also tested alone, because its
 * value width depends on measured text.
 */
#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/EnvelopeComponent.h"
#include "common/Parameter/Patch/AdsrParameterModel.h"

using namespace CorvaneEditorTest;
using Corvane::Common::AdsrParameterModel;
using Corvane::Common::EnvelopeComponent;
using Corvane::Common::ParameterConnection;
using Corvane::Common::TriggerComponent;
using R = juce::Rectangle<int>;

namespace
{
struct EnvelopePanelTest : public ::testing::Test
{
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    // Resets the default before lookAndFeel is destroyed with the fixture; panels made in the test
    // bodies are already gone by then.
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    AdsrParameterModel filterEnvelope { nullptr, "Filter EG", 711, false };
    // The flag differs from the filter model's. A panel on this model reports an amp envelope and
    // has no note-on button.
    AdsrParameterModel ampEnvelope { nullptr, "Amp EG", 715, true };
    ParameterConnection intensity { true, true }, velocity { true, true };
};
} // namespace

TEST_F (EnvelopePanelTest, LayoutAt360By300)
{
    EnvelopeComponent panel ("Filter", nullptr, nullptr, filterEnvelope, &intensity, &velocity);
    panel.setSize (360, 300);

    EXPECT_EQ (panel.getTitle().getBounds(), R (5, 5, 120, 18));
    EXPECT_EQ (panel.getGraphic().getBounds(), R (5, 25, 200, 69));
    // Velocity takes the first place right of the graphic, at 5 + 200 = 205, and Intensity the
    // next, 67 px further on.
    EXPECT_EQ (panel.getVelocityKnob()->getBounds(), R (205, 25, 67, 69));
    EXPECT_EQ (panel.getIntensityKnob()->getBounds(), R (272, 25, 67, 69));

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (panel.getTimeKnob (i).getBounds(), R (5 + 67 * i, 96, 67, 69)) << i;

    // 268 is four knob widths of 67, so the divider and the trigger strip end where the time knobs
    // do.
    EXPECT_EQ (panel.getDivider().getBounds(), R (5, 175, 268, 2));
    EXPECT_EQ (panel.getTrigger().getBounds(), R (5, 179, 268, 36));
    // The curve column fills the rest: it starts at 5 + 268 = 273 and ends at the margin, 355,
    // which makes 82 px.
    EXPECT_EQ (panel.getCurveLabel().getBounds(), R (273, 101, 82, 15));
    // The edits are inset by 2 px on each side, 82 - 4 = 78, and follow each other every 18 px.
    EXPECT_EQ (panel.getCurveEdit (0).getBounds(), R (275, 119, 78, 15));
    EXPECT_EQ (panel.getCurveEdit (1).getBounds(), R (275, 137, 78, 15));
    EXPECT_EQ (panel.getCurveEdit (2).getBounds(), R (275, 155, 78, 15));

    // Captions and bindings as the section names them.
    const char* captions[] = { "Attack", "Decay", "Sustain", "Release" };

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (panel.getTimeKnob (i).getCaption()->getText(), captions[i]);

    EXPECT_EQ (panel.getCurveEdit (1).getCaption()->getText(), "Dec");
    EXPECT_EQ (panel.getCurveEdit (1).getCaptionWidth(), 28);
    EXPECT_EQ (panel.getTrigger().getSourceWidget().getCaption()->getText(), "Trigger Source");
    EXPECT_EQ (panel.getTrigger().getValueWidget().getCaption()->getText(), "Threshold");
    ASSERT_NE (panel.getTrigger().getNoteOnButton(), nullptr);

    juce::Array<ParameterConnection*> modulatable;
    panel.getModulatableConnections (modulatable);
    const char* names[] = { "Attack", "Decay", "Sustain", "Release", "Attack Curve", "Decay Curve", "Release Curve" };
    // An assertion that ends the test, since the loop below relies on seven entries. Intensity and
    // Velocity are bound to knobs but do not belong to this list.
    ASSERT_EQ (modulatable.size(), 7);

    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (modulatable[i], filterEnvelope.getConnection (names[i])) << names[i];

    snapshot (panel, "envelope-panel-filter");
}

TEST_F (EnvelopePanelTest, TheAmpPanelHasOnlyVelocityAndNoNoteOnSwitch)
{
    EnvelopeComponent amp ("Amp", nullptr, nullptr, ampEnvelope, nullptr, &velocity);
    amp.setSize (360, 300);
    EXPECT_EQ (amp.getIntensityKnob(), nullptr);
    // The same place as in the filter panel: a missing Intensity knob does not move Velocity.
    EXPECT_EQ (amp.getVelocityKnob()->getBounds(), R (205, 25, 67, 69));
    EXPECT_EQ (amp.getTrigger().getNoteOnButton(), nullptr);
    // Only the source and value widgets remain, so the button is not merely hidden but was never
    // added.
    EXPECT_EQ (amp.getTrigger().getNumChildComponents(), 2);
    EXPECT_TRUE (amp.getGraphic().isAmpEnvelope());
    snapshot (amp, "envelope-panel-amp");

    // Without Velocity the Intensity knob takes its place; with neither the area stays empty.
    EnvelopeComponent intensityOnly ("Pitch", nullptr, nullptr, filterEnvelope, &intensity, nullptr);
    intensityOnly.setSize (360, 300);
    EXPECT_EQ (intensityOnly.getIntensityKnob()->getBounds(), R (205, 25, 67, 69));

    EnvelopeComponent neither ("Pitch", nullptr, nullptr, filterEnvelope, nullptr, nullptr);
    neither.setSize (360, 300);

    // The rectangle covers both knob places. The graphic ends at x = 205 and the time knobs start
    // at y = 96, so neither touches it.
    for (auto* child : neither.getChildren())
        EXPECT_FALSE (child->getBounds().intersects (R (206, 25, 150, 69))) << child->getName();
}

TEST_F (EnvelopePanelTest, ANarrowPanelSqueezesTheCurveColumnToNothing)
{
    EnvelopeComponent panel ("Filter", nullptr, nullptr, filterEnvelope, &intensity, &velocity);
    // The right margin now lies at 265. The fourth time knob starts at 5 + 3 * 67 = 206 and is cut
    // to 59 px, while the curve column would start at 273 and gets no width.
    panel.setSize (270, 300);
    EXPECT_EQ (panel.getCurveLabel().getWidth(), 0);
    EXPECT_EQ (panel.getCurveEdit (0).getWidth(), 0);
    EXPECT_EQ (panel.getTimeKnob (3).getBounds(), R (206, 96, 59, 69));
    // Even at zero width the edit stays near the margin: 265 plus the 2 px inset is the limit.
    EXPECT_LE (panel.getCurveEdit (0).getX(), 267);
}

TEST_F (EnvelopePanelTest, TheTriggerStripSizesItsValueByTheCaption)
{
    ParameterConnection source { false, true }, value { false, true }, noteOn { false, true };

    // The cases vary one thing at a time from the first: a longer caption, a narrower strip, no
    // button.
    const struct
    {
        const char* caption;
        int width;
        bool withNoteOn;
    } cases[] = { { "Threshold", 268, true },
                  { "A much longer threshold caption", 268, true },
                  { "Threshold", 150, true },
                  { "Threshold", 268, false } };

    for (const auto& c : cases)
    {
        TriggerComponent strip (nullptr, &source, &value, c.withNoteOn ? &noteOn : nullptr, "Trigger Source",
                                c.caption);
        strip.setSize (c.width, 36);
        auto& caption = *strip.getValueWidget().getCaption();
        // Measured with the caption's own font, so the expectation follows the font in use instead
        // of a fixed pixel count. Rounding up keeps the last fraction of a pixel.
        const int textWidth = (int)std::ceil (caption.getFont().getStringWidthFloat (c.caption));
        // The source always takes 100 px. A strip of 150 therefore leaves the value at most 50,
        // however long its caption is.
        const int valueWidth = juce::jmin (c.width - 100, textWidth + 8);
        EXPECT_EQ (strip.getSourceWidget().getBounds(), R (0, 0, 100, 36)) << c.caption;
        EXPECT_EQ (strip.getValueWidget().getBounds(), R (100, 0, valueWidth, 36)) << c.caption;
        EXPECT_EQ (strip.getNumChildComponents(), c.withNoteOn ? 3 : 2);

        if (auto* button = strip.getNoteOnButton())
        {
            const int rest = c.width - 100 - valueWidth;
            // With at least 45 px left the button starts right after the value widget. Otherwise
            // it moves left by half of what is missing: a rest of 5 lacks 40, so it overlaps the
            // value by 20.
            EXPECT_EQ (button->getX(), 100 + valueWidth - juce::jmax (0, 45 - rest) / 2) << c.caption << " " << c.width;
            EXPECT_EQ (button->getWidth(), 45);
            EXPECT_EQ (button->getHeight(), 18);
            // Centred on the source pop-up's row.
            const auto popup = strip.getSourceWidget().getWidget().getBoundsInParent();
            // The pop-up's bounds are relative to the source widget. That widget sits at y = 0 of
            // the strip, so the two vertical centres can be compared directly.
            EXPECT_NEAR (button->getBounds().getCentreY(), popup.getCentreY() + 1, 2) << c.caption;
        }
    }
}
