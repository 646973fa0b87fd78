/*
 * Checks how a view's page cache reads ahead, when it forgets its rows and count, and how the
 * view's default operations and listeners behave. ListView records each count and page read, which
 * shows whether an answer came from the cache or from the view. Changes reach the cache through
 * the view or through the library, and the library may be destroyed while the cache is still in
 * use.
 */
#include "Library/SoundDatabaseViewBase.h"
#include "Library/SoundDatabaseViewCache.h"

#include "SoundLibraryStub.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using Corvane::SoundDatabaseViewBase;

namespace
{
// Gives tests a way to send soundsChanged. The row set is empty, so a listener learns that
// something changed but not which rows.
class AnnouncingLibrary : public CorvaneTest::SoundLibraryStub
{
public:
    void announceSoundsChanged()
    {
        const RowIdSet rows;
        callListeners ([this, &rows] (Listener& listener) { listener.soundsChanged (*this, rows); });
    }
};

// A view over a list of row ids that logs every count and page read.
class ListView : public SoundDatabaseViewBase
{
public:
    ListView (Corvane::SoundLibraryBase* lib, int rowCount) : library (lib) { setRows (rowCount, 1000); }

    // Tells nobody, so a cache keeps its old rows and count until something notifies it. A new
    // first id then shows which set of rows an answer came from.
    void setRows (int count, std::int64_t firstId)
    {
        rowIds.clear();
        for (int i = 0; i < count; ++i)
            rowIds.push_back (firstId + i);
    }

    Corvane::Object* getSoundListObject() override { return nullptr; }
    int countResults() override
    {
        ++counts;
        // The count is taken before the callback runs, so a callback that changes the rows makes
        // this answer out of date on purpose. Exchanging it for null first means it runs once,
        // even if it leads to another count.
        const auto count = static_cast<int> (rowIds.size());
        // What happens between the count and its answer reaching the caller.
        if (auto meanwhile = std::exchange (whileAnswering, nullptr))
            meanwhile();
        return count;
    }
    void readRecords (Records& records, int count, int startIndex) override
    {
        reads.push_back (startIndex);
        records.Clear();
        for (int i = startIndex; i < startIndex + count && i < static_cast<int> (rowIds.size()); ++i)
            records.Add()->set_id (rowIds[static_cast<std::size_t> (i)]);
    }
    int getIndexOfRowId (std::int64_t rowId) override
    {
        for (std::size_t i = 0; i < rowIds.size(); ++i)
            if (rowIds[i] == rowId)
                return static_cast<int> (i);
        return -1;
    }
    void getRowIdVectorOfIndices (const IndexSet&, std::vector<std::int64_t>&) override {}
    void getRowIdsOfIndices (const IndexSet& indices, RowIdSet& result) override
    {
        // Range ends are exclusive. Indices outside the rows are skipped, so asking for index 5 of
        // five rows gives an empty set.
        for (std::size_t r = 0; r < indices.getNumRanges(); ++r)
            for (auto i = indices.getRangeStart (r); i < indices.getRangeEnd (r); ++i)
                if (i >= 0 && i < static_cast<int> (rowIds.size()))
                    result.addValue (rowIds[static_cast<std::size_t> (i)]);
        // Adds the id just past the last range: index 2 gives 1002 and 1003, so one index answers
        // with two ids.
        if (duplicateEveryRow && ! result.isEmpty())
            result.addValue (result.getRangeEnd (result.getNumRanges() - 1));
    }
    Corvane::SoundLibraryBase* getSoundLibrary() override { return library; }

    Corvane::SoundLibraryBase* library;
    std::vector<std::int64_t> rowIds;
    std::vector<int> reads;
    int counts = 0;
    bool duplicateEveryRow = false;
    std::function<void()> whileAnswering;
};

std::int64_t idOf (const SoundDatabaseViewBase::Record* record) { return record != nullptr ? record->id() : -1; }
} // namespace

