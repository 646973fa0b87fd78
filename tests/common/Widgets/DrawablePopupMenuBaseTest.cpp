/*
 * Fills a popup menu from a parameter's values and a list of pictures, then paints each item into
 * an image to see whether white appears. The items point at their pictures without keeping them
 * alive, so both a missing and a deleted picture have to leave an empty item.
 */
#include "WidgetTestSupport.h"

#include "common/Widgets/DrawablePopupMenuBase.h"

using namespace CorvaneEditorTest;
using Corvane::Common::DrawablePopupMenuBase;

namespace
{
std::unique_ptr<juce::Drawable> square()
{
    auto path = std::make_unique<juce::DrawablePath>();
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    path->setPath (p);
    path->setFill (juce::Colours::white);
    return path;
}

bool drawsAnything (juce::PopupMenu::CustomComponent& item)
{
    // The item is painted without a window, so it needs a size first; 20 by 20 is the ideal size
    // it reports.
    item.setSize (20, 20);
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (image);
    item.paint (g);
    return containsColour (image, juce::Colours::white);
}

using DrawablePopupMenuTest = WidgetTest;
} // namespace

TEST_F (DrawablePopupMenuTest, OffersOnePictureItemPerValidValue)
{
    DrawablePopupMenuBase owner (&section->mode); // "Saw", "Square", "Noise"
    owner.addDrawable (square());
    owner.addDrawable (square());

    juce::PopupMenu menu;
    // fillMenu() must clear the menu first, or id 99 would show up in the list below.
    menu.addItem (99, "stale");
    owner.fillMenu (menu);

    std::vector<int> ids;
    std::vector<bool> draws;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto* item = it.getItem().customComponent.get();
        ASSERT_NE (item, nullptr);
        int w = 0, h = 0;
        item->getIdealSize (w, h);
        EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (20, 20));
        ids.push_back (it.getItem().itemID);
        draws.push_back (drawsAnything (*item));
    }

    // Ids start at 1, as JUCE reserves 0 for a dismissed menu.
    EXPECT_EQ (ids, (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (draws, (std::vector<bool> { true, true, false })); // fewer pictures than values

    // Without a target the menu stays empty.
    section->mode.setObject (nullptr);
    owner.fillMenu (menu);
    EXPECT_EQ (menu.getNumItems(), 0);
}

TEST (DrawableCustomComponent, DrawsNothingOnceItsDrawableIsGone)
{
    auto drawable = square();
    juce::ReferenceCountedObjectPtr<juce::PopupMenu::CustomComponent> item = new DrawablePopupMenuBase::DrawableCustomComponent (drawable.get());
    EXPECT_TRUE (drawsAnything (*item));
    // The item outlives its picture here and must notice that it is gone.
    drawable.reset();
    EXPECT_FALSE (drawsAnything (*item));

    // Any component is accepted, but one that is not a Drawable is never painted.
    juce::Label notADrawable;
    juce::ReferenceCountedObjectPtr<juce::PopupMenu::CustomComponent> other = new DrawablePopupMenuBase::DrawableCustomComponent (&notADrawable);
    EXPECT_FALSE (drawsAnything (*other));
}
