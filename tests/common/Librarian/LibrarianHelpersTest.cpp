// What every librarian operation shares: the instrument's busy guard, the context's busy bracket
// and the list model's conversions that need no instrument.
#include "common/Librarian/DatabaseListModel.h"
#include "common/Librarian/LibrarianBusyBracket.h"
#include "common/Librarian/ScopedDeviceBusy.h"

#include "TestInstrumentFixture.h"
#include "TestInstrumentSession.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace CorvaneEditorTest
{
using Corvane::Common::DatabaseListModel;
using Corvane::Common::LibrarianBusyBracket;
using Corvane::Common::ScopedDeviceBusy;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
// An empty request leaves just the method name, without a trailing space. A plain release
// therefore appears as "PreventActivity" in the expected lists.
std::vector<std::string> productCalls (const CorvaneTest::TestInstrumentFixture& instrument)
{
    std::vector<std::string> calls;
    for (const auto& call : instrument.readProductServiceCalls())
        calls.push_back (call.request.empty() ? call.method : call.method + " " + call.request);
    return calls;
}

// Supplies nothing but a product name, which is enough to create a context and try its busy flag
// without an instrument.
class BareContext : public Corvane::Common::ApplicationContext
{
public:
    juce::String getProductName() const override { return "sonavex"; }
};
} // namespace

TEST (ScopedDeviceBusy, ShowsItsPopupAndHoldsOffActivityOnlyWhileActiveAndConnected)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    auto client = connectProductClient (instrument.getPort(), "Busy");
    ASSERT_NE (client, nullptr);

    // The expected calls are compared as a complete list, so an additional, missing or reordered
    // call fails the case.
    struct Case
    {
        const char* name;
        bool active;
        const char* popup;
        bool steal;
        std::vector<std::string> expected;
    };
    // The export case shows the full order: popup, hold, popup away, release. An empty popup text
    // leaves out both popup calls, and an inactive guard sends nothing even though it has a text
    // and steals voices.
    const std::vector<Case> cases {
        { "export", true, ScopedDeviceBusy::transferringDataText, true,
          { "ShowPopupMessage text: \"Transferring data\" time_ms: -1", "PreventActivity prevent: true also_steal_voices: true",
            "ShowPopupMessage time_ms: -1", "PreventActivity" } },
        { "select", true, "", false, { "PreventActivity prevent: true", "PreventActivity" } },
        { "inactive", false, ScopedDeviceBusy::backingUpText, true, {} },
    };

    for (const auto& c : cases)
    {
        const auto before = productCalls (instrument).size();
        {
            // The guard lives only inside these braces, so its ending calls are sent before the
            // log is read.
            ScopedDeviceBusy busy (client.get(), c.active, c.popup, c.steal);
        }
        // The checkpoint comes between the guard's end and the reading of the log, so that the
        // calls just sent are included.
        ASSERT_TRUE (client->checkpoint (30000));
        const auto calls = productCalls (instrument);
        EXPECT_EQ (std::vector<std::string> (calls.begin() + (std::ptrdiff_t) before, calls.end()), c.expected) << c.name;
    }

    // A client that went away (or none at all) sends nothing and does not fail.
    client->disconnect();
    const auto before = productCalls (instrument).size();
    {
        // Two ways of having no connection: a client object that is disconnected, and a null
        // pointer. Both guards are active and have a text, so only the missing connection can keep
        // them quiet.
        ScopedDeviceBusy gone (client.get(), true, ScopedDeviceBusy::restoringText, true);
        ScopedDeviceBusy none (nullptr, true, ScopedDeviceBusy::restoringText, true);
    }
    EXPECT_EQ (productCalls (instrument).size(), before);
}

