// The sound-library service's sample collections, remapping and collection notices over the
// wire, with the library open on two banks' multisamples of its own.
#include "ServerTestFixture.h"

#include "API/Message/SoundLibraryMessages.rpcz.h"
#include "Database/SoundDatabase.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"
#include "TemporaryFolder.h"
#include "Utility/ReservedUuid.h"

#include "Bank/PCM/MultiSampleSet.pb.h"
#include "Storage/ObjectInfo.pb.h"

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Corvane::ReservedUuid;
using Corvane::Uuid;
namespace SD = ZubiProtocolMessage::SoundDatabase;

// The UUID follows from bank and number alone, so a test can work out the one it expects:
// multiSampleOf (2, 0) is the "Grand" that SetUp writes for bank B.
Uuid multiSampleOf (std::uint16_t bank, std::uint32_t n) { return ReservedUuid (0, ReservedUuid::multiSample, bank, n).toUuid(); }
// The binary form, which requests, responses and stored references carry. The added and removed
// notices carry the text form of toString() instead, so the two must not be swapped in a
// comparison.
std::string raw (const Uuid& uuid) { return Corvane::uuidToBinaryString (uuid); }

// Runs each test on a library in a temporary folder holding four multisample rows and two
// registered banks. Requests go through a stub on the fixture's channel, and their effect is
// checked in the response, in the notices that follow, or in the library and its files directly.
// The two banks use the same two names, so that a remap by name finds one counterpart in the other
// bank.
class SoundLibraryCollectionServiceTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        // The library must be open before its rows are written. If this fails, the ASSERT leaves
        // SetUp at once and the server part of the fixture is not set up.
        ASSERT_TRUE (library().open (data.path().string()));
        // Two banks, each with a "Grand" and a "Strings".
        for (std::uint16_t bank : { 1, 2 })
            for (std::uint32_t n : { 0u, 1u })
            {
                // Only the row is written, with no sample data behind it.
                SD::Record record;
                record.set_data_type (SD::DATA_TYPE_MULTISAMPLE);
                record.mutable_info()->set_name (n == 0 ? "Grand" : "Strings");
                record.mutable_info()->set_collection_name (bank == 1 ? "Bank A" : "Bank B");
                record.mutable_info()->set_uuid (raw (multiSampleOf (bank, n)));
                library().getDatabase()->writeRecord (record);
            }
        // Both banks start with the preload flag off, which the preload test relies on when it
        // sets false and expects no notice.
        library().addSampleCollection (bankA, false);
        library().addSampleCollection (bankB, false);
        // Comes last, so that the first request already meets the filled library.
        ServerTestFixture::SetUp();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the base fixture is torn down while the library is still open. The
        // library is then looked up again, not kept from before.
        ServerTestFixture::TearDown();
        library().close();
    }

    // A new stub for each call. The false leaves the channel with the fixture, since a stub that
    // owned it would delete it after the first call.
    SoundLibraryService_Stub sounds() const { return SoundLibraryService_Stub (channel(), false); }

    // The UUID is taken as it is, with no length check, so that tests can also build the malformed
    // entries the service has to refuse.
    static UuidName entry (const std::string& uuid, const std::string& name)
    {
        UuidName e;
        e.set_uuid (uuid);
        e.set_name (name);
        return e;
    }

    // Destroyed with the fixture, hence after TearDown has closed the library that keeps its files
    // here.
    CorvaneTest::TemporaryFolder data;
    // The root's shutdown deletes the library: it is looked up afresh each time.
    static Corvane::SoundLibrary& library() { return *Corvane::SoundLibrary::getInstance(); }
    const Uuid bankA = ReservedUuid::forSampleBank (0, 1).toUuid(), bankB = ReservedUuid::forSampleBank (0, 2).toUuid();
};
} // namespace

