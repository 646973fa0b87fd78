// The system root updates the programs inside stored performances for the sound library, with
// a backup row, and hands the conversion tasks and reports to the product.
#include "Database/SoundDatabase.h"
#include "Library/SoundLibrary.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "System/Context.h"
#include "TemporaryFolder.h"
#include "TestProduct.h"
#include "Utility/ReservedUuid.h"

#include "Bank/PCM/MultiSampleSet.pb.h"
#include "SubRate/VoiceModels/VoiceModelPatch.pb.h"

#include <gtest/gtest.h>

namespace Corvane
{
namespace
{
/** A product whose conversions note the "Select" they run under and change one row. */
struct ConvertingProduct : CorvaneTest::TestProduct
{
    // Notes the "Select" value seen while the conversion runs. The row 41 tells this call apart
    // from the derived object task, which adds 42 or 43.
    void performGeneralConversion (Context& context, std::vector<std::int64_t>& rows) override
    {
        selectDuringWork = context.getPerformanceSelect().getSelect().getStoredValue();
        rows.push_back (41);
    }
    // The added row shows which mode arrived: 42 with update false, 43 with update true.
    void performDerivedObjectTask (Context&, std::vector<std::int64_t>& rows, bool update) override { rows.push_back (update ? 43 : 42); }
    std::string generateReport (Context&, std::int32_t reportType) override { return "Report " + std::to_string (reportType); }
    // Starts at -2, which is neither the 0 expected during the work nor the -1 of SetUp, so a
    // conversion that never ran cannot pass the check.
    std::int64_t selectDuringWork = -2;
};

class ContextMaintenanceTest : public ::testing::Test
{
protected:
    // The library is one object for the whole process, so it is closed first in case it is still
    // open on another folder. "Select" is then put to -1, so that no test starts with a
    // performance selected.
    void SetUp() override
    {
        library.close();
        ASSERT_TRUE (library.open (folder.path().string()));
        select().setValue (Value::makeInt64 (-1), ChangeType::direct);
    }

    void TearDown() override { library.close(); }

    ParameterBaseWithValue<std::int64_t>& select() { return context.getPerformanceSelect().getSelect(); }

    std::string nameOfRow (std::int64_t rowId)
    {
        ZubiProtocolMessage::SoundDatabase::Record record;
        EXPECT_TRUE (library.readRecord (rowId, record)) << rowId;
        return record.info().name();
    }

    // Members end in reverse order: the root goes before the product, and the folder goes last.
    // TearDown has closed the library by then, so no database is open in the folder when it is
    // removed.
    CorvaneTest::TemporaryFolder folder;
    ConvertingProduct product;
    Context context;
    SoundLibrary& library = *SoundLibrary::getInstance();
};
} // namespace

TEST_F (ContextMaintenanceTest, AStoredPerformanceGetsItsProgramsAgainWithABackupUnderItsOldName)
{
    // "Show" plays the program "Lead", whose row is renamed "Lead v2" after the show was stored.
    std::int64_t performanceRow = 0, programRow = 0;
    // Kept outside the block because the performance object is gone when the lookup by UUID needs
    // it. From there on the reload has just the stored rows to work from.
    Uuid performanceUuid;
    {
        Performance show ("Performance", context);
        show.getNameParameter().setValue (Value::makeText ("Show"), ChangeType::direct);
        show.getTracks().createChildren (0, 1, ChangeType::direct);
        auto& track = *static_cast<DynamicTrack*> (show.getTracks().getChild (0));
        // The type has to be set before the typed object is fetched: the static_cast below is
        // unchecked and relies on the track being an instrument track.
        track.getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), ChangeType::direct);
        auto& program = static_cast<InstrumentTrack*> (track.getTypedObject())->getProgramContainer().getProgram();
        program.getNameParameter().setValue (Value::makeText ("Lead"), ChangeType::direct);
        // The order of the three writes makes the case. The program is stored as "Lead", the show
        // is stored with that state inside, and then the program's row is written again as "Lead
        // v2", which leaves the show's own copy behind.
        programRow = program.writeToDatabase (0, nullptr);
        ASSERT_NE (programRow, 0);
        performanceRow = show.writeToDatabase (0, nullptr);
        ASSERT_NE (performanceRow, 0);
        performanceUuid = show.getObjectUuid();
        program.getNameParameter().setValue (Value::makeText ("Lead v2"), ChangeType::direct);
        ASSERT_EQ (program.writeToDatabase (programRow, nullptr), programRow);
    }

    // Starts at -1 so that the check for a positive row proves the call filled it in.
    std::int64_t backupRow = -1;
    std::vector<std::string> before, after;
    ASSERT_EQ (context.reloadProgramsOfStoredPerformance (performanceRow, true, backupRow, before, after), Corvane::LibraryRoot::ProgramsReload::written);
    EXPECT_EQ (before, std::vector<std::string> { "Lead" });
    EXPECT_EQ (after, std::vector<std::string> { "Lead v2" });
    ASSERT_GT (backupRow, 0);
    EXPECT_NE (backupRow, performanceRow);
    EXPECT_EQ (nameOfRow (backupRow), "Show_bak");
    EXPECT_EQ (nameOfRow (performanceRow), "Show");

    ZubiProtocolMessage::SoundDatabase::Record record;
    // The lookup goes by UUID instead of row, so it would find the backup if that had taken over
    // the show's UUID.
    ASSERT_TRUE (library.readRecord (performanceUuid, record));
    EXPECT_EQ (record.id(), performanceRow) << "written back to its own row under its UUID";

    // Through the library: "Select" is 0 while it works and comes back after.
    select().setValue (Value::makeInt64 (performanceRow), ChangeType::direct);
    SoundLibraryBase::UpdateProgramInPerformanceResult result;
    // The show already holds "Lead v2" from the first reload, so the name stays the same this
    // time. With false no backup is asked for, and the entry reports backup row 0.
    ASSERT_TRUE (library.updateProgramInPerformance (&context, SoundLibraryBase::toRowIdSet ({ performanceRow }), false, result));
    ASSERT_EQ (result.entries.size(), 1u);
    EXPECT_EQ (result.entries[0].backupRowId, 0);
    EXPECT_EQ (result.entries[0].newProgramNames, std::vector<std::string> { "Lead v2" });
    EXPECT_EQ (select().getStoredValue(), performanceRow);
}

