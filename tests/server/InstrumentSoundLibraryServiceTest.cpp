// The instrument program's sound-library service over 127.0.0.1, as its clients use it: views
// over 1,000 stored sounds, record reads, and the notifications that every client hears when
// another one stores a performance.

#include "RunningInstrument.h"

#include "API/Message/ServerMessages.pb.h"
#include "Container/SparseSet.h"
#include "Database/SoundDatabase.h"
#include "LibrarySampleBanks.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "LegacyTransferClient.h"
#include "SampleBankBuilder.h"
#include "Storage/MessageFile.h"
#include "ThousandSounds.h"
#include "Utility/ReservedUuid.h"

#include "Bank/PCM/MultiSampleSet.pb.h"
#include "Storage/ObjectInfo.pb.h"
#include "WaitFor.h"
#include "rpcz/rpc_error.h"

#include <zmq.hpp>

#include <functional>
#include <optional>
#include <set>

namespace CorvaneServerTest
{
using CorvaneTest::ThousandSounds;
namespace
{
using namespace ZubiProtocolMessage;
using namespace std::chrono_literals;

// Starts the instrument program on a library that the test process has written and closed, then
// checks its answers and its notifications over separate sockets. Requests go through `browser`,
// or a second connection where the test needs another client, while `subscriber` hears what is
// published. Waiting for a notification throws away those that do not match, so the tests
// synchronise before the action they watch and await its notices in the order they expect them.
// The fixture for sample banks lays out its own data first and then runs the setup of the fixture
// it derives from.
constexpr int soundCount = ThousandSounds::count;

/** The instrument program on a data folder whose library holds `ThousandSounds`; a subscriber
    hears the program's notifications. */
class InstrumentSoundLibraryServiceTest : public RunningInstrument
{
protected:
    // Fills the library through this process's own `SoundLibrary` and closes it before the base
    // setup, so the rows are already in the data folder when the program comes up on it.
    void SetUp() override
    {
        auto* library = Corvane::SoundLibrary::getInstance();
        ASSERT_TRUE (library->open (dataFolder().string()));
        ThousandSounds::write (*library->getDatabase());
        library->close();

        RunningInstrument::SetUp();
        // A fatal assertion in the base setup leaves only that function, so without this check the
        // code would go on to connect to a program that may not be running.
        if (HasFatalFailure())
            return;
        browser = connect ("Browser");
        // With no linger, closing the socket drops unsent data, so destroying the context at the
        // end of a test cannot hang on it.
        subscriber.set (zmq::sockopt::linger, 0);
        subscriber.set (zmq::sockopt::subscribe, "");
        // Notifications come from the port one above `port`. Connecting returns before the
        // subscription has reached the program, so a test that listens has to call
        // `synchroniseNotifications` first.
        subscriber.connect ("tcp://127.0.0.1:" + std::to_string (port + 1));
    }

    // The client connection is closed before the base teardown runs, not afterwards with the
    // fixture's members.
    void TearDown() override
    {
        browser.reset();
        RunningInstrument::TearDown();
    }

    // Asserts nothing itself: a refused view shows as an id of 0 or in `result`, and the caller
    // has to check one of them. With no request given, the view covers the whole library.
    std::int64_t createView (InstrumentConnection& client, const CreateViewRequest& request = {}, QueryResult* result = nullptr)
    {
        CreateViewResponse response;
        client.sounds().CreateView (request, &response, InstrumentConnection::deadlineMs);
        if (result != nullptr)
            *result = response.result();
        return response.view_id();
    }

    // Asks through `browser` unless another client is given. That matters because a view answers
    // only to the connection that made it. A count alone does not tell a refusal from an empty
    // view, so tests of a refusal pass `result`.
    std::int32_t count (std::int64_t view, QueryResult* result = nullptr, InstrumentConnection* client = nullptr)
    {
        CountResultsRequest request;
        request.set_view_id (view);
        CountResultsResponse response;
        (client != nullptr ? *client : *browser).sounds().CountResults (request, &response, InstrumentConnection::deadlineMs);
        if (result != nullptr)
            *result = response.result();
        return response.count();
    }