TEST (ScopedDeviceBusy, GuardsAreCountedPerConnectionSoThatAnInnerEndKeepsTheOuterHoldAndItsText)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    auto client = connectProductClient (instrument.getPort(), "Counted");
    ASSERT_NE (client, nullptr);

    // Returns only the calls logged after the given count. The checkpoint uses EXPECT because an
    // ASSERT cannot leave a function that returns a value.
    const auto callsSince = [&] (std::size_t before)
    {
        EXPECT_TRUE (client->checkpoint (30000));
        const auto calls = productCalls (instrument);
        return std::vector<std::string> (calls.begin() + (std::ptrdiff_t) before, calls.end());
    };

    // A backup with a selection and a large inspector edit inside it: only the backup's end lets
    // the instrument go, and each inner text gives way to "Backing up" again.
    auto before = productCalls (instrument).size();
    {
        // This guard already holds with voice stealing, the strongest form. The two inner guards
        // therefore have no hold to add, and only a text of their own can cause a call.
        ScopedDeviceBusy backup (client.get(), true, ScopedDeviceBusy::backingUpText, true);
        {
            ScopedDeviceBusy select (client.get(), true, {}, false);
        }
        {
            ScopedDeviceBusy inspector (client.get(), true, ScopedDeviceBusy::transferringDataText, true);
        }
        // Both inner guards have ended by now, so the count is back from 2 to the outer guard's 1.
        EXPECT_EQ (client->getNumOpenActivityBrackets(), 1u);
    }
    // Three guards produce six calls. The selection leaves no trace, the inspector adds its text
    // and the return to the outer one, and the hold is sent and released once.
    EXPECT_EQ (callsSince (before), (std::vector<std::string> {
                                        "ShowPopupMessage text: \"Backing up\" time_ms: -1",
                                        "PreventActivity prevent: true also_steal_voices: true",
                                        "ShowPopupMessage text: \"Transferring data\" time_ms: -1",
                                        "ShowPopupMessage text: \"Backing up\" time_ms: -1",
                                        "ShowPopupMessage time_ms: -1",
                                        "PreventActivity",
                                    }));
    EXPECT_EQ (client->getNumOpenActivityBrackets(), 0u);

    // A selection with an export inside: the export asks again, stealing voices; its end takes
    // its text away and leaves the selection's hold.
    before = productCalls (instrument).size();
    {
        // The outer hold does not steal voices this time, so an inner guard that does has
        // something stronger to ask for.
        ScopedDeviceBusy select (client.get(), true, {}, false);
        {
            ScopedDeviceBusy exportItems (client.get(), true, ScopedDeviceBusy::transferringDataText, true);
        }
    }
    // When the export ends, the hold is not sent again in its weaker form. The single release at
    // the close belongs to the selection.
    EXPECT_EQ (callsSince (before), (std::vector<std::string> {
                                        "PreventActivity prevent: true",
                                        "ShowPopupMessage text: \"Transferring data\" time_ms: -1",
                                        "PreventActivity prevent: true also_steal_voices: true",
                                        "ShowPopupMessage time_ms: -1",
                                        "PreventActivity",
                                    }));

    // The reset after a connection forgets what an earlier connection left open: that guard's
    // end sends nothing, and the next guard starts the count anew.
    before = productCalls (instrument).size();
    {
        ScopedDeviceBusy left (client.get(), true, ScopedDeviceBusy::restoringText, true);
        // The reset happens while the guard is still alive. It sets the count to 0 at once, so the
        // guard's later end must notice this and not count below zero.
        client->resetActivity();
        EXPECT_EQ (client->getNumOpenActivityBrackets(), 0u);
    }
    {
        ScopedDeviceBusy select (client.get(), true, {}, false);
    }
    // The first two calls open the guard, the next two come from the reset, and the last two are
    // the new selection. The reset lets activity go before it takes the popup away, the reverse of
    // a guard's own end.
    EXPECT_EQ (callsSince (before), (std::vector<std::string> {
                                        "ShowPopupMessage text: \"Restoring\" time_ms: -1",
                                        "PreventActivity prevent: true also_steal_voices: true",
                                        "PreventActivity also_steal_voices: true",
                                        "ShowPopupMessage time_ms: -1",
                                        "PreventActivity prevent: true",
                                        "PreventActivity",
                                    }));
}

