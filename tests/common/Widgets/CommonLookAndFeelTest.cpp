/*
 * Pins the look-and-feel's sizes, colours and painting, and the small label and icon functions
 * used with it. Most drawing tests call one paint method on a transparent image of a few pixels
 * and then probe single pixels, search for a colour or ask whether anything was drawn. Combo boxes
 * are instead painted as whole components through snapshot. The look-and-feel is a local object in
 * each test, so components that were given it are detached before it goes out of scope.
 */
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
    // In a 10 by 6 image, (0, 0) and (9, 5) are opposite corners and (4, 3) lies inside. Together
    // they show that the outline reaches the edges and leaves the interior untouched.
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
    // The box is the text layout plus 14 in width and 6 in height; the sum is cut to whole pixels,
    // not each part by itself.
    const int width = (int) (layout.getWidth() + 14.0f), height = (int) (layout.getHeight() + 6.0f);

    // With enough room the tooltip starts at the mouse's x and 16 below it: y 100 gives 116.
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
    // Setting the look-and-feel makes the combo box create its text label through it. The label is
    // found by component ID, and the cast shows that it is of the special type.
    auto* label = dynamic_cast<ComboBoxLabel*> (box.findChildWithID ("ComboBoxCachedGlyphLabel"));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "");
    EXPECT_EQ (label->getName(), "");
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ (label->getBorderSize(), juce::BorderSize<int> (0, 4, 0, 2));
    // The label paints through a cached image, so the box need not draw its text anew at each
    // repaint.
    EXPECT_NE (label->getCachedComponentImage(), nullptr);
    EXPECT_EQ (label->getFont(), lookAndFeel.getComboBoxFont (box));
    box.setLookAndFeel (nullptr);
}

TEST (CaptionLabel, IsSetUpInItsParent)
{
    juce::Component parent;
    juce::Label label;
    // One call adds the label to the parent, makes it visible and sets text, font, border and
    // justification. The parent does not take ownership.
    Corvane::Common::setUpCaptionLabel (parent, label, "Cutoff", juce::Justification::centred);
    EXPECT_EQ (label.getParentComponent(), &parent);
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getText(), "Cutoff");
    EXPECT_EQ (label.getFont().getHeight(), 11.0f);
    EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (0));
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
}

//==============================================================================
#include "WidgetTestSupport.h"

using namespace CorvaneEditorTest;

namespace
{
/** Draws with a look-and-feel into a cleared image of the given size. */
template <typename Draw>
juce::Image drawn (int width, int height, Draw&& draw)
{
    // The last argument clears the image to transparent, which isBlank relies on: a pixel that
    // nobody painted keeps alpha 0.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

// Looks at alpha alone, so an opaque black pixel counts as drawn. The search ends at the first
// such pixel.
bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}
} // namespace

TEST (CommonLookAndFeel, Palette)
{
    CommonLookAndFeel lookAndFeel;
    // Whole ARGB values are compared, so transparency counts too: 0x8a000000 is black with alpha
    // 138 of 255, and 0 is fully transparent.
    const std::pair<int, juce::uint32> expected[] = {
        { 0, 0xff0060d4 }, { 2, 0xff333333 }, { 5, 0x8a000000 }, { 9, 0xffd48600 }, { 11, 0x00000000 }, { 12, 0xff2d2d2d },
        { 14, 0xff1b1b1b }, { 15, 0xff242424 }, { 36, 0xffb3b3b3 }, { 37, 0xff686868 }, { 40, 0xff01cc70 }, { 44, 0xff3c9a54 },
        { juce::Slider::trackColourId, 0xff003c84 }, { juce::PopupMenu::backgroundColourId, 0xff4a4a4a },
        { juce::TableHeaderComponent::textColourId, 0xff000000 }, { juce::TextEditor::focusedOutlineColourId, 0 },
    };

    for (const auto& [id, argb] : expected)
        EXPECT_EQ (lookAndFeel.findColour (id).getARGB(), argb) << "colour id " << id;

    // The slider track is the accent at 0.625; the light accent is the accent brightened by 0.2.
    EXPECT_EQ (CommonLookAndFeel::scaled (juce::Colour (CommonLookAndFeel::accentBlue), 0.625f).getARGB(), 0xff003c84u);
    // Brightening by 0.2 divides each channel's distance from 255 by 1.2. Red gives 255 - 255 /
    // 1.2 = 42.5, cut to 0x2a; green gives 255 - 159 / 1.2 = 122.5, cut to 0x7a.
    EXPECT_EQ (CommonLookAndFeel::getLightAccent().getARGB(), 0xff2a7adbu);
    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_NE (Corvane::Common::getRobotoTypeface(), nullptr);
}