    // Expects RESULT_OK for an empty page too: an offset at or past the end is not an error.
    // Offsets count from 0 in the view's own sort order.
    std::vector<std::string> namesOfPage (std::int64_t view, std::int64_t offset, std::int64_t limit)
    {
        ReadRecordsRequest request;
        request.set_view_id (view);
        request.set_offset (offset);
        request.set_limit (limit);
        ReadRecordsResponse response;
        browser->sounds().ReadRecords (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK);
        std::vector<std::string> names;
        for (const auto& record : response.record())
            names.push_back (record.info().name());
        return names;
    }

    // Reads notifications until one matches, and drops the others for good. Two expected notices
    // must therefore be awaited in the order they are published: waiting for the second first
    // would swallow the first. Returns nothing once the timeout has passed, so callers check the
    // optional before they read it.
    std::optional<ServerPublishMessage> waitForNotification (const std::function<bool (const ServerPublishMessage&)>& matches,
                                                             std::chrono::milliseconds timeout = CorvaneTest::eventDeadline)
    {
        // The deadline is fixed once, so a stream of notices that do not match cannot prolong the
        // wait.
        for (const auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;)
        {
            zmq::pollitem_t item { static_cast<void*> (subscriber), 0, ZMQ_POLLIN, 0 };
            // Polling in slices of 100 ms brings the loop back to its deadline when nothing
            // arrives; a plain receive would block for ever. The wait can overrun its timeout by
            // about one slice.
            if (zmq::poll (&item, 1, 100ms) <= 0)
                continue;
            zmq::message_t frame;
            static_cast<void> (subscriber.recv (frame));
            ServerPublishMessage message;
            // A frame that does not parse is skipped like one that does not match.
            if (message.ParseFromArray (frame.data(), static_cast<int> (frame.size())) && matches (message))
                return message;
        }
        return std::nullopt;
    }

    /** Waits until the subscription is live and drops what came so far. */
    void synchroniseNotifications()
    {
        // Holds the id of the first checkpoint this call asked for. It is the lower limit for what
        // counts as an answer, so a checkpoint left over from an earlier call is not taken for a
        // new one.
        std::optional<std::uint32_t> first;
        // A publisher drops what it sends before a subscription has reached it, so a single
        // checkpoint could be lost for good. A new one is asked for every 200 ms until one is
        // heard.
        for (const auto end = std::chrono::steady_clock::now() + CorvaneTest::eventDeadline; std::chrono::steady_clock::now() < end;)
        {
            CheckpointResponse response;
            browser->clients().Checkpoint ({}, &response, InstrumentConnection::deadlineMs);
            if (! first)
                first = response.checkpoint_id();
            // Any checkpoint from `first` on will do. If the requests returned 5 and 6 and only 6
            // was heard, 6 ends the wait, while a late 4 is passed over. Whatever was queued ahead
            // of the match has been read and dropped by then.
            if (waitForNotification ([&] (const ServerPublishMessage& n) { return n.has_checkpoint() && n.checkpoint().checkpoint_id() >= *first; },
                                     200ms))
                return;
        }
        // Ends this function only; the calling test runs on and fails again at its next wait.
        FAIL() << "the notification subscription never became live";
    }

    // Copies a repeated protobuf field into a vector, so that a whole list can be compared, and
    // printed on failure, in one expectation.
    template <typename Field>
    static std::vector<std::int64_t> listOf (const Field& field)
    {
        return { field.begin(), field.end() };
    }