TEST (SoundDatabaseViewCache, ReadsPagesAheadAndKeepsThem)
{
    AnnouncingLibrary library;
    ListView empty (&library, 0);
    auto* emptyCache = empty.getCache (20, 10);
    EXPECT_EQ (emptyCache->getRecord (0), nullptr);
    EXPECT_TRUE (empty.reads.empty());

    ListView view (&library, 100);
    auto* cache = view.getCache (20, 10);
    ASSERT_NE (cache, nullptr);
    EXPECT_EQ (idOf (cache->getRecord (0)), 1000);
    // Row 0 is on page 0, and the next page, from row 20, is read ahead. Row 25 is on page 1,
    // already held, so only page 2 from row 40 is read for it.
    EXPECT_EQ (view.reads, (std::vector<int> { 0, 20 }));
    EXPECT_EQ (idOf (cache->getRecord (25)), 1025);
    EXPECT_EQ (view.reads, (std::vector<int> { 0, 20, 40 })) << "page 1 is cached, page 2 is read ahead";
    EXPECT_EQ (idOf (cache->getRecord (5)), 1005);
    EXPECT_EQ (view.reads.size(), 3u) << "page 0 stays cached";
    EXPECT_EQ (view.counts, 1);

    EXPECT_EQ (cache->getRecord (-1), nullptr);
    EXPECT_EQ (cache->getRecord (100), nullptr);
    EXPECT_EQ (idOf (cache->getRecord (99)), 1099) << "the last page has no page after it";
}

TEST (SoundDatabaseViewCache, NeverReusesTheBufferOfThePageBeingRead)
{
    AnnouncingLibrary library;
    ListView view (&library, 95);
    // Two pages leave room for the one asked for and the one read ahead. For row 55, reading page
    // 6 ahead must not overwrite page 5, or the returned record would show another row.
    auto* cache = view.getCache (10, 2);
    for (const int row : { 55, 5, 94, 33, 71, 12, 60, 0, 89 })
        EXPECT_EQ (idOf (cache->getRecord (row)), 1000 + row) << row;
}

TEST (SoundDatabaseViewCache, ChangesDropCachedRows)
{
    AnnouncingLibrary library;
    ListView view (&library, 50);
    auto* cache = view.getCache (20, 10);
    EXPECT_EQ (idOf (cache->getRecord (0)), 1000);

    view.setRows (30, 5000);
    EXPECT_EQ (idOf (cache->getRecord (0)), 1000) << "still cached";
    view.setSearchCondition ({});
    EXPECT_EQ (idOf (cache->getRecord (0)), 5000);
    EXPECT_EQ (cache->getRecord (40), nullptr) << "the count was asked again";
    EXPECT_EQ (view.counts, 2);

    view.setRows (30, 7000);
    library.announceSoundsChanged();
    EXPECT_EQ (idOf (cache->getRecord (1)), 7001);

    view.setRows (30, 8000);
    view.notifyViewUpdated();
    EXPECT_EQ (idOf (cache->getRecord (1)), 8001);

    EXPECT_EQ (view.getCache (0, 10), nullptr);
    EXPECT_EQ (view.getCache (20, 1), nullptr);
    EXPECT_EQ (view.getCache (20, 10), cache) << "a refused shape leaves the cache alone";
    EXPECT_EQ (cache->getPageSize(), 20);
    EXPECT_FALSE (cache->reset (20, 1));
    EXPECT_THROW (SoundDatabaseViewBase::Cache (&library, view, 5, 1), std::invalid_argument);
}

TEST (SoundDatabaseViewCache, ACountOlderThanAChangeHeardWhileItWasOnItsWayIsNotKept)
{
    AnnouncingLibrary library;
    ListView view (&library, 3);
    auto* cache = view.getCache (20, 10);
    for (const bool viaTheView : { false, true })
    {
        // Forgets the count kept by the previous pass; otherwise the view would not be asked and
        // the callback would not run.
        cache->dropPages();
        const auto before = static_cast<int> (view.rowIds.size());
        view.whileAnswering = [&]
        {
            view.setRows (before + 1, 1000);
            if (viaTheView)
                view.notifyViewUpdated();
            else
                library.announceSoundsChanged();
        };
        // In the first pass 3 rows are counted, a fourth arrives with its announcement, and 3 is
        // returned. Keeping that 3 would hide the new row until another change. The second pass
        // goes from 4 to 5, and two counts per pass make the total of 4.
        EXPECT_EQ (cache->getNumRows(), before) << "the asker gets what was counted";
        EXPECT_EQ (cache->getNumRows(), before + 1) << "the next one counts again";
        EXPECT_EQ (cache->getNumRows(), before + 1);
        EXPECT_EQ (idOf (cache->getRecord (before)), 1000 + before);
    }
    EXPECT_EQ (view.counts, 4);
}

