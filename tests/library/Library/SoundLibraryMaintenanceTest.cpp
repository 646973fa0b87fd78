// The whole-instrument operations of the library take the current performance out of use, work
// through the root, and announce what changed.
#include "StoredSoundLibrary.h"

#include <chrono>

namespace CorvaneTest
{
namespace
{
using Corvane::SoundLibraryBase;
using Clock = std::chrono::steady_clock;

/** A root with a performance selector and a product: notes every "Select" change and what the
    operations asked for, and gives performances for the rows in `performances`. */
struct MaintainedRoot : RecordingLibraryRoot
{
    // Starts at 7 and follows each set call, so the library reads back what it last selected.
    std::int64_t getSelectedPerformanceRow() override { return select; }
    void setSelectedPerformanceRow (std::int64_t rowId, bool underLock) override
    {
        select = rowId;
        selections.push_back ({ rowId, underLock });
        // The time of the latest selection lets the reload check how long the library waited after
        // taking the performance out of use.
        selectedAt = Clock::now();
    }
    ProgramsReload reloadProgramsOfStoredPerformance (std::int64_t rowId, bool makeBackup, std::int64_t& backupRowId,
                                                      std::vector<std::string>& before, std::vector<std::string>& after) override
    {
        // Noted before the lookup, so a row that turns out not to be loaded still appears among
        // the requests.
        requested.push_back (rowId);
        if (performances.count (rowId) == 0)
            return ProgramsReload::notLoaded;
        EXPECT_EQ (select, 0) << "the current performance is out of use";
        // The steady clock does not jump, so the difference is the real wait. The library has to
        // leave at least 100 milliseconds between selecting 0 and the first reload.
        EXPECT_GE (Clock::now() - selectedAt, std::chrono::milliseconds (100)) << "after the pause";
        // The made-up backup row is the row plus 100, so row 2 gives 102; 0 means that no backup
        // was asked for.
        backupRowId = makeBackup ? rowId + 100 : 0;
        before.push_back ("Old " + std::to_string (rowId));
        after.push_back ("New " + std::to_string (rowId));
        return ProgramsReload::written;
    }
    void performSoundConversion (std::int32_t type, std::vector<std::int64_t>& changedRows) override
    {
        EXPECT_EQ (select, 0);
        conversions.push_back (type);
        // Only type 0 reports changed rows. They are appended, so whatever the caller's list held
        // before would remain in front of them.
        if (type == 0)
            changedRows.insert (changedRows.end(), { 4, 5 });
    }
    std::string generateProductReport (std::int32_t reportType) override { return "Report " + std::to_string (reportType); }

    std::int64_t select = 7;
    std::vector<std::pair<std::int64_t, bool>> selections;
    Clock::time_point selectedAt;
    std::set<std::int64_t> performances;
    std::vector<std::int64_t> requested;
    std::vector<std::int32_t> conversions;
};

// Adds the instrument and a result to the fixture; the library, the stored sounds and the list of
// change notices come from the base.
class SoundLibraryMaintenanceTest : public StoredSoundLibrary
{
protected:
    static RowIdSet setOf (std::initializer_list<std::int64_t> ids) { return SoundLibraryBase::toRowIdSet (ids); }