    std::unique_ptr<InstrumentConnection> browser;
    zmq::context_t subscriberContext { 1 };
    // Declared after its context and so destroyed before it; a context waits for its sockets to be
    // closed before it ends.
    zmq::socket_t subscriber { subscriberContext, zmq::socket_type::sub };
};

/** The same program with two sample banks in its data folder, "Bank A" and "Bank B", each with
    a "Grand" and a "Strings", and a stored multisample set playing bank A three times. */
class InstrumentSampleCollectionsTest : public InstrumentSoundLibraryServiceTest
{
protected:
    // Everything here is written before the base setup, because that setup opens the same library
    // again, adds the thousand sounds and then starts the program. The library is closed in
    // between for that reason.
    void SetUp() override
    {
        auto& library = *Corvane::SoundLibrary::getInstance();
        ASSERT_TRUE (library.open (dataFolder().string()));
        LibrarySampleBanks::write (library, { { "Bank A", { "Grand", "Strings" } }, { "Bank B", { "Grand", "Strings" } } });

        MultiSampleSet set;
        // Zones 0 and 2 play multisample 0 of bank 1, the "Grand", and zone 1 plays multisample 1,
        // the "Strings". The repeated one lets the test tell a count of references from a count of
        // distinct multisamples.
        for (std::uint32_t n : { 0u, 1u, 0u })
            set.add_velocity_zone()->mutable_multisample_reference()->set_uuid (raw (multiSampleOf (1, n)));
        // The set is stored twice over, as a database row and as a file. Both carry this same
        // info, and the file's path is derived from its UUID, so the row and the file belong
        // together.
        ObjectInfo info;
        info.set_name ("Layer");
        info.set_uuid (raw (Corvane::SoundLibrary::makeTimeBasedUuid()));
        ZubiProtocolMessage::SoundDatabase::Record record;
        record.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_MULTISAMPLE_SET);
        *record.mutable_info() = info;
        library.getDatabase()->writeRecord (record);
        Corvane::Uuid setUuid;
        Corvane::uuidFromBinaryString (info.uuid(), setUuid);
        setPath = library.getFilePathForUuid (setUuid);
        ASSERT_TRUE (Corvane::writeMessageToFile (setPath, set, "MultiSampleSet", MultiSampleSet::CURRENT_VERSION, &info, true));
        library.close();

        InstrumentSoundLibraryServiceTest::SetUp();
    }

    static Corvane::Uuid multiSampleOf (std::uint16_t bank, std::uint32_t n) { return LibrarySampleBanks::multiSampleOf (bank, n); }
    // The requests carry a UUID as its 16 raw bytes, not as text.
    static std::string raw (const Corvane::Uuid& uuid) { return Corvane::uuidToBinaryString (uuid); }
    static UuidName entry (const Corvane::Uuid& uuid, const std::string& name)
    {
        UuidName e;
        e.set_uuid (raw (uuid));
        e.set_name (name);
        return e;
    }

    // Bank numbers start at 1 in the order the banks were written: "Bank A" is 1 and "Bank B" is
    // 2.
    const Corvane::Uuid bankA = Corvane::ReservedUuid::forSampleBank (0, 1).toUuid();
    // Kept so that the test can read the set's file from disk itself instead of trusting what the
    // program answers.
    std::string setPath;
};
} // namespace

