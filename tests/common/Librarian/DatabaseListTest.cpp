// The database list (table, model, type-ahead, stored layout) against the test instrument
// holding 1,000 stored sounds and a few records of other kinds, over 127.0.0.1.
#include "SeededInstrument.h"

#include "DesktopInput.h"
#include "EditorTestEnvironment.h"
#include "PointerLock.h"
#include "Snapshots.h"

#include <limits>
#include <thread>

namespace CorvaneEditorTest
{
using Corvane::Common::DatabaseListComponent;
using Corvane::Common::DatabaseListModel;
using CorvaneTest::ThousandSounds;

namespace
{
/** Paints plain text and counts what the model hands it. */
struct CountingDelegate : DatabaseListModel::Delegate
{
    int doubleClicks = 0, returns = 0, selectionChanges = 0;
    void rowDoubleClicked (int, int, const juce::MouseEvent&) override { ++doubleClicks; }
    void returnKeyPressed (int) override { ++returns; }
    void selectedRowsChanged (int) override { ++selectionChanges; }
    void paintCell (juce::Graphics& g, int, int, const juce::String&, int width, int height, bool, juce::var value) override
    {
        g.setColour (juce::Colours::black);
        g.drawText (value.toString(), 2, 0, width - 4, height, juce::Justification::centredLeft);
    }
    void paintRowBackground (juce::Graphics& g, int, int, int, bool selected) override
    {
        g.fillAll (selected ? juce::Colours::lightblue : juce::Colours::white);
    }
};

std::vector<std::int64_t> boundariesOf (const DatabaseListModel::IdRangeSet& set)
{
    return { set.getBoundaries().begin(), set.getBoundaries().end() };
}
} // namespace

using DatabaseListAgainstInstrument = SeededInstrumentTest;

TEST_F (DatabaseListAgainstInstrument, HeaderClicksSortByTheColumnKeysAndKeepTheSelectedRecords)
{
    const PointerLock pointer;
    CountingDelegate delegate;
    auto list = makeList ("", &delegate);
    ASSERT_TRUE (showOnDesktop (*list, { 40, 40 }));
    auto& model = list->getModel();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return sortIs (*list, DatabaseListModel::SearchAndSort::makeSortCondition (6, true)); }));
    EXPECT_EQ (model.getNumRows(), ThousandSounds::count + 5);

    DatabaseListModel::IdRangeSet chosen;
    for (const std::int64_t id : { 4, 14, 200, 777 })
        chosen.addValue (id);
    model.selectIds (chosen);
    // Behind an update still pending (the instrument's notice of the first sort) it comes later.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return boundariesOf (selectedIds (*list)) == boundariesOf (chosen); }));
    EXPECT_GT (delegate.selectionChanges, 0);

    auto& header = list->getListBox().getHeader();
    const auto clickHeader = [&] (int columnId)
    {
        const auto index = header.getIndexOfColumnId (columnId, true);
        const auto centre = header.getColumnPosition (index).getCentre();
        return xdotool ("mousemove --sync " + screenArguments (header, centre)) && xdotool ("click 1");
    };

    // Every sortable column, then Name again, which turns its order round.
    for (const int columnId : { 10, 2, 3, 5, 7, 11, 12, 6, 6 })
    {
        ASSERT_TRUE (clickHeader (columnId));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return header.getSortColumnId() == columnId; })) << columnId;
        const auto expected = DatabaseListModel::SearchAndSort::makeSortCondition (columnId, header.isSortedForwards());
        ASSERT_TRUE (runMessageLoopUntil ([&] { return sortIs (*list, expected); })) << columnId;
        handlePostedMessages();
        EXPECT_EQ (boundariesOf (selectedIds (*list)), boundariesOf (chosen)) << columnId;
    }
    EXPECT_FALSE (header.isSortedForwards());
    snapshot (*list, "DatabaseList-sorted-by-name-descending");

    // The unsortable Note column leaves the order alone.
    const auto before = list->getModel().getView()->getSortCondition();
    ASSERT_TRUE (clickHeader (8));
    handlePostedMessages();
    EXPECT_TRUE (sortIs (*list, before));

    // Filtering keeps the selected records that stay and never brings back the one that went.
    model.setSearchText ("warm pad");
    EXPECT_EQ (boundariesOf (selectedIds (*list)), (std::vector<std::int64_t> { 4, 5, 14, 15 }));
    model.setSearchText ({});
    EXPECT_EQ (boundariesOf (selectedIds (*list)), (std::vector<std::int64_t> { 4, 5, 14, 15 }));

    // A type filter that leaves out a selected record's type restores no selection.
    model.setDataTypes ({ SD::DATA_TYPE_PROGRAM });
    handlePostedMessages();
    EXPECT_EQ (model.getNumSelectedRows(), 0);
    model.setDataTypes ({});

    // The largest id selects nothing and scrolls to the top; any other id selects its row alone.
    list->selectId (900);
    handlePostedMessages();
    EXPECT_EQ (boundariesOf (selectedIds (*list)), (std::vector<std::int64_t> { 900, 901 }));
    list->selectId (std::numeric_limits<std::int64_t>::max());
    handlePostedMessages();
    EXPECT_EQ (model.getNumSelectedRows(), 0);
    EXPECT_EQ (list->getListBox().getViewport()->getViewPositionY(), 0);
}

