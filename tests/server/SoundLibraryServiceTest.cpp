// The sound-library service's views, counts, pages and record reads over the wire, with the
// library open on 1,000 sounds of its own.

#include "ServerTestFixture.h"

#include "API/Message/ClientMessages.rpcz.h"

#include "API/Message/ObjectMessages.rpcz.h"
#include "API/Message/SoundLibraryMessages.rpcz.h"
#include "Database/SetList.h"
#include "Database/SoundDatabase.h"
#include "Library/SoundLibrary.h"
#include "Performance/PerformanceSelect.h"
#include "TemporaryFolder.h"
#include "ThousandSounds.h"

#include <functional>
#include <set>
#include <thread>

namespace CorvaneServerTest
{
using CorvaneTest::ThousandSounds;
namespace
{
using namespace ZubiProtocolMessage;
namespace SD = ZubiProtocolMessage::SoundDatabase;

// Doubles as the highest row id of the fixture's sounds, because rows are numbered from 1. So
// soundCount + 5 names no row, and a row written by a test gets an id above soundCount.
constexpr int soundCount = ThousandSounds::count;

// The server under test reads the process-wide SoundLibrary singleton, so a test can prepare data
// through the library directly and then look at it through the service. Both run in the same
// process.
class SoundLibraryServiceTest : public ServerTestFixture
{
protected:
    // The library is opened and filled before the base class brings up the server, so no client
    // can meet a closed or half-written library. TearDown() goes the opposite way.
    void SetUp() override
    {
        auto* library = Corvane::SoundLibrary::getInstance();
        ASSERT_TRUE (library->open (data.path().string()));
        ThousandSounds::write (*library->getDatabase());
        ServerTestFixture::SetUp();
    }

    void TearDown() override
    {
        // The server goes down first, while the library it serves from is still open. Closing the
        // singleton afterwards lets the next test open it on a folder of its own.
        ServerTestFixture::TearDown();
        Corvane::SoundLibrary::getInstance()->close();
    }

    // The false leaves ownership of the channel with the caller. That is what allows a temporary
    // stub per call: destroying it does not touch the connection.
    static SoundLibraryService_Stub stubOf (rpcz::rpc_channel* channel) { return SoundLibraryService_Stub (channel, false); }
    SoundLibraryService_Stub sounds() const { return stubOf (channel()); }

    // Takes the channel as a parameter so that a test can create views for a second client too. A
    // default request gives the plain view of the whole table in row order. The returned id is 0
    // if the response carries none, which is why callers compare it with 0 before using it.
    static std::int64_t createView (rpcz::rpc_channel* on, const CreateViewRequest& request = {}, QueryResult* result = nullptr)
    {
        CreateViewResponse response;
        stubOf (on).CreateView (request, &response, callDeadlineMs);
        if (result != nullptr)
            *result = response.result();
        return response.view_id();
    }

    // The result is handed out separately because a count of 0 is ambiguous: an unset response
    // field also reads as 0. Tests that ask for a view that should be gone therefore check the
    // result and ignore the number.
    std::int64_t count (std::int64_t view, QueryResult* result = nullptr) const
    {
        CountResultsRequest request;
        request.set_view_id (view);
        CountResultsResponse response;
        sounds().CountResults (request, &response, callDeadlineMs);
        if (result != nullptr)
            *result = response.result();
        return response.count();
    }

    std::vector<std::string> namesOfPage (std::int64_t view, std::int64_t offset, std::int64_t limit) const
    {
        ReadRecordsRequest request;
        request.set_view_id (view);
        request.set_offset (offset);
        request.set_limit (limit);
        ReadRecordsResponse response;
        sounds().ReadRecords (request, &response, callDeadlineMs);
        // EXPECT and not ASSERT, since an ASSERT returns without a value and so compiles in void
        // functions alone. After a failure the names read so far are still returned, and callers
        // check the size before indexing.
        EXPECT_EQ (response.result(), RESULT_OK);
        std::vector<std::string> names;
        for (const auto& record : response.record())
            names.push_back (record.info().name());
        return names;
    }

    // Copies a repeated protobuf field into a vector, so that EXPECT_EQ can compare it with a
    // literal list and print both sides. The braces pick the vector's range constructor, as the
    // iterators do not convert to numbers.
    template <typename Field>
    static std::vector<std::int64_t> listOf (const Field& field)
    {
        return { field.begin(), field.end() };
    }