TEST_F (InstrumentSampleCollectionsTest, BanksAreListedFoundAndPreloadedAndStoredSoundsRemappedToTheOtherBank)
{
    GetAllSampleCollectionInfoResponse all;
    browser->sounds().GetAllSampleCollectionInfo ({}, &all, InstrumentConnection::deadlineMs);
    EXPECT_EQ (all.result(), RESULT_OK);
    ASSERT_EQ (all.collection_info_size(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const auto& info = all.collection_info (i);
        EXPECT_EQ (info.name(), i == 0 ? "Bank A" : "Bank B");
        EXPECT_EQ (info.uuid(), raw (Corvane::ReservedUuid::forSampleBank (0, std::uint16_t (i + 1)).toUuid()));
        EXPECT_GT (info.storage_size_bytes(), 0u) << info.name();
    }
    // Taken from the answer instead of assumed, so the steps below hold whichever way the flag
    // starts.
    const bool preloadOfA = all.collection_info (0).preload();

    GetSampleCollectionUuidRequest byName;
    // Differs from the stored "Bank A" only in case. A name that is not found still gives
    // RESULT_OK, so a caller has to look at the UUID, not only at the result.
    byName.set_name ("bank a");
    GetSampleCollectionUuidResponse found;
    browser->sounds().GetSampleCollectionUuid (byName, &found, InstrumentConnection::deadlineMs);
    EXPECT_EQ (found.result(), RESULT_OK);
    EXPECT_EQ (found.uuid(), std::string (16, '\0')) << "names compare with their case";

    // The flag it has publishes nothing: the first notice is the change that follows.
    synchroniseNotifications();
    SetSampleCollectionPreloadRequest preload;
    preload.set_collection_uuid (raw (bankA));
    preload.set_preload (preloadOfA);
    SetSampleCollectionPreloadResponse preloaded;
    browser->sounds().SetSampleCollectionPreload (preload, &preloaded, InstrumentConnection::deadlineMs);
    EXPECT_EQ (preloaded.result(), RESULT_OK);
    preload.set_preload (! preloadOfA);
    browser->sounds().SetSampleCollectionPreload (preload, &preloaded, InstrumentConnection::deadlineMs);
    EXPECT_EQ (preloaded.result(), RESULT_OK);
    // Accepts any preload notice, so had the first request published one, it would be the one
    // caught here and its old flag would fail the check below.
    const auto changed = waitForNotification ([] (const ServerPublishMessage& n) { return n.has_sound_library_sample_collection_preload_changed(); });
    ASSERT_TRUE (changed.has_value());
    // Notices about the library as a whole carry object id 1; those about a view carry the view's
    // id.
    EXPECT_EQ (changed->object_id(), 1);
    EXPECT_EQ (changed->sound_library_sample_collection_preload_changed().uuid(), raw (bankA));
    EXPECT_EQ (changed->sound_library_sample_collection_preload_changed().preload(), ! preloadOfA);

    // One source UUID is listed under two names, and the table has a single entry for it, made
    // from the later name. "Grand" leads to multisample 0 of bank 2, where "Strings" would have
    // led to multisample 1.
    GetMultiSampleRemapTableRequest tableRequest;
    *tableRequest.add_source_uuid_name() = entry (multiSampleOf (1, 0), "Strings");
    *tableRequest.add_source_uuid_name() = entry (multiSampleOf (1, 0), "Grand");
    tableRequest.add_target_bank_name ("Bank B");
    GetMultiSampleRemapTableResponse table;
    browser->sounds().GetMultiSampleRemapTable (tableRequest, &table, InstrumentConnection::deadlineMs);
    ASSERT_EQ (table.remap_uuid_size(), 1);
    EXPECT_EQ (table.remap_uuid (0).to_uuid(), raw (multiSampleOf (2, 0))) << "by the second name";

    RemapMultiSampleReferencesRequest remap;
    *remap.add_source_uuid_name() = entry (multiSampleOf (1, 0), "Grand");
    *remap.add_source_uuid_name() = entry (multiSampleOf (1, 1), "Strings");
    remap.add_target_bank_name ("Bank B");
    RemapMultiSampleReferencesResponse remapped;
    browser->sounds().RemapMultiSampleReferences (remap, &remapped, InstrumentConnection::deadlineMs);
    EXPECT_EQ (remapped.result(), RESULT_OK);
    // Counts references, not multisamples: the set's three zones use two multisamples and give 3.
    EXPECT_EQ (remapped.num_multi_sample_references_changed(), 3) << remapped.result_log();
    MultiSampleSet read;
    ASSERT_TRUE (Corvane::readMessageFromFile (setPath, read, "MultiSampleSet", MultiSampleSet::CURRENT_VERSION, nullptr));
    // Zone 1 was the "Strings" and must now point to multisample 1 of bank 2; zones 0 and 2 must
    // point to multisample 0. The match is by name within the target bank.
    for (int zone = 0; zone < 3; ++zone)
        EXPECT_EQ (read.velocity_zone (zone).multisample_reference().uuid(), raw (multiSampleOf (2, zone == 1 ? 1 : 0))) << zone;
}

TEST_F (InstrumentSoundLibraryServiceTest, ViewsAreSearchedPagedAndAskedForRowsAndBelongToTheirClient)
{
    const auto expected = ThousandSounds::darkWarmPerformancePads();
    const auto view = createView (*browser, ThousandSounds::darkWarmPerformancePadsByNameDescending());
    ASSERT_NE (view, 0);
    EXPECT_EQ (count (view), expected);

    const auto first = namesOfPage (view, 0, 3);
    ASSERT_EQ (first.size(), 3u);
    EXPECT_GT (first[0], first[1]) << "sorted by name, descending";
    EXPECT_EQ (first[0].rfind ("Warm Pad ", 0), 0u);
    // The page starts at the last row, so a limit of 10 is cut to the one row left.
    EXPECT_EQ (namesOfPage (view, expected - 1, 10).size(), 1u);
    EXPECT_TRUE (namesOfPage (view, expected, 10).empty()) << "an offset at the count gives none";

    GetRowIDVectorOfIndexRequest vectorRequest;
    vectorRequest.set_view_id (view);
    // Boundaries come as flat pairs of a start and an end, the end excluded: 2, 5 is one range.
    for (const int boundary : { 2, 5 })
        vectorRequest.add_index (boundary);
    GetRowIDVectorOfIndexResponse vector;
    browser->sounds().GetRowIDVectorOfIndex (vectorRequest, &vector, InstrumentConnection::deadlineMs);
    ASSERT_EQ (vector.row_id_size(), 3) << "indexes 2, 3 and 4 one by one";

    GetRowIDOfIndexRequest rangesRequest;
    rangesRequest.set_view_id (view);
    for (const int boundary : { 2, 5, 7, 7, 9, 4 })
        rangesRequest.add_index (boundary);
    GetRowIDOfIndexResponse ranges;
    browser->sounds().GetRowIDOfIndex (rangesRequest, &ranges, InstrumentConnection::deadlineMs);
    // The view is sorted by name, so neighbouring indexes need not have neighbouring row ids. The
    // set sorts the three ids and joins adjacent ones: 12, 13 and 40 would become the boundaries
    // 12, 14, 40, 41.
    Corvane::SparseSet<std::int64_t> expectedIds;
    for (const auto id : vector.row_id())
        expectedIds.addValue (id);
    EXPECT_EQ (listOf (ranges.row_id()), expectedIds.getBoundaries()) << "the same rows as ranges; (7,7) and (9,4) are ignored";

    const auto all = createView (*browser);
    GetIndexOfRowIDRequest indexRequest;
    indexRequest.set_view_id (all);
    // The ranges overlap at row 3. Together they cover rows 1 to 5, which stand at indexes 0 to 4
    // in a view of the whole library, so the answer is the single range 0, 5.
    for (const std::int64_t boundary : { 1, 4, 3, 6 })
        indexRequest.add_row_id (boundary);
    GetIndexOfRowIDResponse indexes;
    browser->sounds().GetIndexOfRowID (indexRequest, &indexes, InstrumentConnection::deadlineMs);
    EXPECT_EQ (listOf (indexes.index()), (std::vector<std::int64_t> { 0, 5 })) << "(1,4) and (3,6) merge";

    // Records and rows by UUID.
    const struct
    {
        const char* what;
        std::function<void (ReadRecordRequest&)> fill;
        QueryResult expected;
    } reads[] = {
        { "by uuid", [] (ReadRecordRequest& r) { r.set_uuid (ThousandSounds::uuidBytesOf (41)); }, RESULT_OK },
        { "15-byte uuid", [] (ReadRecordRequest& r) { r.set_uuid (ThousandSounds::uuidBytesOf (41).substr (1)); }, RESULT_WRONG_PARAMETER },
        { "neither field", [] (ReadRecordRequest&) {}, RESULT_NOT_IMPLEMENTED },
    };
    for (const auto& c : reads)
    {
        ReadRecordRequest request;
        c.fill (request);
        ReadRecordResponse response;
        browser->sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), c.expected) << c.what;
        if (c.expected == RESULT_OK)
        {
            // Sounds are numbered from 0 and rows from 1, so sound 41 is row 42.
            EXPECT_EQ (response.record().id(), 42) << c.what;
        }
    }
    GetRowIdsForUuidsRequest uuids;
    for (const auto& bytes : { ThousandSounds::uuidBytesOf (999), ThousandSounds::uuidBytesOf (1).substr (1), std::string (16, '\0'), ThousandSounds::uuidBytesOf (0) })
        uuids.add_uuid (bytes);
    GetRowIdsForUuidsResponse rowIds;
    browser->sounds().GetRowIdsForUuids (uuids, &rowIds, InstrumentConnection::deadlineMs);
    EXPECT_EQ (rowIds.result(), RESULT_OK);
    // One row id for each UUID asked for, in the order of the request, with 0 where no row is
    // found. The 15-byte UUID, which makes ReadRecord fail, costs only its own entry here and the
    // request as a whole still succeeds.
    EXPECT_EQ (listOf (rowIds.row_id()), (std::vector<std::int64_t> { 1000, 0, 0, 1 }));

    DeleteViewRequest deletion;
    deletion.set_view_id (view);
    DeleteViewResponse deleted;
    browser->sounds().DeleteView (deletion, &deleted, InstrumentConnection::deadlineMs);
    EXPECT_EQ (deleted.result(), RESULT_OK);
    browser->sounds().DeleteView (deletion, &deleted, InstrumentConnection::deadlineMs);
    EXPECT_EQ (deleted.result(), RESULT_NO_OBJECT) << "a second DeleteView";

    try
    {
        ExportSoundListResponse response;
        // This call fails at the RPC level, so the error arrives as an exception and not as a
        // result in the response; a normal return is the failure.
        browser->sounds().ExportSoundList ({}, &response, InstrumentConnection::deadlineMs);
        ADD_FAILURE() << "ExportSoundList answered";
    }
    catch (const rpcz::rpc_error& error)
    {
        EXPECT_EQ (error.get_application_error_code(), -5);
    }

    // A view is its client's alone; a client that goes without deleting its view leaves none
    // behind (which no other client could see); 64 views are the most.
    auto leaving = connect ("Leaving");
    const auto leftView = createView (*leaving);
    ASSERT_NE (leftView, 0);
    EXPECT_EQ (count (leftView, nullptr, leaving.get()), soundCount);
    // Starts as RESULT_OK so that the check passes only if the answer itself brought
    // RESULT_NO_OBJECT.
    QueryResult stranger = RESULT_OK;
    count (leftView, &stranger);
    EXPECT_EQ (stranger, RESULT_NO_OBJECT) << "another client's view";
    leaving.reset();
    EXPECT_TRUE (CorvaneTest::waitFor ([&] {
        QueryResult gone = RESULT_OK;
        count (leftView, &gone);
        return gone == RESULT_NO_OBJECT;
    })) << "the closed connection's view is gone";

    QueryResult result = RESULT_OK;
    // Starts at 1 because `browser` still holds `all`; its first view was deleted above, and the
    // view of the other client is not its own. The 63 views made here bring it to 64.
    for (int held = 1; held < 64; ++held)
    {
        createView (*browser, {}, &result);
        ASSERT_EQ (result, RESULT_OK) << held;
    }
    createView (*browser, {}, &result);
    EXPECT_EQ (result, RESULT_WRONG_PARAMETER) << "a 65th view";
}

