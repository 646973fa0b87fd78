/*
 * Checks that two look-and-feel objects give equal colours and paint identical pixels. Each cell
 * or header is painted once by either object, each time into its own fresh image, and the two
 * images are then compared pixel by pixel.
 */
#include "product/Widgets/SonavexLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
template <typename Draw>
juce::Image drawn (Draw&& draw)
{
    // The last argument clears the image, so pixels that a drawing leaves untouched are
    // transparent in both images and compare equal.
    juce::Image image (juce::Image::ARGB, 80, 20, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

// Loops over the size of a only, so both images must be equally large; drawn() makes each one 80
// by 20.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

TEST (SonavexLookAndFeel, DrawsExactlyAsTheCommonOne)
{
    Corvane::Sonavex::SonavexLookAndFeel product;
    Corvane::Common::CommonLookAndFeel common;

    for (int id = 0; id <= 44; ++id)
        EXPECT_EQ (product.findColour (id), common.findColour (id)) << id;

    for (int id : { (int) juce::Slider::trackColourId, (int) juce::ListBox::textColourId, (int) juce::TableHeaderComponent::backgroundColourId })
        EXPECT_EQ (product.findColour (id), common.findColour (id)) << id;

    const std::pair<const char*, juce::var> cells[] = { { "Name", "Bright Pad" }, { "Number", 12 }, { "Favorite", 5 },
                                                        { "Write Protected", "x" }, { "Favorite", 0 } };

    for (bool selected : { false, true })
        for (const auto& [column, value] : cells)
            EXPECT_TRUE (samePixels (drawn ([&] (auto& g) { product.paintListCell (g, 0, 1, column, 80, 20, selected, value); }),
                                     drawn ([&] (auto& g) { common.paintListCell (g, 0, 1, column, 80, 20, selected, value); })))
                << column;

    juce::TableHeaderComponent header;
    // Both drawings get this same header, so the object whose method is called is the only
    // difference between them.
    header.setLookAndFeel (&common);

    for (const char* column : { "Name", "Favorite", "Write Protected" })
        for (int flags : { 0, (int) juce::TableHeaderComponent::sortedBackwards })
            EXPECT_TRUE (samePixels (drawn ([&] (auto& g) { product.drawTableHeaderColumn (g, header, column, 1, 80, 20, true, false, flags); }),
                                     drawn ([&] (auto& g) { common.drawTableHeaderColumn (g, header, column, 1, 80, 20, true, false, flags); })))
                << column;

    // The header does not own its look-and-feel, so the link is dropped while both still exist.
    header.setLookAndFeel (nullptr);
}
