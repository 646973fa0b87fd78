#include "WidgetTestSupport.h"

#include "common/Widgets/PopupMenuLabel.h"

#include <atomic>
#include <cstdlib>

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

namespace
{
/** Channel texts that only the instrument can give, counted as it converts them. */
class CountedChannelText : public Corvane::ParameterTextConverter
{
public:
    std::string valueToText (std::int32_t value) const override
    {
        ++conversions;
        return "Ch " + std::to_string (value + 1);
    }
    std::int32_t textToValue (const std::string& text) const override { return std::atoi (text.c_str() + 3) - 1; }

    mutable std::atomic<int> conversions { 0 };
};

/** The instrument with a "Test Channel" parameter (0..15, at 2) whose texts it converts itself,
    bound through a connected context. */
class PopupMenuLabelOverInstrumentTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        ASSERT_TRUE (instrument.isReady());
        instrument.changeTree ([&]
                               { instrument.getServer().addParameter (channel, "Test Channel", &descriptor, Corvane::Value::makeInt (2), 1); });
        context = std::make_unique<ConnectedContext> (instrument);
        section = std::make_unique<TestSection> (context.get());
        section->addConnection (TestSection::makeConnectionEntry (section.get(), &connection, "Channel", "Test Channel"));
        section->rebindObjects (context->getClient()->getObject ("|"));
        ASSERT_TRUE (eventually ([&] { return connection.getObject() != nullptr && connection.getIndex() == 2; }));
    }

    void TearDown() override
    {
        section.reset();
        // The connection holds a proxy of the context's client: it lets go before the client goes.
        connection.setObject (nullptr, false);
        context.reset();
        instrument.changeTree ([&]
        {
            auto& server = instrument.getServer();
            server.removeChildren (server.indexOfChild (&channel), 1, false);
        });
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    CountedChannelText text;
    Corvane::IntegerParameterDescriptor descriptor { "Editor Test Channel", 0, 15, &text, Corvane::ParameterDescriptor::NUMERIC_INT,
                                                     nullptr, false, false };
    Corvane::IntParameter channel;
    InstrumentFixture instrument;
    std::unique_ptr<ConnectedContext> context;
    std::unique_ptr<TestSection> section;
    Corvane::Common::ParameterConnection connection { false, true };
};
} // namespace

TEST_F (PopupMenuLabelOverInstrumentTextsTest, TheInstrumentIsAskedForItemTextsOnlyWhenTheMenuIsWanted)
{
    // Every text but the current value's is a call to the instrument, and a page builds many
    // labels whose menus are never opened.
    text.conversions = 0;
    PopupMenuLabel label (nullptr, &connection, 11, juce::Justification::centredLeft);
    EXPECT_EQ (label.getText(), "Ch 3");
    EXPECT_EQ (text.conversions, 0);

    EXPECT_EQ (label.getItemText (16), "n/a");
    EXPECT_EQ (label.getItemText (-1), "n/a");
    EXPECT_EQ (text.conversions, 0);

    const auto items = itemsOf (label.getMenu());
    ASSERT_EQ (items.size(), 16u);
    EXPECT_EQ (items.front(), std::make_pair (1, juce::String ("Ch 1")));
    EXPECT_EQ (items.back(), std::make_pair (16, juce::String ("Ch 16")));
    EXPECT_EQ (label.getItemText (16), "n/a");

    // Bound again and changed elsewhere: the text follows the value and is still known without asking.
    section->rebindObjects (context->getClient()->getObject ("|"));
    instrument.changeTree ([&] { channel.setValue (Corvane::Value::makeInt (5), 0); });
    ASSERT_TRUE (eventually ([&] { return label.getText() == "Ch 6"; }));
    text.conversions = 0;
    label.refreshText();
    EXPECT_EQ (label.getText(), "Ch 6");
    EXPECT_EQ (text.conversions, 0);
    EXPECT_EQ (itemsOf (label.getMenu()).size(), 16u);
}