    MaintainedRoot instrument;
    SoundLibraryBase::UpdateProgramInPerformanceResult result;
};

TEST_F (SoundLibraryMaintenanceTest, TheProgramUpdateHandlesThePerformancesThePoolGivesInOrderAndRestoresTheSelection)
{
    // Rows 2, 3 and 9 hold performances, the others programs; the pool gives 2 and 9.
    for (std::int64_t id = 1; id <= 9; ++id)
        addSound (makeInfo ("Sound " + std::to_string (id)), id == 2 || id == 3 || id == 9 ? ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE
                                                                                             : ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PROGRAM);
    // Row 3 is a stored performance that this root cannot give, which separates being asked for
    // from getting an entry.
    instrument.performances = { 2, 9 };
    // Only the stored performances among the ids are visited, however far the set reaches.
    auto ids = setOf ({ 9, 3, 2, 4 });
    // The range reaches up to 2 to the power of 62, so counting through the ids one by one would
    // not finish. The library has to start from the stored rows.
    ids.addRange (1000, std::int64_t { 1 } << 62);
    EXPECT_TRUE (library.updateProgramInPerformance (&instrument, ids, true, result));

    // Ascending order, although the ids were given as 9, 3, 2, 4. Row 4 is a program and is not
    // asked for.
    EXPECT_EQ (instrument.requested, (std::vector<std::int64_t> { 2, 3, 9 }));
    ASSERT_EQ (result.entries.size(), 2u) << "a row the pool cannot give has no entry";
    EXPECT_EQ (result.entries[0].performanceRowId, 2);
    EXPECT_EQ (result.entries[0].backupRowId, 102);
    EXPECT_EQ (result.entries[0].oldProgramNames, std::vector<std::string> { "Old 2" });
    EXPECT_EQ (result.entries[0].newProgramNames, std::vector<std::string> { "New 2" });
    EXPECT_EQ (result.entries[1].performanceRowId, 9);

    // Under the tree lock, 0 first and the previous row at the end.
    EXPECT_EQ (instrument.selections, (std::vector<std::pair<std::int64_t, bool>> { { 0, true }, { 7, true } }));
    ASSERT_EQ (instrument.items.size(), 2u);
    EXPECT_EQ (instrument.items[0].name, "Update program in performance");
    // Row 3 counts in the total and takes its step although it yields no entry, so the item still
    // reaches its end.
    EXPECT_EQ (instrument.items[0].total, 3);
    EXPECT_EQ (instrument.items[0].steps, (std::vector<std::int64_t> { 1, 1, 1 }));
    EXPECT_EQ (instrument.items[1].name, "Finalizing");
    // One notice for the whole run, not one per row, and it names row 3 too.
    EXPECT_EQ (changed, (std::vector<std::vector<std::int64_t>> { { 2, 3, 9 } }));

    // An empty set: a progress item of no steps, no entry and no notice, and the row back.
    changed.clear();
    instrument.items.clear();
    SoundLibraryBase::UpdateProgramInPerformanceResult none;
    // The selection and the items are still handled for an empty set, so the row has to come back
    // to 7 here as well.
    EXPECT_TRUE (library.updateProgramInPerformance (&instrument, {}, false, none));
    EXPECT_TRUE (none.entries.empty());
    EXPECT_TRUE (changed.empty());
    ASSERT_FALSE (instrument.items.empty());
    EXPECT_EQ (instrument.items[0].total, 0);
    EXPECT_TRUE (instrument.items[0].steps.empty());
    EXPECT_EQ (instrument.select, 7);
}

TEST_F (SoundLibraryMaintenanceTest, ConversionTasksAnnounceTheRowsTheyChangedAndReportsComeFromTheProduct)
{
    struct Case
    {
        std::int32_t type;
        std::vector<std::int64_t> rows;
    };
    for (const auto& c : { Case { 0, { 4, 5 } }, Case { 1, {} }, Case { 2, {} }, Case { 3, {} } })
    {
        changed.clear();
        instrument.selections.clear();
        // The stale 99 shows that the library empties the list before the root appends to it: type
        // 0 has to give 4, 5 and not 99, 4, 5.
        std::vector<std::int64_t> rows { 99 };
        EXPECT_TRUE (library.performSoundConversionTasks (&instrument, rows, c.type));
        EXPECT_EQ (rows, c.rows) << c.type;
        // No changed rows means no notice at all, not a notice with an empty list.
        EXPECT_EQ (changed, c.rows.empty() ? std::vector<std::vector<std::int64_t>> {} : std::vector<std::vector<std::int64_t>> { c.rows })
            << c.type;
        // The row is taken out of use and restored even for the types that change nothing.
        EXPECT_EQ (instrument.selections, (std::vector<std::pair<std::int64_t, bool>> { { 0, true }, { 7, true } })) << c.type;
    }
    EXPECT_EQ (instrument.conversions, (std::vector<std::int32_t> { 0, 1, 2, 3 })) << "the root ignores types it does not know";

    // The old text shows that the report replaces the string and is not added to it.
    std::string report = "old";
    EXPECT_TRUE (library.generateReport (&instrument, report, 4));
    EXPECT_EQ (report, "Report 4");
    EXPECT_EQ (instrument.select, 7);
}
} // namespace
} // namespace CorvaneTest