TEST (LibrarianBusyBracket, SetsTheBusyFlagAndClearsItAlsoWhenTheOperationThrows)
{
    BareContext context;
    context.initialise ("LibrarianBusyBracketTest", "1.0");
    EXPECT_FALSE (context.isBusy());

    // The try block is the bracket's scope. The throw destroys the bracket before the handler
    // runs, so the flag found cleared afterwards can only come from its destructor.
    try
    {
        const LibrarianBusyBracket bracket (context);
        EXPECT_TRUE (context.isBusy());
        EXPECT_TRUE (context.isSwitching()); // the one flag every librarian command looks at
        throw std::runtime_error ("failed");
    }
    catch (const std::runtime_error&)
    {
    }

    EXPECT_FALSE (context.isBusy());
}

TEST (DatabaseListModel, SortKeysOfEveryColumn)
{
    using Key = SD::SortCondition;
    struct Case
    {
        int column;
        std::vector<Key::Key> keys; // before the trailing name key
    };
    // Several columns share a key: 1, 8 and 9 sort by data type, 3 and 4 by collection and index.
    // Column 2 is the one with two keys, which makes three conditions with the trailing name.
    const std::vector<Case> cases {
        { 1, { Key::KEY_DATA_TYPE } },          { 2, { Key::KEY_DATA_TYPE, Key::KEY_ADDITIONAL_TYPE } },
        { 3, { Key::KEY_COLLECTION_AND_INDEX } }, { 4, { Key::KEY_COLLECTION_AND_INDEX } },
        { 5, { Key::KEY_INSTRUMENT_CATEGORY } },  { 7, { Key::KEY_AUTHOR } },
        { 8, { Key::KEY_DATA_TYPE } },          { 9, { Key::KEY_DATA_TYPE } },
        { 10, { Key::KEY_WRITE_PROTECTED } },   { 11, { Key::KEY_CREATED_TIME } },
        { 12, { Key::KEY_LAST_MODIFIED_TIME } }, { 13, { Key::KEY_RATING } },
    };

    for (const auto forwards : { true, false })
    {
        // The direction of the click, which must reach each key belonging to the column itself.
        const auto clicked = forwards ? Key::ORDER_ASCENDING : Key::ORDER_DESCENDING;

        for (const auto& c : cases)
        {
            const auto sort = DatabaseListModel::SearchAndSort::makeSortCondition (c.column, forwards);
            // An ASSERT, because the loop below indexes the conditions and must not run past them.
            ASSERT_EQ (sort.sort_key_order_size(), (int) c.keys.size() + 1) << c.column;
            for (int i = 0; i < (int) c.keys.size(); ++i)
            {
                EXPECT_EQ (sort.sort_key_order (i).key(), c.keys[(std::size_t) i]) << c.column;
                EXPECT_EQ (sort.sort_key_order (i).order(), clicked) << c.column;
            }
            EXPECT_EQ (sort.sort_key_order (sort.sort_key_order_size() - 1).key(), Key::KEY_NAME) << c.column;
            // The name key stays ascending even when the column is sorted downwards, so rows with
            // equal values remain in alphabetical order in both directions.
            EXPECT_EQ (sort.sort_key_order (sort.sort_key_order_size() - 1).order(), Key::ORDER_ASCENDING) << c.column;
        }

        // Sorting by name needs no trailing name key. Its one key follows the click, unlike the
        // trailing key of the other columns.
        const auto byName = DatabaseListModel::SearchAndSort::makeSortCondition (DatabaseListModel::nameColumn, forwards);
        ASSERT_EQ (byName.sort_key_order_size(), 1);
        EXPECT_EQ (byName.sort_key_order (0).key(), Key::KEY_NAME);
        EXPECT_EQ (byName.sort_key_order (0).order(), clicked);
    }
}