TEST_F (InstrumentSoundLibraryServiceTest, AnotherClientsStoredPerformanceIsHeardByEveryClientAndItsView)
{
    // Opened before anything is written, since the test expects this view to be told of the new
    // row and to count it without being made again.
    const auto view = createView (*browser);
    ASSERT_EQ (count (view), soundCount);
    synchroniseNotifications();

    auto writer = connect ("Writer");
    // Changes only the name of the current performance. Nothing reaches the library until `write`
    // stores it.
    const auto rename = [&] (const char* name) {
        Value value;
        value.set_string_value (name);
        return writer->setValue ("|Current Performance|Object|Name", value);
    };
    // Row id 0 stores the performance as a new row, and the id of an existing row overwrites that
    // row. Returns the id of the row written.
    const auto write = [&] (std::int64_t rowId) {
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo ("|Current Performance|Object");
        request.set_database_row_id (rowId);
        WriteToDatabaseResponse response;
        writer->objects().WriteToDatabase (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK);
        return response.database_row_id();
    };
    ASSERT_EQ (rename ("Night Pad"), RESULT_OK);
    const auto row = write (0);
    ASSERT_GT (row, soundCount);

    const auto added = waitForNotification ([] (const ServerPublishMessage& n) { return n.has_sound_library_sound_added(); });
    ASSERT_TRUE (added.has_value());
    EXPECT_EQ (added->object_id(), 1);
    // The id range excludes its end, so a single row 1001 is published as 1001, 1002.
    EXPECT_EQ (listOf (added->sound_library_sound_added().id_range()), (std::vector<std::int64_t> { row, row + 1 }));
    // Awaited after the added notice, as the wait above drops whatever comes before its match. The
    // object id picks out this view's notice.
    const auto updated = waitForNotification (
        [view] (const ServerPublishMessage& n) { return n.has_sound_database_view_updated() && n.object_id() == view; });
    EXPECT_TRUE (updated.has_value()) << "305 for the open view";
    EXPECT_EQ (count (view), soundCount + 1);

    // The performance selector shows the stored row's name and follows its rename.
    Value selected;
    selected.set_int_64_value (row);
    // Selected through the writer and read back through the browser, which shows that both
    // connections see the same current performance.
    ASSERT_EQ (writer->setValue ("|Current Performance|Select", selected), RESULT_OK);
    EXPECT_EQ (browser->digest ("|Current Performance|Select").value_as_text(), "Night Pad");
    // Drops the notices of the first store and of the selection, so that the change caught below
    // can only come from the second store.
    synchroniseNotifications();
    ASSERT_EQ (rename ("Day Pad"), RESULT_OK);
    ASSERT_EQ (write (row), row);
    const auto changed = waitForNotification ([] (const ServerPublishMessage& n) { return n.has_sound_library_sound_changed(); });
    ASSERT_TRUE (changed.has_value());
    EXPECT_EQ (listOf (changed->sound_library_sound_changed().id_range()), (std::vector<std::int64_t> { row, row + 1 }));
    // Polled, because the selector's text may catch up only after the change notice has been
    // heard.
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return browser->digest ("|Current Performance|Select").value_as_text() == "Day Pad"; }))
        << browser->digest ("|Current Performance|Select").value_as_text();
}

