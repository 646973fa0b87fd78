#include "WidgetTestSupport.h"

#include "common/Widgets/PopupMenuLabel.h"

using namespace CorvaneEditorTest;
using Corvane::Common::PopupMenuLabel;

namespace
{
std::vector<std::pair<int, juce::String>> itemsOf (juce::PopupMenu& menu, std::vector<bool>* ticks = nullptr)
{
    std::vector<std::pair<int, juce::String>> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        items.emplace_back (it.getItem().itemID, it.getItem().text);

        if (ticks != nullptr)
            ticks->push_back (it.getItem().isTicked);
    }

    return items;
}

class PopupMenuLabelTest : public WidgetTest
{
protected:
    Corvane::Object& modeOnServer() { return serverObject ("Mode"); }
};
} // namespace

TEST_F (PopupMenuLabelTest, MenuTextTicksAndChoice)
{
    PopupMenuLabel label (&manager, &section->mode, 11, juce::Justification::centredLeft);
    label.setSize (100, 20);
    using Items = std::vector<std::pair<int, juce::String>>;
    EXPECT_EQ (itemsOf (label.getMenu()), (Items { { 1, "Saw" }, { 2, "Square" }, { 3, "Noise" } }));
    EXPECT_EQ (label.getText(), "Saw");

    setOnServer (modeOnServer(), 2);
    ASSERT_TRUE (eventually ([&] { return label.getText() == "Noise"; }));
    instrument.changeTree ([&] { instrument.getPatchUndoManager().clearUndoHistory(); });
    label.showMenu();
    std::vector<bool> ticks;
    itemsOf (label.getMenu(), &ticks);
    EXPECT_EQ (ticks, (std::vector<bool> { false, false, true }));
    juce::PopupMenu::dismissAllActiveMenus();

    label.menuItemChosen (0); // dismissed: nothing
    label.menuItemChosen (2);
    settle();
    EXPECT_EQ (serverValue (modeOnServer()), 1);
    EXPECT_EQ (undoNames(), (std::vector<std::string> { "Value Change: Mode" }));

    label.setShowValueNumbers (true);
    label.buildMenu();
    EXPECT_EQ (itemsOf (label.getMenu())[1].second, "1: Square");
}

TEST_F (PopupMenuLabelTest, AnIndexBeyondTheItemsShowsNotAvailable)
{
    setOnServer (instrument.level(), 100);
    settle();
    PopupMenuLabel label (&manager, &section->level, 11, juce::Justification::centredLeft);
    label.setHasCustomItems (true);
    label.getMenu().clear();
    label.getMenu().addItem (1, "Low");
    label.getMenu().addItem (2, "High");
    label.refreshText();
    EXPECT_EQ (label.getText(), "n/a");
    label.showMenu();
    std::vector<bool> ticks;
    itemsOf (label.getMenu(), &ticks);
    EXPECT_EQ (ticks, (std::vector<bool> { false, false }));
    juce::PopupMenu::dismissAllActiveMenus();
}

TEST_F (PopupMenuLabelTest, TheWheelStopsAtTheLastItem)
{
    PopupMenuLabel label (&manager, &section->mode, 11, juce::Justification::centredLeft);
    label.setSize (100, 20);
    setOnServer (modeOnServer(), 2);
    settle();
    const auto t0 = juce::Time (9000000);
    label.mouseWheelMove (mouseEventAt (label, { 5.0f, 5.0f }, {}, t0), wheel (0.0f, -1.0f)); // down: next item
    label.mouseWheelMove (mouseEventAt (label, { 5.0f, 5.0f }, {}, t0 + juce::RelativeTime (1)), wheel (1.0f, 0.0f));
    settle();
    EXPECT_EQ (serverValue (modeOnServer()), 2);
    label.mouseWheelMove (mouseEventAt (label, { 5.0f, 5.0f }, {}, t0 + juce::RelativeTime (2)), wheel (0.0f, 1.0f)); // up
    settle();
    EXPECT_EQ (serverValue (modeOnServer()), 1);

    snapshot (label, "PopupMenuLabel-enabled");
    label.setEnabled (false);
    EXPECT_EQ (snapshot (label, "PopupMenuLabel-disabled").getPixelAt (3, 3).getARGB(), 0xff2d2d2du);
}