TEST (SoundDatabaseViewCache, GoesWithTheLibrary)
{
    auto library = std::make_unique<AnnouncingLibrary>();
    ListView view (library.get(), 30);
    EXPECT_EQ (idOf (view.getCache (20, 10)->getRecord (3)), 1003);
    library.reset();
    // The view holds a plain pointer, so it must be cleared before getCache can ask for the
    // library again.
    view.library = nullptr;
    auto* fresh = view.getCache (20, 10);
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (idOf (fresh->getRecord (3)), 1003);
}

TEST (SoundDatabaseViewBase, DefaultsAnswerThroughTheRequiredOperations)
{
    ListView view (nullptr, 5);
    EXPECT_EQ (view.getRowIdOfIndex (2), 1002);
    EXPECT_EQ (view.getRowIdOfIndex (5), 0);
    // A half-open range around the largest int would need an end that int cannot hold.
    EXPECT_EQ (view.getRowIdOfIndex (std::numeric_limits<int>::max()), 0);
    view.duplicateEveryRow = true;
    EXPECT_EQ (view.getRowIdOfIndex (2), 0) << "more than one row id";
    view.duplicateEveryRow = false;

    SoundDatabaseViewBase::RowIdSet all;
    view.getAllRowIds (all);
    EXPECT_EQ (all.getBoundaries(), (std::vector<std::int64_t> { 1000, 1005 }));

    SoundDatabaseViewBase::RowIdSet wanted;
    // Wanted ids are 999 and 1003 to 1006, of which the view has 1003 and 1004 at indices 3 and 4.
    // With the 0 already there, the half-open ranges are 0 to 1 and 3 to 5.
    wanted.addRange (1003, 1007);
    wanted.addValue (999);
    SoundDatabaseViewBase::IndexSet indices;
    indices.addValue (0);
    view.getIndicesOfRowIds (wanted, indices);
    EXPECT_EQ (indices.getBoundaries(), (std::vector<std::int32_t> { 0, 1, 3, 5 })) << "added to what was there";
}

TEST (SoundDatabaseViewBase, ListenersMayLeaveOrJoinDuringANotification)
{
    struct Counting : SoundDatabaseViewBase::Listener
    {
        std::function<void (SoundDatabaseViewBase&)> action;
        int calls = 0;
        void viewUpdated (SoundDatabaseViewBase& view) override
        {
            ++calls;
            if (action)
                action (view);
        }
    };
    ListView view (nullptr, 1);
    Counting leaving, joining, staying;
    // Changes the listener list from inside the pass over it. The listener after the leaving one
    // must still be called once, and the joining one must wait for the next pass.
    leaving.action = [&] (SoundDatabaseViewBase& v) { v.removeListener (&leaving); v.addListener (&joining); };
    view.addListener (&leaving);
    view.addListener (&staying);
    view.addListener (&staying);

    view.notifyViewUpdated();
    EXPECT_EQ (leaving.calls, 1);
    EXPECT_EQ (staying.calls, 1);
    EXPECT_EQ (joining.calls, 0) << "added during the pass";

    view.notifyViewUpdated();
    EXPECT_EQ (leaving.calls, 1);
    EXPECT_EQ (staying.calls, 2);
    EXPECT_EQ (joining.calls, 1);
}

TEST (SoundDatabaseViewCache, OutlivesItsLibraryWhichMayGoOnAnotherThread)
{
    // A client's library goes on the client's thread when the session ends, while the list
    // still holds the view's cache on the message thread.
    auto library = std::make_unique<AnnouncingLibrary>();
    ListView view (library.get(), 50);
    auto* cache = view.getCache (20, 10);
    EXPECT_EQ (idOf (cache->getRecord (0)), 1000);

    view.setRows (30, 5000);
    // join() makes the library's destruction complete before this thread touches the cache.
    // setRows announced nothing, so the 5000 below shows that the library going away drops the
    // pages.
    std::thread ([&library] { library.reset(); }).join();
    view.library = nullptr;
    EXPECT_EQ (view.getCache (20, 10), cache) << "the list's cache is still the view's";
    EXPECT_EQ (idOf (cache->getRecord (0)), 5000) << "the rows cached from the library are gone";
    EXPECT_EQ (cache->getNumRows(), 30);
}