TEST (DatabaseListModel, FilterConditionsFromCategoriesAndDataTypes)
{
    SD::SearchCondition search;
    // A leftover from an earlier search, there to show that applying categories replaces the list
    // and does not add to it.
    search.add_instrument()->set_main_category ("Old");
    // "Favorites" is no instrument category. It turns into the condition that the rating equals 5,
    // which leaves "Bass" and "Lead" as the two instrument entries in their given order.
    DatabaseListModel::SearchAndSort::applyCategories ({ "Bass", "Favorites", "Lead" }, search);
    ASSERT_EQ (search.instrument_size(), 2);
    EXPECT_EQ (search.instrument (0).main_category(), "Bass");
    EXPECT_EQ (search.instrument (1).main_category(), "Lead");
    EXPECT_EQ (search.rating().rating(), 5u);
    EXPECT_EQ (search.rating().comparison_operator(), SD::SearchCondition::INT_OPERATOR_EQUAL_TO);

    // No categories means no filter, so the rating condition must disappear as well. If it stayed,
    // the list would go on showing favorites only.
    DatabaseListModel::SearchAndSort::applyCategories ({}, search);
    EXPECT_EQ (search.instrument_size(), 0);
    EXPECT_FALSE (search.has_rating());

    // Value lanes leave out the volume lane, once however often the types are applied.
    DatabaseListModel::SearchAndSort::applyDataTypes ({ SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE }, search);
    // The value lane type is passed in both calls, yet the condition ends with two data types, not
    // three.
    DatabaseListModel::SearchAndSort::applyDataTypes ({ SD::DATA_TYPE_PROGRAM, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE }, search);
    EXPECT_EQ (search.data_type_size(), 2);
    ASSERT_EQ (search.exclude_additional_type_size(), 1);
    EXPECT_EQ (search.exclude_additional_type (0), "Volume Lane");
}

TEST (DatabaseListModel, BoundaryVectorsBecomeListBoxSelections)
{
    struct Case
    {
        std::vector<int> boundaries;
        std::vector<juce::Range<int>> ranges;
    };
    // Boundaries are read in pairs of a first row and the row after the last, so 3, 7 selects rows
    // 3 to 6. The pair 9, 9 is empty and dropped, 3, 7, 7, 9 joins into one range, the backward
    // pair 8, 4 gives nothing, and the 5 without a partner is ignored.
    const std::vector<Case> cases {
        { { 3, 7, 9, 9, 12, 15 }, { { 3, 7 }, { 12, 15 } } },
        { { 3, 7, 7, 9 }, { { 3, 9 } } },
        { {}, {} },
        { { 8, 4 }, {} },
        { { 1, 2, 5 }, { { 1, 2 } } },
    };

    for (const auto& c : cases)
    {
        juce::SparseSet<int> out;
        out.addRange ({ 40, 50 }); // replaced, not added to
        DatabaseListModel::toJuceSparseSet (c.boundaries, out);
        std::vector<juce::Range<int>> ranges;
        for (int i = 0; i < out.getNumRanges(); ++i)
            ranges.push_back (out.getRange (i));
        // The message is the number of boundaries. The cases have 6, 4, 0, 2 and 3 of them, so it
        // identifies the failing one.
        EXPECT_EQ (ranges, c.ranges) << c.boundaries.size();
    }
}

TEST (DatabaseListModel, TitlesTypeNamesAndDates)
{
    EXPECT_EQ (DatabaseListModel::getColumnTitle (11), "Created Time");
    EXPECT_EQ (DatabaseListModel::getColumnTitle (13), "Favorite");
    // A column number past the last title gives an empty text and not an error.
    EXPECT_EQ (DatabaseListModel::getColumnTitle (14), "");
    // Type 0 has a name of its own, whereas 20, just past the last one checked, gives an empty
    // text.
    EXPECT_EQ (DatabaseListModel::getTypeName (0), "Unknown");
    EXPECT_EQ (DatabaseListModel::getTypeName (16), "Set List");
    EXPECT_EQ (DatabaseListModel::getTypeName (19), "Wave Table");
    EXPECT_EQ (DatabaseListModel::getTypeName (20), "");
    // Zero stands for a time that was never set, so it is not shown as a date in 1970.
    EXPECT_EQ (DatabaseListModel::formatDate (0), "n/a");

    // Months count from 0 in juce::Time, so 2 is March. Starting from local time keeps the
    // expected text the same in every time zone.
    const auto local = juce::Time (2024, 2, 9, 15, 7); // 9 March 2024, 3:07 pm local time
    // The model takes whole seconds, hence the division by 1000. Day and hour are padded to two
    // digits and the clock has twelve hours, so 15:07 reads 03:07PM.
    EXPECT_EQ (DatabaseListModel::formatDate ((std::uint64_t) (local.toMilliseconds() / 1000)), "Mar 09, 2024 03:07PM");
}
} // namespace CorvaneEditorTest