TEST (CommonLookAndFeel, ScrollBarsAndListRows)
{
    CommonLookAndFeel lookAndFeel;
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lookAndFeel);

    // A bar narrower than 5 pixels has a thumb of width 0; a wide one shows its thumb.
    EXPECT_TRUE (isBlank (drawn (4, 40, [&] (auto& g) { lookAndFeel.drawScrollbar (g, bar, 0, 0, 4, 40, true, 5, 20, false, false); })));
    const auto wide = drawn (8, 40, [&] (auto& g) { lookAndFeel.drawScrollbar (g, bar, 0, 0, 8, 40, true, 5, 20, false, false); });
    // The thumb starts at 5 and is 20 long, so y 15 is its middle. The pixel at x 1 in the same
    // row stays clear: the thumb is inset from the side, and no track is painted behind it.
    EXPECT_EQ (wide.getPixelAt (4, 15).getARGB(), 0xff484848u);
    EXPECT_EQ (wide.getPixelAt (1, 15).getAlpha(), 0);
    bar.setLookAndFeel (nullptr);

    // Even and odd rows alternate between two greys. Row 7 would have the odd grey, but selection
    // takes precedence over the stripes.
    const std::tuple<int, bool, juce::uint32> rows[] = { { 0, false, 0xff1b1b1b }, { 1, false, 0xff242424 }, { 7, true, 0xff0060d4 } };

    for (const auto& [row, selected, argb] : rows)
        EXPECT_EQ (drawn (4, 4, [&] (auto& g) { lookAndFeel.paintListRowBackground (g, row, 4, 4, selected); }).getPixelAt (1, 1).getARGB(), argb);

    // Icon columns draw nothing for an unset value.
    EXPECT_TRUE (isBlank (drawn (40, 20, [&] (auto& g) { lookAndFeel.paintListCell (g, 0, 1, "Favorite", 40, 20, false, 0); })));
    EXPECT_TRUE (isBlank (drawn (40, 20, [&] (auto& g) { lookAndFeel.paintListCell (g, 0, 1, "Write Protected", 40, 20, false, ""); })));
    EXPECT_FALSE (isBlank (drawn (40, 20, [&] (auto& g) { lookAndFeel.paintListCell (g, 0, 1, "Favorite", 40, 20, false, 1); })));
    EXPECT_FALSE (isBlank (drawn (40, 20, [&] (auto& g) { lookAndFeel.paintListCell (g, 0, 1, "Write Protected", 40, 20, false, "yes"); })));
    // A text column with a void value also draws nothing, so no placeholder text appears.
    EXPECT_TRUE (isBlank (drawn (40, 20, [&] (auto& g) { lookAndFeel.paintListCell (g, 0, 1, "Name", 40, 20, false, juce::var()); })));
}

TEST (CommonLookAndFeel, ComboBoxesAndPopupLabels)
{
    CommonLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.setSize (100, 20);
    // The arrow is centred 7 from the right edge of the box, at x 93. A square of 16 around that
    // point starts at 100 - 7 - 8 = 85.
    const auto arrowArea = juce::Rectangle<int> (100 - 7 - 8, 2, 16, 16);

    const auto enabled = snapshot (box, "ComboBox-enabled");
    // A pixel near the corner, away from the arrow and any text, shows the background alone.
    EXPECT_EQ (enabled.getPixelAt (2, 2).getARGB(), 0xff1c1c1cu);
    EXPECT_TRUE (containsColour (enabled, juce::Colour (0xffb3b3b3), arrowArea));

    box.setEnabled (false);
    const auto disabled = snapshot (box, "ComboBox-disabled");
    EXPECT_EQ (disabled.getPixelAt (2, 2).getARGB(), 0xff2d2d2du);
    EXPECT_FALSE (containsColour (disabled, juce::Colour (0xffb3b3b3), arrowArea));
    // The disabled arrow is drawn at 0.8 of its colour: 179 x 0.8 is about 143 in each channel. It
    // is dimmed, not left out.
    EXPECT_TRUE (containsColour (disabled, CommonLookAndFeel::scaled (juce::Colour (0xffb3b3b3), 0.8f), arrowArea));

    box.setEnabled (true);
    // A transparent arrow colour is the way to have a combo box without an arrow.
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::transparentBlack);
    const auto noArrow = snapshot (box, "ComboBox-no-arrow");
    EXPECT_FALSE (containsColour (noArrow, juce::Colour (0xffb3b3b3), arrowArea));
    box.setLookAndFeel (nullptr);

    // The label text stops where the border begins.
    juce::Label label;
    label.setLookAndFeel (&lookAndFeel);
    // The order is top, left, bottom, right, so the text has x 60 to 99, and the search below
    // covers the 60 columns of the border.
    label.setBorderSize ({ 0, 60, 0, 0 });
    label.setSize (100, 20);
    const auto popup = drawn (100, 20, [&] (auto& g)
                              { lookAndFeel.drawPopupMenuLabel (g, label, "HHHHHHHH", juce::Justification::centredLeft); });
    EXPECT_FALSE (containsColour (popup, juce::Colour (0xffb3b3b3), { 0, 0, 60, 20 }));
    label.setLookAndFeel (nullptr);
}