TEST_F (DatabaseListAgainstInstrument, CellsShowTypesCategoriesDatesAndTheActiveSetList)
{
    auto list = makeList();
    auto& model = list->getModel();
    auto& view = *model.getView();

    const auto row = [&] (std::int64_t id) { return view.getIndexOfRowId (id); };
    const auto cell = [&] (std::int64_t id, int column) { return model.getCellValue (row (id), column); };

    EXPECT_EQ (cell (effectRow, 2).toString(), "Effect Hall");
    EXPECT_EQ (cell (effectRow, 5).toString(), "Hall");
    EXPECT_EQ (cell (pitchLaneRow, 2).toString(), "WSeq Pitch Lane");
    EXPECT_EQ (cell (plainValueLaneRow, 2).toString(), "Value Lane");
    EXPECT_EQ (cell (datedPerformanceRow, 2).toString(), "Performance");
    EXPECT_EQ (cell (datedPerformanceRow, 5).toString(), "Bass, Lead");
    EXPECT_TRUE (cell (4, 5).isVoid()); // no categories at all
    EXPECT_EQ (cell (datedPerformanceRow, 6).toString(), "  Dated  One"); // outside the character set
    EXPECT_EQ (cell (datedPerformanceRow, 7).toString(), "Ann");
    EXPECT_EQ (cell (datedPerformanceRow, 10).toString(), "x");
    EXPECT_EQ (cell (4, 10).toString(), "");
    EXPECT_EQ (cell (datedPerformanceRow, 11).toString(), DatabaseListModel::formatDate (datedSeconds));
    EXPECT_EQ (cell (datedPerformanceRow, 12).toString(), "n/a");
    EXPECT_EQ ((juce::int64) cell (datedPerformanceRow, 9), (juce::int64) datedPerformanceRow);
    EXPECT_EQ ((int) model.getCellValue (41, 1), 42);
    EXPECT_TRUE (model.getCellValue (model.getNumRows() + 3, 6).isVoid());
    EXPECT_TRUE (model.getCellValue (2, 99).isVoid());
    EXPECT_EQ (model.getTypeOfId (setListRow), (int) SD::DATA_TYPE_SOUND_LIST);

    EXPECT_EQ (cell (setListRow, 6).toString(), "Live Set");
    auto selector = clientPointer->getObject ("|sonavex|Set List Select");
    ASSERT_NE (selector, nullptr);
    selector->setValue (Corvane::Value::makeInt64 (setListRow), Corvane::ChangeType::userAction);
    ASSERT_TRUE (clientPointer->checkpoint (30000));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return cell (setListRow, 6).toString() == "Live Set (Active)"; }));
    EXPECT_EQ (cell (datedPerformanceRow, 6).toString(), "  Dated  One");

    // Notes as tooltips only when the setting asks for them.
    EXPECT_EQ (model.getCellTooltip (row (datedPerformanceRow), 6), "");
    context->getSettings()->setValue ("DatabaseTooltipNotes", true);
    EXPECT_EQ (model.getCellTooltip (row (datedPerformanceRow), 6), model.getCellValue (row (datedPerformanceRow), 8).toString());
}