TEST_F (SoundLibraryCollectionServiceTest, CollectionsAreListedFoundByExactNameAndTheirPreloadChangesPublished)
{
    // Bank A is expected first, which is both the order of adding in SetUp and the order of the
    // names.
    GetAllSampleCollectionInfoResponse all;
    sounds().GetAllSampleCollectionInfo ({}, &all, callDeadlineMs);
    EXPECT_EQ (all.result(), RESULT_OK);
    ASSERT_EQ (all.collection_info_size(), 2);
    EXPECT_EQ (all.collection_info (0).name(), "Bank A");
    EXPECT_EQ (all.collection_info (0).uuid(), raw (bankA));
    EXPECT_EQ (all.collection_info (1).name(), "Bank B");

    // A default Uuid stands for a name that is not found. "bank b" differs in case and "Bank" is a
    // mere prefix, so neither may match.
    struct Case
    {
        const char* name;
        Uuid expected;
    };
    for (const auto& c : { Case { "Bank B", bankB }, Case { "bank b", Uuid() }, Case { "Bank", Uuid() } })
    {
        GetSampleCollectionUuidRequest request;
        request.set_name (c.name);
        GetSampleCollectionUuidResponse response;
        sounds().GetSampleCollectionUuid (request, &response, callDeadlineMs);
        // A name without a collection is no error: the result is still OK and the UUID is the
        // default one.
        EXPECT_EQ (response.result(), RESULT_OK) << c.name;
        EXPECT_EQ (response.uuid(), raw (c.expected)) << c.name;
    }

    GetTotalWaveMotionDataSizeResponse waveMotion;
    sounds().GetTotalWaveMotionDataSize ({}, &waveMotion, callDeadlineMs);
    EXPECT_EQ (waveMotion.result(), RESULT_OK);
    EXPECT_EQ (waveMotion.size_bytes(), 0u);

    // Must come before the changes, because the wait below takes the first matching notice as
    // theirs.
    synchroniseNotifications();
    const auto setPreload = [this] (const std::string& uuid, bool preload) {
        SetSampleCollectionPreloadRequest request;
        request.set_collection_uuid (uuid);
        request.set_preload (preload);
        SetSampleCollectionPreloadResponse response;
        sounds().SetSampleCollectionPreload (request, &response, callDeadlineMs);
        return response.result();
    };
    // One byte short of the 16 of a binary UUID, so the request is refused before any flag
    // changes.
    EXPECT_EQ (setPreload (raw (bankA).substr (0, 15), true), RESULT_WRONG_PARAMETER);
    EXPECT_EQ (setPreload (raw (bankA), false), RESULT_OK) << "the flag it has: nothing to publish";
    EXPECT_EQ (setPreload (raw (bankB), true), RESULT_OK);
    // Had setting bank A's unchanged flag published anything, that notice would arrive here first
    // and the UUID check below would fail.
    const auto changed = waitForNotification ([] (const Notification& n) { return n.has_sound_library_sample_collection_preload_changed(); });
    ASSERT_TRUE (changed.has_value());
    EXPECT_EQ (changed->object_id(), 1);
    EXPECT_EQ (changed->sound_library_sample_collection_preload_changed().uuid(), raw (bankB)) << "the first notice is the change";
    EXPECT_TRUE (changed->sound_library_sample_collection_preload_changed().preload());
    // The change also reaches the disk. The file's existence is checked, not its content.
    EXPECT_TRUE (std::filesystem::exists (library().getPreferencesFile()));
}