TEST (CommonLookAndFeel, TableHeaderColumns)
{
    CommonLookAndFeel lookAndFeel;
    juce::TableHeaderComponent header;
    header.setLookAndFeel (&lookAndFeel);
    // The last argument holds the column flags. With 0 the column is not sorted; the second
    // drawing differs in that flag alone, so any pixel difference is the sort mark.
    const auto plain = drawn (80, 20, [&] (auto& g) { lookAndFeel.drawTableHeaderColumn (g, header, "Name", 1, 80, 20, false, false, 0); });
    const auto sorted = drawn (80, 20, [&] (auto& g)
                               { lookAndFeel.drawTableHeaderColumn (g, header, "Name", 1, 80, 20, false, false,
                                                                    juce::TableHeaderComponent::sortedForwards); });
    EXPECT_FALSE (isBlank (plain));
    EXPECT_FALSE (samePixels (plain, sorted));
    // Text only: nothing right of the text and its arrow space.
    EXPECT_TRUE (isBlank (plain.getClippedImage ({ 60, 0, 20, 20 })));
    // This column has its own case among the headers, and it too must leave something visible.
    EXPECT_FALSE (isBlank (drawn (80, 20, [&] (auto& g) { lookAndFeel.drawTableHeaderColumn (g, header, "Favorite", 1, 80, 20, false, false, 0); })));
    header.setLookAndFeel (nullptr);
}

TEST (CommonLookAndFeel, EachResourceDrawableIsACopyOfItsOwn)
{
    using Corvane::Common::createIconDrawable;
    using Corvane::Common::createResourceDrawable;
    // Draws at a fixed 32 by 32, so images of two drawables can be compared pixel by pixel
    // whatever their own sizes are.
    const auto drawnAlone = [] (juce::Drawable& drawable)
    { return drawn (32, 32, [&] (auto& g) { drawable.drawWithin (g, { 0.0f, 0.0f, 32.0f, 32.0f }, juce::RectanglePlacement::centred, 1.0f); }); };

    // Recolouring one icon leaves the next of the same resource as it was decoded.
    auto red = createIconDrawable ("iconSave_svg", juce::Colours::red);
    auto green = createIconDrawable ("iconSave_svg", juce::Colours::green);
    ASSERT_NE (red, nullptr);
    ASSERT_NE (green, nullptr);
    // If both icons shared one drawable, this change would turn up in the green one or in the next
    // red one requested below.
    red->replaceColour (juce::Colours::red, juce::Colours::blue);
    EXPECT_TRUE (containsColour (drawnAlone (*red), juce::Colours::blue));
    EXPECT_TRUE (containsColour (drawnAlone (*green), juce::Colours::green));
    EXPECT_FALSE (containsColour (drawnAlone (*green), juce::Colours::blue));
    EXPECT_TRUE (containsColour (drawnAlone (*createIconDrawable ("iconSave_svg", juce::Colours::red)), juce::Colours::red));

    // A tinted image likewise.
    auto tinted = createResourceDrawable ("iconArrowLeft_png");
    auto plain = createResourceDrawable ("iconArrowLeft_png");
    // The overlay colour belongs to DrawableImage. Checking the type first ends the test cleanly,
    // where the reference cast on the next line would throw.
    ASSERT_NE (dynamic_cast<juce::DrawableImage*> (tinted.get()), nullptr);
    dynamic_cast<juce::DrawableImage&> (*tinted).setOverlayColour (juce::Colours::red);
    // Compared with a freshly requested copy, so a tint that had reached the shared source would
    // also be noticed in later requests.
    EXPECT_TRUE (samePixels (drawnAlone (*plain), drawnAlone (*createResourceDrawable ("iconArrowLeft_png"))));
    EXPECT_FALSE (samePixels (drawnAlone (*plain), drawnAlone (*tinted)));

    EXPECT_EQ (createResourceDrawable ("noSuchResource_svg"), nullptr);
    // Asked a second time because the first request has already looked the name up; an unknown
    // name must give null again.
    EXPECT_EQ (createResourceDrawable ("noSuchResource_svg"), nullptr);
}