TEST_F (ContextMaintenanceTest, ConversionTasksAndReportsComeFromTheProductWithThePerformanceOutOfUse)
{
    // "Select" keeps to rows the library has.
    ZubiProtocolMessage::SoundDatabase::Record stored;
    stored.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE);
    library.getDatabase()->writeRecord (stored);
    // Read straight after the write, because another insert would change the answer.
    const auto current = library.getDatabase()->getLastInsertRowId();
    select().setValue (Value::makeInt64 (current), ChangeType::direct);
    ASSERT_EQ (select().getStoredValue(), current);
    struct Case
    {
        std::int32_t type;
        std::vector<std::int64_t> rows;
    };
    // Type 0 runs the general conversion, 1 the derived object task without update and 2 the same
    // task with it. Type 3 reaches neither, yet the call still succeeds and adds no row.
    for (const auto& c : { Case { 0, { 41 } }, Case { 1, { 42 } }, Case { 2, { 43 } }, Case { 3, {} } })
    {
        std::vector<std::int64_t> rows;
        EXPECT_TRUE (library.performSoundConversionTasks (&context, rows, c.type));
        EXPECT_EQ (rows, c.rows) << c.type;
        EXPECT_EQ (select().getStoredValue(), current) << c.type;
    }
    // One check after the loop is enough: only the general conversion of type 0 writes this field,
    // and the later types leave it as it was.
    EXPECT_EQ (product.selectDuringWork, 0);

    std::string report;
    EXPECT_TRUE (library.generateReport (&context, report, 5));
    EXPECT_EQ (report, "Report 5");
}

TEST_F (ContextMaintenanceTest, PatchesOfTheOffModelHoldNoSampleReferences)
{
    // Data that would hold a reference for a sampling model: the "Off" model (also the one of an
    // unknown type) leaves it alone.
    const auto from = ReservedUuid (0, ReservedUuid::multiSample, 1, 0).toUuid();
    ZubiProtocolMessage::MultiSampleSet set;
    // The message holds the UUID as its raw bytes, not as text. It is the same UUID the map below
    // replaces, so a model that did look into the data would find a match.
    set.add_velocity_zone()->mutable_multisample_reference()->set_uuid (std::string (from.getBytes().begin(), from.getBytes().end()));
    for (const auto& type : { ReservedUuid::forVoiceModel (0).toUuid(), ReservedUuid::forVoiceModel (250).toUuid() })
    {
        ZubiProtocolMessage::VoiceModelPatch patch;
        patch.set_type_uuid (std::string (type.getBytes().begin(), type.getBytes().end()));
        patch.set_data (set.SerializeAsString());
        std::string log;
        // The map would replace the reference with a default UUID. The count of 0, the equal bytes
        // and the empty log together show that nothing was counted, rewritten or reported.
        EXPECT_EQ (context.remapPatchSampleReferences (patch, { { from, Uuid() } }, log), 0);
        EXPECT_EQ (patch.data(), set.SerializeAsString());
        EXPECT_EQ (log, "");
    }
}
} // namespace Corvane