    // As a member it outlives TearDown(), so the library is closed before its folder object is
    // destroyed.
    CorvaneTest::TemporaryFolder data;
};

} // namespace

TEST_F (SoundLibraryServiceTest, AViewIsCountedReadAndAskedForRowsByIndex)
{
    const auto view = createView (channel(), ThousandSounds::darkWarmPerformancePadsByNameDescending());
    ASSERT_NE (view, 0);
    const auto expected = ThousandSounds::darkWarmPerformancePads();
    EXPECT_EQ (count (view), expected);

    // Needs at least three matching sounds in the fixture. The strict comparison below also needs
    // the first two names to differ.
    const auto first = namesOfPage (view, 0, 3);
    ASSERT_EQ (first.size(), 3u);
    EXPECT_GT (first[0], first[1]) << "sorted by name, descending";
    // Offset and limit count rows of the view, not row ids. At offset expected - 1 one row is
    // left, so a limit of 10 is cut down to that one and is no error.
    EXPECT_EQ (namesOfPage (view, expected - 1, 10).size(), 1u);
    EXPECT_TRUE (namesOfPage (view, expected, 10).empty()) << "an offset at the count gives none";

    GetRowIDVectorOfIndexRequest vectorRequest;
    vectorRequest.set_view_id (view);
    // The two numbers are a half-open range of view indexes: [2,5) covers 2, 3 and 4, hence three
    // row ids in the answer.
    for (const int boundary : { 2, 5 })
        vectorRequest.add_index (boundary);
    GetRowIDVectorOfIndexResponse vector;
    sounds().GetRowIDVectorOfIndex (vectorRequest, &vector, callDeadlineMs);
    ASSERT_EQ (vector.row_id_size(), 3);

    GetRowIDOfIndexRequest rangesRequest;
    rangesRequest.set_view_id (view);
    // Three pairs: (2,5), the empty (7,7) and the reversed (9,4). Just the first contributes, so
    // this asks for the same three rows as the request above.
    for (const int boundary : { 2, 5, 7, 7, 9, 4 })
        rangesRequest.add_index (boundary);
    GetRowIDOfIndexResponse ranges;
    sounds().GetRowIDOfIndex (rangesRequest, &ranges, callDeadlineMs);
    // This call answers with ranges of row ids, while the one above lists single ids in the view's
    // order, here by name. Adding the ids to a SparseSet brings them into the same boundary form,
    // whatever order the sort put them in.
    Corvane::SparseSet<std::int64_t> expectedIds;
    for (const auto id : vector.row_id())
        expectedIds.addValue (id);
    EXPECT_EQ (listOf (ranges.row_id()), expectedIds.getBoundaries()) << "(7,7) and (9,4) are ignored";

    // Indexes back from row ids: (1,4) and (3,6) of the plain view merge into [1,6).
    const auto all = createView (channel());
    GetIndexOfRowIDRequest indexRequest;
    indexRequest.set_view_id (all);
    // Half-open pairs again: (1,4) is rows 1 to 3 and (3,6) is rows 3 to 5. Row 3 lies in both and
    // must count once.
    for (const std::int64_t boundary : { 1, 4, 3, 6 })
        indexRequest.add_row_id (boundary);
    GetIndexOfRowIDResponse indexes;
    sounds().GetIndexOfRowID (indexRequest, &indexes, callDeadlineMs);
    // In the plain view the index is the row id minus 1, so rows 1 to 5 sit at indexes 0 to 4,
    // which is the single range [0,5).
    EXPECT_EQ (listOf (indexes.index()), (std::vector<std::int64_t> { 0, 5 }));

    DeleteViewRequest deletion;
    deletion.set_view_id (view);
    DeleteViewResponse deleted;
    sounds().DeleteView (deletion, &deleted, callDeadlineMs);
    EXPECT_EQ (deleted.result(), RESULT_OK);
    // Deleting the same id again must report a missing object and not succeed silently, and
    // counting through it below must fail in the same way.
    sounds().DeleteView (deletion, &deleted, callDeadlineMs);
    EXPECT_EQ (deleted.result(), RESULT_NO_OBJECT);
    QueryResult result = RESULT_OK;
    count (view, &result);
    EXPECT_EQ (result, RESULT_NO_OBJECT);
    count (view + 1000, &result);
    EXPECT_EQ (result, RESULT_NO_OBJECT) << "an id never handed out";
}

TEST_F (SoundLibraryServiceTest, ASetListsViewHoldsItsItemsInSlotOrderAndAnyOtherObjectGivesTheWholeTable)
{
    // The list is built in the test's own process and reaches the server through its object id
    // alone. An item's value is the row id of the sound in that slot.
    Corvane::SetList list;
    list.getItem (0)->setValue (Corvane::Value::makeInt64 (7), Corvane::ChangeType::direct);
    list.getItem (1)->setValue (Corvane::Value::makeInt64 (3), Corvane::ChangeType::direct);
    CreateViewRequest request;
    request.set_sound_list_object_id (list.getId());
    const auto view = createView (channel(), request);
    ASSERT_NE (view, 0);
    // The view has one row for each slot of the list, although just two of them were given a sound
    // here.
    EXPECT_EQ (count (view), Corvane::SoundListSlot::count);
    const auto firstTwo = namesOfPage (view, 0, 2);
    // Rows are numbered from 1, so offset 6 of the plain view is row 7. Reading the name this way
    // spares the test from knowing how the fixture names its sounds.
    const auto rowSeven = namesOfPage (createView (channel()), 6, 1);
    ASSERT_EQ (firstTwo.size(), 2u);
    ASSERT_EQ (rowSeven.size(), 1u);
    EXPECT_EQ (firstTwo[0], rowSeven[0]) << "slot A1 holds row 7";

    // An object that is no sound list, even one with "Items", names no set list.
    Corvane::ServerObject lookalike ("Lookalike");
    Corvane::ServerObject items ("Items");
    lookalike.addChild (&items);
    request.set_sound_list_object_id (lookalike.getId());
    EXPECT_EQ (count (createView (channel(), request)), soundCount);
    // Detached by hand because locals are destroyed in reverse order: `items` goes before
    // `lookalike`, which would otherwise still list it as a child.
    lookalike.removeChildren (0, 1, false);
}

TEST_F (SoundLibraryServiceTest, RecordsAreReadByRowIdOrUuid)
{
    const struct
    {
        const char* what;
        // Fills in at most one of the two fields. The last case sets neither, which the service
        // must tell apart from a row id or UUID that finds nothing.
        std::function<void (ReadRecordRequest&)> fill;
        QueryResult expected;
    } cases[] = {
        { "existing row", [] (ReadRecordRequest& r) { r.set_row_id (5); }, RESULT_OK },
        { "missing row", [] (ReadRecordRequest& r) { r.set_row_id (soundCount + 5); }, RESULT_NO_OBJECT },
        { "15-byte uuid", [] (ReadRecordRequest& r) { r.set_uuid (std::string (15, '\1')); }, RESULT_WRONG_PARAMETER },
        { "unknown uuid", [] (ReadRecordRequest& r) { r.set_uuid (std::string (16, '\1')); }, RESULT_NO_OBJECT },
        { "neither field", [] (ReadRecordRequest&) {}, RESULT_NOT_IMPLEMENTED },
    };
    for (const auto& c : cases)
    {
        // A new request for each case, so that a field set by an earlier case cannot linger and
        // change what is asked.
        ReadRecordRequest request;
        c.fill (request);
        ReadRecordResponse response;
        sounds().ReadRecord (request, &response, callDeadlineMs);
        EXPECT_EQ (response.result(), c.expected) << c.what;
        if (c.expected == RESULT_OK)
        {
            // The 5 belongs to the "existing row" case, the one case that expects RESULT_OK. A
            // further successful case with another row would need its expected id in the table.
            EXPECT_EQ (response.record().id(), 5) << c.what;
        }
    }

    // This refusal comes as an exception and not as a result in the response, so FAIL() is reached
    // when the call returns normally. The code is compared as well, because the exception type
    // alone does not tell which error it was.
    try
    {
        ExportSoundListResponse response;
        sounds().ExportSoundList ({}, &response, callDeadlineMs);
        FAIL() << "ExportSoundList answered";
    }
    catch (const rpcz::rpc_error& error)
    {
        EXPECT_EQ (error.get_application_error_code(), -5);
    }
}

TEST_F (SoundLibraryServiceTest, ViewsBelongToTheirClientAndAreLimited)
{
    auto other = openChannel();
    ASSERT_NE (admit (*other), 0);
    // Created before this client uses up its own 64. If the limit were shared between clients, the
    // last round of the loop below would already be refused.
    const auto otherView = createView (other.get());
    ASSERT_NE (otherView, 0);

    std::vector<std::int64_t> mine;
    QueryResult result = RESULT_OK;
    for (int i = 0; i < 64; ++i)
    {
        mine.push_back (createView (channel(), {}, &result));
        ASSERT_EQ (result, RESULT_OK) << i;
    }
    // A set drops duplicates, so 64 entries prove that no id was handed out twice.
    EXPECT_EQ (std::set<std::int64_t> (mine.begin(), mine.end()).size(), 64u);
    createView (channel(), {}, &result);
    EXPECT_EQ (result, RESULT_WRONG_PARAMETER) << "a 65th view";
    CountResultsRequest request;
    request.set_view_id (otherView);
    CountResultsResponse response;
    // count() asks over the fixture's own channel, so the other client's view has to be counted
    // through a stub on that client's channel.
    stubOf (other.get()).CountResults (request, &response, callDeadlineMs);
    EXPECT_EQ (response.count(), soundCount) << "the other client's views count apart";
    QueryResult stranger = RESULT_OK;
    count (otherView, &stranger);
    EXPECT_EQ (stranger, RESULT_NO_OBJECT) << "another client's view is none of this one's";

    // No other client may ask for the closed connection's view, so its going shows in the
    // notices: a row added is told to each of my views and no longer to that one.
    other.reset();
    // Makes the "Object" that the writes below name by path.
    context->getPerformanceSelect().selectPerformance (0);
    // One round of the check: writes a new row, asks for a checkpoint, then gathers the ids of the
    // views reported as updated until the checkpoint's notice arrives. The checkpoint marks the
    // end, so a view missing from the set was really not told, and no timeout has to be waited
    // out.
    const auto viewsToldOfANewRow = [this] {
        synchroniseNotifications();
        WriteToDatabaseRequest write;
        write.mutable_object_path()->set_path ("|Current Performance|Object");
        WriteToDatabaseResponse written;
        ObjectService_Stub (channel(), false).WriteToDatabase (write, &written, callDeadlineMs);
        ZubiProtocolMessage::CheckpointResponse checkpoint;
        ZubiProtocolMessage::ClientService_Stub (channel(), false).Checkpoint ({}, &checkpoint, callDeadlineMs);
        std::set<std::int64_t> told;
        // The predicate is used as a visitor: it records view notices on the way and returns true
        // at the checkpoint. The comparison is >= because a later checkpoint marks the end just as
        // well.
        waitForNotification ([&] (const Notification& n) {
            if (n.has_sound_database_view_updated())
                told.insert (n.object_id());
            return n.has_checkpoint() && n.checkpoint().checkpoint_id() >= checkpoint.checkpoint_id();
        });
        return told;
    };
    // Repeated because the server may notice the closed connection some time after reset()
    // returns. Requiring mine.back() in the same round shows that notices do arrive, so the
    // absence of otherView is not simply silence.
    EXPECT_TRUE (CorvaneTest::waitFor ([&] {
        const auto told = viewsToldOfANewRow();
        return told.count (mine.back()) == 1 && told.count (otherView) == 0;
    })) << "a closed connection leaves no view behind";
    // No exact number can be expected, since each round of the wait added a row.
    EXPECT_GT (count (mine.back()), soundCount);
}

TEST_F (SoundLibraryServiceTest, AnotherClientsWriteOfANewPerformanceIsPublishedForTheLibraryAndEachView)
{
    // "Object" appears with the first selection, as the engine's start makes it.
    context->getPerformanceSelect().selectPerformance (0);
    const auto view = createView (channel());
    ASSERT_EQ (count (view), soundCount);
    synchroniseNotifications();

    auto writer = openChannel();
    ASSERT_NE (admit (*writer, "Writer"), 0);
    // Writes over the second client's channel, so the notices seen by the fixture's client come
    // from someone else's change. Row id 0 asks for a new row, any other id used here overwrites
    // that row.
    const auto write = [&] (std::int64_t rowId) {
        WriteToDatabaseRequest request;
        request.mutable_object_path()->set_path ("|Current Performance|Object");
        request.set_database_row_id (rowId);
        WriteToDatabaseResponse response;
        ObjectService_Stub (writer.get(), false).WriteToDatabase (request, &response, callDeadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK);
        return response.database_row_id();
    };
    const auto rowId = write (0);
    ASSERT_GT (rowId, soundCount);

    const auto added = waitForNotification ([] (const Notification& n) { return n.has_sound_library_sound_added(); });
    ASSERT_TRUE (added.has_value());
    // The notice about the sound carries object id 1, whereas the one about the view carries the
    // view's own id, checked below.
    EXPECT_EQ (added->object_id(), 1);
    // One new row is still sent as a half-open pair: row 1001 would come as 1001, 1002.
    EXPECT_EQ (listOf (added->sound_library_sound_added().id_range()), (std::vector<std::int64_t> { rowId, rowId + 1 }));
    const auto updated = waitForNotification ([] (const Notification& n) { return n.has_sound_database_view_updated(); });
    ASSERT_TRUE (updated.has_value());
    EXPECT_EQ (updated->object_id(), view);
    EXPECT_EQ (count (view), soundCount + 1);

    // Writing the same row again changes it.
    synchroniseNotifications();
    ASSERT_EQ (write (rowId), rowId);
    const auto changed = waitForNotification ([] (const Notification& n) { return n.has_sound_library_sound_changed(); });
    ASSERT_TRUE (changed.has_value());
    EXPECT_EQ (changed->object_id(), 1);
    EXPECT_EQ (listOf (changed->sound_library_sound_changed().id_range()), (std::vector<std::int64_t> { rowId, rowId + 1 }));
    // An overwrite must not add a row, so the count stays where the first write left it.
    EXPECT_EQ (count (view), soundCount + 1);
}

TEST_F (SoundLibraryServiceTest, RecordsAndRowsAreReadWithoutAView)
{
    // Two scales with UUIDs, authors and collections of their own, rows 1001 and 1002.
    auto& database = *Corvane::SoundLibrary::getInstance()->getDatabase();
    const std::string uuids[] = { std::string (16, '\x21'), std::string (16, '\x22') };
    // Written in reverse alphabetical order, so the sorted answers expected further down cannot
    // come about by insertion order.
    const char* authors[] = { "Zed", "Amy" };
    for (int i = 0; i < 2; ++i)
    {
        SD::Record record;
        record.set_data_type (SD::DATA_TYPE_SCALE);
        record.mutable_info()->set_uuid (uuids[i]);
        record.mutable_info()->set_author (authors[i]);
        record.mutable_info()->set_collection_name (authors[i] + std::string (" Set"));
        database.writeRecord (record);
    }

    ReadMultipleRecordsRequest many;
    // The last pair, (1002,1010), runs past the end of the table. It gives the one row that exists
    // and no error for the others.
    for (const std::int64_t boundary : { 1, 4, 3, 6, 9, 4, 1002, 1010 })
        many.add_row_id (boundary);
    ReadMultipleRecordsResponse records;
    sounds().ReadMultipleRecords (many, &records, callDeadlineMs);
    EXPECT_EQ (records.result(), RESULT_OK);
    std::vector<std::int64_t> ids;
    for (const auto& record : records.record())
        ids.push_back (record.id());
    EXPECT_EQ (ids, (std::vector<std::int64_t> { 1, 2, 3, 4, 5, 1002 })) << "(1,4) and (3,6) merge, (9,4) is ignored";

    GetRowIdsForUuidsRequest byUuid;
    // Asked for in reverse order with two bad entries in the middle. The answer keeps one number
    // per entry in request order, so a caller can match them by position. A dropped entry would
    // shift the rest.
    for (const auto& bytes : { uuids[1], std::string (15, '\x21'), std::string (16, '\x7f'), uuids[0] })
        byUuid.add_uuid (bytes);
    GetRowIdsForUuidsResponse rowIds;
    sounds().GetRowIdsForUuids (byUuid, &rowIds, callDeadlineMs);
    EXPECT_EQ (rowIds.result(), RESULT_OK);
    EXPECT_EQ (listOf (rowIds.row_id()), (std::vector<std::int64_t> { 1002, 0, 0, 1001 })) << "a 15-byte entry and an unknown UUID give 0";

    // Rows 1 and 2 differ in data type and share their empty author.
    GetExampleRecordRequest exampleRequest;
    // 1 and 3 form the half-open range of rows 1 and 2.
    exampleRequest.add_id_range (1);
    exampleRequest.add_id_range (3);
    // The answer names those requested columns whose value all the rows share. The data type drops
    // out, and the author, although requested twice, must come back once.
    for (const auto column : { SD::COLUMN_DATA_TYPE, SD::COLUMN_AUTHOR, SD::COLUMN_AUTHOR })
        exampleRequest.add_column (column);
    GetExampleRecordResponse example;
    sounds().GetExampleRecord (exampleRequest, &example, callDeadlineMs);
    EXPECT_EQ (example.result(), RESULT_OK);
    EXPECT_EQ (example.record().id(), 1);
    ASSERT_EQ (example.column_size(), 1);
    EXPECT_EQ (example.column (0), SD::COLUMN_AUTHOR);
    exampleRequest.clear_id_range();
    sounds().GetExampleRecord (exampleRequest, &example, callDeadlineMs);
    EXPECT_EQ (example.result(), RESULT_OK);
    EXPECT_EQ (example.column_size(), 0) << "no rows, no columns";

    GetIdsMatchingDataTypesRequest typesRequest;
    typesRequest.add_data_type (SD::DATA_TYPE_SCALE);
    typesRequest.add_data_type (SD::DATA_TYPE_SOUND_LIST);
    GetIdsMatchingDataTypesResponse types;
    sounds().GetIdsMatchingDataTypes (typesRequest, &types, callDeadlineMs);
    // No row here is a sound list, so that type adds nothing. The two scales, rows 1001 and 1002,
    // form the range [1001,1003).
    EXPECT_EQ (listOf (types.row_id_sparse_set()), (std::vector<std::int64_t> { 1001, 1003 }));

    GetUniqueStringValuesRequest valuesRequest;
    valuesRequest.set_column (SD::COLUMN_AUTHOR);
    valuesRequest.set_data_type (SD::DATA_TYPE_SCALE);
    GetUniqueStringValuesResponse values;
    sounds().GetUniqueStringValues (valuesRequest, &values, callDeadlineMs);
    EXPECT_EQ (std::vector<std::string> (values.value().begin(), values.value().end()), (std::vector<std::string> { "Amy", "Zed" }));
    // The cast lets a number outside the enum travel in the request. The service answers it with
    // success and an empty list.
    valuesRequest.set_column (static_cast<SD::Column> (40));
    sounds().GetUniqueStringValues (valuesRequest, &values, callDeadlineMs);
    EXPECT_EQ (values.result(), RESULT_OK);
    EXPECT_EQ (values.value_size(), 0) << "a number that names no column";

    GetCollectionNamesRequest collectionsRequest;
    collectionsRequest.add_data_type (SD::DATA_TYPE_SCALE);
    GetCollectionNamesResponse collections;
    sounds().GetCollectionNames (collectionsRequest, &collections, callDeadlineMs);
    EXPECT_EQ (std::vector<std::string> (collections.collection_name().begin(), collections.collection_name().end()),
               (std::vector<std::string> { "Amy Set", "Zed Set" }));

    GetInstrumentsResponse instruments;
    sounds().GetInstruments ({}, &instruments, callDeadlineMs);
    EXPECT_EQ (instruments.result(), RESULT_OK);
    EXPECT_GT (instruments.num_presets(), 0);
    // The two category lists are parallel: entry i of one belongs with entry i of the other. They
    // may be longer than the number of presets but not shorter.
    EXPECT_EQ (instruments.main_category_size(), instruments.sub_category_size());
    EXPECT_GE (instruments.main_category_size(), instruments.num_presets());
}

TEST_F (SoundLibraryServiceTest, StorageSizeCountsStoredFilesAndFailsForAMissingOne)
{
    GetStorageSizeResponse size;
    sounds().GetStorageSize ({}, &size, callDeadlineMs);
    EXPECT_EQ (size.result(), RESULT_OK);
    EXPECT_EQ (size.total_size_bytes(), 0u) << "an empty set";

    // The fixture's rows have no stored files.
    GetStorageSizeRequest request;
    // 1 and 2 are the boundaries of a range that holds row 1 alone.
    request.add_row_id (1);
    request.add_row_id (2);
    sounds().GetStorageSize (request, &size, callDeadlineMs);
    EXPECT_EQ (size.result(), RESULT_FILE_IO_ERROR);

    // A written performance has one.
    context->getPerformanceSelect().selectPerformance (0);
    WriteToDatabaseRequest write;
    write.mutable_object_path()->set_path ("|Current Performance|Object");
    WriteToDatabaseResponse written;
    ObjectService_Stub (channel(), false).WriteToDatabase (write, &written, callDeadlineMs);
    ASSERT_NE (written.database_row_id(), 0);
    // Overwrites the two boundaries in place. Appending would keep the range with row 1, whose
    // missing file makes the whole request fail.
    request.set_row_id (0, written.database_row_id());
    request.set_row_id (1, written.database_row_id() + 1);
    sounds().GetStorageSize (request, &size, callDeadlineMs);
    EXPECT_EQ (size.result(), RESULT_OK);
    EXPECT_GT (size.total_size_bytes(), 0u);
}
} // namespace CorvaneServerTest