TEST_F (DatabaseListAgainstInstrument, TypeAheadSelectsTheFirstNameStartingWithTheTypedLetters)
{
    const PointerLock pointer;
    CountingDelegate delegate;
    auto list = makeList ("", &delegate);
    ASSERT_TRUE (showOnDesktop (*list, { 40, 40 }));
    auto& box = list->getListBox();
    auto& model = list->getModel();
    const auto name = [&] (int row) { return model.getCellValue (row, 6).toString().trimStart(); };
    const auto isFirstStartingWith = [&] (int row, const juce::String& prefix)
    {
        return row >= 0 && name (row).startsWithIgnoreCase (prefix) && (row == 0 || ! name (row - 1).startsWithIgnoreCase (prefix));
    };

    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (box, { 300, 100 })) && xdotool ("click 1"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return box.hasKeyboardFocus (true); }));

    // Two letters within a second: the first name starting with both; leading blanks do not count.
    ASSERT_TRUE (xdotool ("type --delay 100 wa"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return isFirstStartingWith (box.getSelectedRow(), "wa"); }));
    const auto waitForPause = [&] { return runMessageLoopUntil ([&] { return box.getTypeAheadText().isEmpty(); }); };
    ASSERT_TRUE (waitForPause());
    ASSERT_TRUE (xdotool ("type d"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return isFirstStartingWith (box.getSelectedRow(), "d"); }));
    EXPECT_EQ (model.getIdOfRow (box.getSelectedRow()), (std::int64_t) datedPerformanceRow);
    snapshot (*list, "DatabaseList-type-ahead");

    // After a pause of more than a second the next letter is searched for alone ("ws" matches nothing).
    ASSERT_TRUE (waitForPause());
    ASSERT_TRUE (xdotool ("type w"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return isFirstStartingWith (box.getSelectedRow(), "w"); }));
    ASSERT_TRUE (waitForPause());
    ASSERT_TRUE (xdotool ("type s"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return isFirstStartingWith (box.getSelectedRow(), "s"); }));

    // A miss is consumed and leaves the selection; a character outside the set goes to the list box.
    const auto selected = box.getSelectedRow();
    EXPECT_TRUE (box.keyPressed (juce::KeyPress ('q', {}, 'q')));
    EXPECT_EQ (box.getSelectedRow(), selected);
    const auto typed = box.getTypeAheadText();
    EXPECT_FALSE (box.keyPressed (juce::KeyPress (0, {}, (juce::juce_wchar) 0xe9)));
    EXPECT_EQ (box.getTypeAheadText(), typed);

    // The search finds the row a pass over every name finds: names that only contain the letters
    // do not count, with and without a search text of the user's.
    const auto firstByPass = [&] (const juce::String& prefix)
    {
        for (int row = 0; row < model.getNumRows(); ++row)
            if (name (row).startsWithIgnoreCase (prefix))
                return row;
        return -1;
    };
    for (const auto* searchText : { "", "sound" })
    {
        model.setSearchText (searchText);
        ASSERT_GT (model.getNumRows(), 0) << searchText;
        for (const auto* prefix : { "wa", "d", "s", "ar", "ound", "SOUND", "zq" })
            EXPECT_EQ (model.findFirstRowWithNamePrefix (prefix), firstByPass (prefix)) << "'" << searchText << "' " << prefix;
    }
}

TEST_F (DatabaseListAgainstInstrument, TheLayoutIsSavedOnceAfterABurstAndAHiddenColumnShowsAgain)
{
    auto* settings = context->getSettings();
    {
        auto list = makeList();
        handlePostedMessages();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return settings->containsKey ("TableLayout"); }));
        settings->removeValue ("TableLayout");

        // When the header told its listeners of each change.
        struct HeardChanges : juce::TableHeaderComponent::Listener
        {
            std::vector<double> times;
            void tableColumnsChanged (juce::TableHeaderComponent*) override { times.push_back (juce::Time::getMillisecondCounterHiRes()); }
            void tableColumnsResized (juce::TableHeaderComponent*) override { times.push_back (juce::Time::getMillisecondCounterHiRes()); }
            void tableSortOrderChanged (juce::TableHeaderComponent*) override {}
        } heard;
        auto& header = list->getListBox().getHeader();
        header.addListener (&heard);

        list->setColumnVisible (DatabaseListModel::authorColumn, false);
        header.setColumnWidth (DatabaseListModel::nameColumn, 150);
        header.moveColumn (DatabaseListModel::noteColumn, 1);
        runMessageLoopFor (200);
        EXPECT_FALSE (settings->containsKey ("TableLayout")) << "saved within the burst";
        header.setColumnWidth (DatabaseListModel::nameColumn, 160);

        ASSERT_TRUE (runMessageLoopUntil ([&] { return settings->containsKey ("TableLayout"); }));
        const auto savedAt = juce::Time::getMillisecondCounterHiRes();
        header.removeListener (&heard);
        ASSERT_GE (heard.times.size(), 2u);
        EXPECT_GE (savedAt - heard.times.back(), 480.0);
        EXPECT_GE (savedAt - heard.times.front(), 680.0);
        const auto saved = settings->getValue ("TableLayout");
        EXPECT_TRUE (saved.contains ("visible=\"0\""));

        // Once: nothing writes it again after the burst.
        settings->setValue ("TableLayout", saved + " ");
        runMessageLoopFor (1000);
        EXPECT_EQ (settings->getValue ("TableLayout"), saved + " ");
        settings->setValue ("TableLayout", saved);
    }

    auto restarted = makeList();
    auto& header = restarted->getListBox().getHeader();
    EXPECT_TRUE (header.isColumnVisible (DatabaseListModel::authorColumn));
    EXPECT_EQ (header.getColumnWidth (DatabaseListModel::nameColumn), 160);
    EXPECT_EQ (header.getColumnIdOfIndex (1, false), (int) DatabaseListModel::noteColumn);
}