TEST_F (SoundLibraryCollectionServiceTest, AddedAndDeletedCollectionsArePublishedAsParallelLists)
{
    synchroniseNotifications();
    // Bank A is registered since SetUp, so this also shows that adding a known collection again is
    // still published.
    library().addSampleCollectionAndNotify (bankA, false);
    const auto added = waitForNotification ([] (const Notification& n) { return n.has_sound_library_sample_collection_added(); });
    ASSERT_TRUE (added.has_value());
    EXPECT_EQ (added->object_id(), 1);
    // Name i belongs to UUID i. The sizes are asserted first because reading index 0 of an empty
    // list is not allowed.
    const auto& a = added->sound_library_sample_collection_added();
    ASSERT_EQ (a.name_size(), 1);
    ASSERT_EQ (a.uuid_size(), 1);
    EXPECT_EQ (a.name (0), "Bank A");
    EXPECT_EQ (a.uuid (0), bankA.toString());

    ASSERT_TRUE (library().deleteSampleCollection (nullptr, bankB));
    const auto removed = waitForNotification ([] (const Notification& n) { return n.has_sound_library_sample_collection_removed(); });
    ASSERT_TRUE (removed.has_value());
    EXPECT_EQ (removed->object_id(), 1);
    const auto& r = removed->sound_library_sample_collection_removed();
    EXPECT_EQ (r.name_size(), r.uuid_size());
    ASSERT_EQ (r.name_size(), 1);
    EXPECT_EQ (r.name (0), "Bank B");
    EXPECT_EQ (r.uuid (0), bankB.toString());

    // Deleting the collection must take its multisample rows along, not just its registration.
    GetCollectionMultiSampleListRequest request;
    request.add_from_bank_name ("Bank B");
    GetCollectionMultiSampleListResponse list;
    sounds().GetCollectionMultiSampleList (request, &list, callDeadlineMs);
    EXPECT_EQ (list.result(), RESULT_OK);
    EXPECT_EQ (list.uuid_name_size(), 0) << "the deleted bank's rows are gone";
    // The same request with its one bank name replaced: bank A keeps both rows, so the deletion
    // was confined to bank B.
    request.set_from_bank_name (0, "Bank A");
    sounds().GetCollectionMultiSampleList (request, &list, callDeadlineMs);
    EXPECT_EQ (list.uuid_name_size(), 2);
}

TEST_F (SoundLibraryCollectionServiceTest, RemappingGoesByTheLastNameOfAUuidAndCountsTheReferencesChanged)
{
    // A stored multisample set playing bank A's "Grand" twice and its "Strings" once.
    MultiSampleSet set;
    // Three references to two different multisamples, so that counting references (3) can be told
    // from counting UUIDs (2).
    for (std::uint32_t n : { 0u, 1u, 0u })
        set.add_velocity_zone()->mutable_multisample_reference()->set_uuid (raw (multiSampleOf (1, n)));
    // The row and the file share this info. Its UUID is what leads from the row to the file's
    // path.
    ObjectInfo info;
    info.set_name ("Layer");
    info.set_uuid (raw (Corvane::SoundLibrary::makeTimeBasedUuid()));
    SD::Record record;
    record.set_data_type (SD::DATA_TYPE_MULTISAMPLE_SET);
    *record.mutable_info() = info;
    library().getDatabase()->writeRecord (record);
    Uuid setUuid;
    Corvane::uuidFromBinaryString (info.uuid(), setUuid);
    const auto path = library().getFilePathForUuid (setUuid);
    ASSERT_TRUE (Corvane::writeMessageToFile (path, set, "MultiSampleSet", MultiSampleSet::CURRENT_VERSION, &info, true));

    // One UUID is listed under two names. Were the first to count, the target would be bank B's
    // "Strings", multiSampleOf (2, 1).
    GetMultiSampleRemapTableRequest tableRequest;
    *tableRequest.add_source_uuid_name() = entry (raw (multiSampleOf (1, 0)), "Strings");
    *tableRequest.add_source_uuid_name() = entry (raw (multiSampleOf (1, 0)), "Grand");
    tableRequest.add_target_bank_name ("Bank B");
    GetMultiSampleRemapTableResponse table;
    sounds().GetMultiSampleRemapTable (tableRequest, &table, callDeadlineMs);
    EXPECT_EQ (table.result(), RESULT_OK);
    // The repeated UUID gives one table entry, not two.
    ASSERT_EQ (table.remap_uuid_size(), 1);
    EXPECT_EQ (table.remap_uuid (0).from_uuid(), raw (multiSampleOf (1, 0)));
    EXPECT_EQ (table.remap_uuid (0).to_uuid(), raw (multiSampleOf (2, 0))) << "by the second name";
    EXPECT_EQ (table.result_log(), "Matched '" + multiSampleOf (1, 0).toString() + "' ('Grand') at " + multiSampleOf (2, 0).toString() + " uniquely\n");

    RemapMultiSampleReferencesRequest remap;
    *remap.add_source_uuid_name() = entry (raw (multiSampleOf (1, 0)), "Grand");
    *remap.add_source_uuid_name() = entry (raw (multiSampleOf (1, 1)), "Strings");
    // Naming the target bank twice must neither make the match ambiguous nor raise the count.
    remap.add_target_bank_name ("Bank B");
    remap.add_target_bank_name ("Bank B");

    // A UUID of another length changes nothing.
    auto wrong = remap;
    *wrong.add_source_uuid_name() = entry ("short", "Grand");
    // Two good entries do not save the request: it is refused as a whole. That the file was left
    // alone shows in the next remap, which still finds all three references to change.
    RemapMultiSampleReferencesResponse refused;
    sounds().RemapMultiSampleReferences (wrong, &refused, callDeadlineMs);
    EXPECT_EQ (refused.result(), RESULT_WRONG_PARAMETER);
    EXPECT_EQ (refused.num_multi_sample_references_changed(), 0);
    GetMultiSampleRemapTableRequest wrongTable;
    *wrongTable.add_source_uuid_name() = entry (std::string (17, 'x'), "Grand");
    // One byte too many is refused just like too few.
    sounds().GetMultiSampleRemapTable (wrongTable, &table, callDeadlineMs);
    EXPECT_EQ (table.result(), RESULT_WRONG_PARAMETER);

    RemapMultiSampleReferencesResponse remapped;
    sounds().RemapMultiSampleReferences (remap, &remapped, callDeadlineMs);
    EXPECT_EQ (remapped.result(), RESULT_OK);
    EXPECT_EQ (remapped.num_multi_sample_references_changed(), 3);
    EXPECT_NE (remapped.result_log().find ("Success: Rewrote MultiSampleSet 'Layer' with 3 remappings at " + path), std::string::npos)
        << remapped.result_log();

    // Read back from disk, so the rewrite itself is checked and not just the answer. The zones
    // keep their order: numbers 0, 1, 0 of bank 1 become 0, 1, 0 of bank 2.
    MultiSampleSet read;
    ASSERT_TRUE (Corvane::readMessageFromFile (path, read, "MultiSampleSet", MultiSampleSet::CURRENT_VERSION, nullptr));
    EXPECT_EQ (read.velocity_zone (0).multisample_reference().uuid(), raw (multiSampleOf (2, 0)));
    EXPECT_EQ (read.velocity_zone (1).multisample_reference().uuid(), raw (multiSampleOf (2, 1)));
    EXPECT_EQ (read.velocity_zone (2).multisample_reference().uuid(), raw (multiSampleOf (2, 0)));
}
} // namespace CorvaneServerTest

