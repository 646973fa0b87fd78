/*
 * Checks the texts, placement and painting of the about panel. One panel is resized through
 * several cases, so each layout has to follow from the current size alone. In a large enough panel
 * both labels are 20 px high and keep 10 px margins.
 */
#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/AboutComponent.h"

#include <gtest/gtest.h>

using Corvane::Common::AboutComponent;

TEST (AboutComponent, LaysTheLabelsOutAlongTheBottom)
{
    AboutComponent about ("SonavexLogomedium_png");
    EXPECT_TRUE (about.getCopyrightLabel().getText().contains (juce::String (juce::Time::getCurrentTime().getYear())));
    EXPECT_TRUE (about.getVersionLabel().getText().startsWith ("Version: "));

    struct Case
    {
        int width, height;
        juce::Rectangle<int> copyright, version;
    };

    // At 600 x 400 the inner width 580 splits into 290 each, and y is 400 - 10 - 20 = 370. At
    // height 30 only 10 px remain between the margins, so the labels shrink to that.
    const Case cases[] = {
        { 600, 400, { 10, 370, 290, 20 }, { 300, 370, 290, 20 } },
        { 101, 30, { 10, 10, 40, 10 }, { 50, 10, 41, 10 } }, // odd inner width: the copyright takes the integer half
        { 19, 400, { 10, 370, 0, 20 }, { 10, 370, 0, 20 } }, // narrower than 20 px: both labels are empty
        { 300, 5, { 10, 10, 140, 0 }, { 150, 10, 140, 0 } },
    };

    for (const auto& c : cases)
    {
        about.setSize (c.width, c.height);
        EXPECT_EQ (about.getCopyrightLabel().getBounds(), c.copyright) << c.width << " x " << c.height;
        EXPECT_EQ (about.getVersionLabel().getBounds(), c.version) << c.width << " x " << c.height;
    }

    // The last case left the panel 5 px high, so it needs a usable size before it is painted.
    about.setSize (600, 400);
    const auto image = CorvaneEditorTest::snapshot (about, "AboutComponent");
    EXPECT_EQ (image.getPixelAt (0, 0).withAlpha (1.0f), juce::Colour (0xff4c4c4c));
    EXPECT_NE (image.getPixelAt (300, 200), image.getPixelAt (2, 200)); // the logo lies in the middle
}