TEST_F (InstrumentSoundLibraryServiceTest, ABankTheLegacyTransferDropsIsPublishedAsARemovedCollectionAndLosesItsRows)
{
    // The port of the legacy transfer is known only from what the program prints, so the output is
    // shown if none is found there.
    const int legacyPort = CorvaneTest::LegacyTransferClient::portFromOutput (instrument->getOutput());
    ASSERT_GT (legacyPort, 0) << instrument->getOutput();
    synchroniseNotifications();

    CorvaneTest::LegacyTransferClient client (legacyPort);
    CorvaneTest::sendLegacyTestBank (client, "Dropped Bank");
    // A new bank over the unsaved one drops it; the notice also empties the pool of idle
    // objects that may point into it.
    EXPECT_EQ (client.command ("BANK 32770 1"), "200 OK");
    // 0x8001 is 32769, the bank just before the 32770 opened by the command above. The notice must
    // name the bank that was dropped, not the new one.
    const auto dropped = Corvane::ReservedUuid::forSampleBank (0, 0x8001).toUuid();
    const auto removed = waitForNotification ([] (const ServerPublishMessage& n) { return n.has_sound_library_sample_collection_removed(); });
    ASSERT_TRUE (removed.has_value()) << "no sample-collection-removed notice";
    EXPECT_EQ (removed->object_id(), 1);
    ASSERT_EQ (removed->sound_library_sample_collection_removed().uuid_size(), 1);
    // This notice carries the UUID as text, unlike the preload notice, whose UUID is compared as
    // raw bytes.
    EXPECT_EQ (removed->sound_library_sample_collection_removed().uuid (0), dropped.toString());
    EXPECT_EQ (client.command ("DONE"), "220 Session complete");

    ReadRecordRequest request;
    // One multisample of the dropped bank stands for its rows. Any result but RESULT_OK passes, as
    // the exact error is left open.
    request.set_uuid (Corvane::uuidToBinaryString (Corvane::ReservedUuid (0, Corvane::ReservedUuid::multiSample, 0x8001, 1).toUuid()));
    ReadRecordResponse response;
    browser->sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
    EXPECT_NE (response.result(), RESULT_OK) << "the dropped bank's rows are gone";
}
} // namespace CorvaneServerTest
