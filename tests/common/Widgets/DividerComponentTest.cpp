/*
 * Paints a divider into an image and compares one pixel with the expected colour, enabled and
 * disabled. A divider built with a colour derives its disabled colour from it, while one built
 * without takes both colours from its look and feel.
 */
#include "common/Widgets/DividerComponent.h"

#include <gtest/gtest.h>

using Corvane::Common::DividerComponent;

namespace
{
// The pixel at (1, 1) lies inside the 4 by 4 dividers used below.
juce::Colour paintedColour (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), false).getPixelAt (1, 1);
}
} // namespace

TEST (DividerComponent, AGivenColourDrawsFiveSeventhsOfItWhileItOrAParentIsDisabled)
{
    juce::Component parent;
    DividerComponent divider (juce::Colour (0xff8040c0));
    parent.addAndMakeVisible (divider);
    parent.setSize (10, 10);
    divider.setBounds (0, 0, 4, 4);

    EXPECT_TRUE (divider.isOpaque());
    EXPECT_EQ (paintedColour (divider), juce::Colour (0xff8040c0));
    parent.setEnabled (false);
    EXPECT_EQ (paintedColour (divider), juce::Colour (0xff5b2d89)); // 128, 64, 192 times 5/7, fractions dropped
    // Enables the parent again so that the next check depends on the divider's own state.
    parent.setEnabled (true);
    divider.setEnabled (false);
    EXPECT_EQ (paintedColour (divider), juce::Colour (0xff5b2d89));

    EXPECT_FALSE (DividerComponent (juce::Colour (0x80ffffff)).isOpaque());
    // Alpha stays at 0x80; 255 times 5/7 is 182.1, which gives 0xb6.
    EXPECT_EQ (DividerComponent (juce::Colour (0x80ffffff)).findColour (DividerComponent::disabledLineColourId), juce::Colour (0x80b6b6b6));
}

TEST (DividerComponent, WithoutAColourItFollowsTheLookAndFeel)
{
    juce::LookAndFeel_V4 look;
    look.setColour (DividerComponent::lineColourId, juce::Colour (0xff102030));
    // Used as it is, without the 5/7 scaling.
    look.setColour (DividerComponent::disabledLineColourId, juce::Colour (0xff405060));
    DividerComponent divider;
    divider.setLookAndFeel (&look);
    divider.setSize (4, 4);

    EXPECT_EQ (paintedColour (divider), juce::Colour (0xff102030));
    divider.setEnabled (false);
    EXPECT_EQ (paintedColour (divider), juce::Colour (0xff405060));
    divider.setLookAndFeel (nullptr);
}