TEST_F (DatabaseListAgainstInstrument, UpdatesDoubleClicksAndReturnReachTheDelegate)
{
    CountingDelegate delegate;
    auto list = makeList ("", &delegate);
    auto& model = list->getModel();
    const auto event = mouseEventAt (*list, { 5.0f, 5.0f }, {});

    model.cellDoubleClicked (0, 6, event);
    model.returnKeyPressed (0);
    EXPECT_EQ (delegate.doubleClicks, 1);
    EXPECT_EQ (delegate.returns, 1);
    EXPECT_TRUE (model.getDragSourceDescription ({}).isVoid());

    auto silent = makeList ("", nullptr); // the do-nothing delegate
    silent->getModel().cellDoubleClicked (0, 6, event);
    silent->getModel().returnKeyPressed (0);

    // On the message thread with no update pending the list is updated before the call returns;
    // from another thread only later, on the message thread.
    auto& box = list->getListBox();
    handlePostedMessages();
    box.selectRow (3);
    model.updateWithSelection (juce::SparseSet<int>());
    EXPECT_EQ (box.getNumSelectedRows(), 0);

    juce::SparseSet<int> rows;
    rows.addRange ({ 7, 9 });
    std::thread worker ([&] { model.updateWithSelection (rows); });
    worker.join();
    EXPECT_EQ (box.getNumSelectedRows(), 0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return box.getNumSelectedRows() == 2; }));
    EXPECT_TRUE (box.isRowSelected (7) && box.isRowSelected (8));

    // A selected record out of sight is scrolled into view; an empty selection scrolls to the top.
    DatabaseListModel::IdRangeSet far;
    far.addValue (model.getIdOfRow (800));
    model.selectIds (far);
    handlePostedMessages();
    const auto top = box.getViewport()->getViewPositionY();
    EXPECT_TRUE (box.isRowSelected (800));
    EXPECT_TRUE (800 * 15 >= top && 801 * 15 <= top + box.getViewport()->getViewHeight()) << top;
    model.selectIds ({});
    handlePostedMessages();
    EXPECT_EQ (box.getNumSelectedRows(), 0);
    EXPECT_EQ (box.getViewport()->getViewPositionY(), 0);
}
} // namespace CorvaneEditorTest

namespace CorvaneEditorTest
{
// An update that carries a selection (the restored one, or the one its opener asked for) can still
// be on its way when the user clicks a row; once it arrives the click stands.
TEST_F (DatabaseListAgainstInstrument, ARowClickedWhileASelectingUpdateIsOnItsWayStaysSelected)
{
    CountingDelegate delegate;
    auto list = makeList ("", &delegate);
    auto& model = list->getModel();
    auto& box = list->getListBox();
    handlePostedMessages();
    ASSERT_GT (model.getNumRows(), 20);

    struct Case
    {
        const char* name;
        int clickedRow;
        bool withShift; // a range from the row selected before
    };

    for (const auto& c : { Case { "a plain click", 3, false }, Case { "a shift click", 12, true } })
    {
        box.selectRow (10);
        // The update is delivered from the instrument's thread; the message loop has not run it yet.
        juce::SparseSet<int> restored;
        restored.addRange ({ 7, 9 });
        std::thread worker ([&] { model.updateWithSelection (restored); });
        worker.join();

        // As the list box's row answers a click.
        box.selectRowsBasedOnModifierKeys (c.clickedRow, c.withShift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), false);
        const auto clicked = box.getSelectedRows();
        ASSERT_FALSE (clicked.isEmpty()) << c.name;
        runMessageLoopFor (300);
        EXPECT_EQ (box.getSelectedRows(), clicked) << c.name;
        EXPECT_FALSE (box.isRowSelected (7)) << c.name;
    }

    // Without a click, the update's selection is applied as before.
    juce::SparseSet<int> restored;
    restored.addRange ({ 7, 9 });
    std::thread worker ([&] { model.updateWithSelection (restored); });
    worker.join();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return box.getNumSelectedRows() == 2; }));
    EXPECT_TRUE (box.isRowSelected (7) && box.isRowSelected (8));
}
} // namespace CorvaneEditorTest
