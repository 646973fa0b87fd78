#include "common/Widgets/CaptionLabel.h"
#include "common/Widgets/ComboBoxLabel.h"
#include "common/Widgets/CommonLookAndFeel.h"

#include "EditorTestEnvironment.h"

#include <gtest/gtest.h>

using Corvane::Common::CommonLookAndFeel;

TEST (CommonLookAndFeel, SmallMembers)
{
    CommonLookAndFeel lookAndFeel;
    EXPECT_EQ (lookAndFeel.getDefaultScrollbarWidth(), 8);
    EXPECT_EQ (lookAndFeel.getComboBoxArrowInset(), 7);
    EXPECT_EQ (lookAndFeel.getListFont().getHeight(), 14.0f);
    EXPECT_EQ (lookAndFeel.getControlFont().getHeight(), 13.0f);
    EXPECT_FALSE (lookAndFeel.getControlFont().isBold());
    EXPECT_TRUE (lookAndFeel.highlightsModulatedParameters());

    juce::Component component;
    component.setBounds (0, 0, 10, 6);
    juce::Image image (juce::Image::ARGB, 10, 6, true);
    juce::Graphics g (image);
    lookAndFeel.drawModulationTargetOutline (g, component);
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xffd48600u);
    EXPECT_EQ (image.getPixelAt (9, 5).getARGB(), 0xffd48600u);
    EXPECT_EQ (image.getPixelAt (4, 3).getAlpha(), 0);
}

TEST (CommonLookAndFeel, TooltipsStayInsideTheAreaAndAboveTheMouseAtTheBottom)
{
    CommonLookAndFeel lookAndFeel;
    const juce::Rectangle<int> area (0, 0, 800, 600);
    const auto layout = Corvane::Common::layoutTooltipText ("Cutoff", juce::Colours::black, 13.0f);
    const int width = (int) (layout.getWidth() + 14.0f), height = (int) (layout.getHeight() + 6.0f);

    EXPECT_EQ (lookAndFeel.getTooltipBounds ("Cutoff", { 100, 100 }, area), juce::Rectangle<int> (100, 116, width, height));

    // Near the bottom right corner: right edge on the area's, bottom 28 above the area's bottom.
    const auto corner = lookAndFeel.getTooltipBounds ("Cutoff", { 795, 595 }, area);
    EXPECT_EQ (corner.getRight(), 800);
    EXPECT_EQ (corner.getBottom(), 600 - 28);

    // Wider than the whole area: exactly as wide as the area.
    const auto wide = lookAndFeel.getTooltipBounds (juce::String::repeatedString ("wide ", 40), { 10, 10 }, { 0, 0, 120, 600 });
    EXPECT_EQ (wide.getX(), 0);
    EXPECT_EQ (wide.getWidth(), 120);
}

TEST (ComboBoxLabel, IsTheComboBoxTextLabel)
{
    CommonLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    auto* label = dynamic_cast<ComboBoxLabel*> (box.findChildWithID ("ComboBoxCachedGlyphLabel"));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "");
    EXPECT_EQ (label->getName(), "");
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ (label->getBorderSize(), juce::BorderSize<int> (0, 4, 0, 2));
    EXPECT_NE (label->getCachedComponentImage(), nullptr);
    EXPECT_EQ (label->getFont(), lookAndFeel.getComboBoxFont (box));
    box.setLookAndFeel (nullptr);
}

TEST (CaptionLabel, IsSetUpInItsParent)
{
    juce::Component parent;
    juce::Label label;
    Corvane::Common::setUpCaptionLabel (parent, label, "Cutoff", juce::Justification::centred);
    EXPECT_EQ (label.getParentComponent(), &parent);
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getText(), "Cutoff");
    EXPECT_EQ (label.getFont().getHeight(), 11.0f);
    EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (0));
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
}