namespace CorvaneServerTest
{
// With nothing to work on, each operation must answer OK with an empty result and not an error.
TEST_F (SoundLibraryCollectionServiceTest, TheWholeInstrumentOperationsAnswerWithWhatTheyDid)
{
    UpdateProgramInPerformanceRequest update;
    // A start and an end that is not included, so the pair names the single row 9000.
    update.add_id_range (9000);
    update.add_id_range (9001);
    update.set_make_backup (true);
    UpdateProgramInPerformanceResponse updated;
    sounds().UpdateProgramInPerformance (update, &updated, callDeadlineMs);
    EXPECT_EQ (updated.result(), RESULT_OK);
    EXPECT_EQ (updated.record_size(), 0) << "no performance has that row";

    PerformSoundConversionTasksRequest convert;
    convert.set_type (static_cast<PerformSoundConversionTasksRequest::Type> (3));
    PerformSoundConversionTasksResponse converted;
    sounds().PerformSoundConversionTasks (convert, &converted, callDeadlineMs);
    EXPECT_EQ (converted.result(), RESULT_OK);
    EXPECT_EQ (converted.id_range_size(), 0);

    GenerateReportRequest report;
    report.set_report_type (1);
    GenerateReportResponse generated;
    sounds().GenerateReport (report, &generated, callDeadlineMs);
    EXPECT_EQ (generated.result(), RESULT_OK);
    EXPECT_EQ (generated.generated_report(), "");
}
} // namespace CorvaneServerTest
