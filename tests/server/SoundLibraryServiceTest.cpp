// The sound-library service's views, counts, pages and record reads over the wire, with the
// library open on 1,000 sounds of its own.

#include "ServerTestFixture.h"

#include "API/Message/SoundLibraryMessages.rpcz.h"
#include "Database/SetList.h"
#include "Database/SoundDatabase.h"
#include "Library/SoundLibrary.h"
#include "TemporaryFolder.h"

#include <functional>
#include <set>
#include <thread>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
namespace SD = ZubiProtocolMessage::SoundDatabase;

constexpr int soundCount = 1000;

class SoundLibraryServiceTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        auto* library = Corvane::SoundLibrary::getInstance();
        ASSERT_TRUE (library->open (data.path().string()));
        auto& database = *library->getDatabase();
        Corvane::SQLiteDatabase::ScopedTransaction transaction (database);
        for (int n = 0; n < soundCount; ++n)
        {
            SD::Record record;
            record.set_data_type (n % 2 == 0 ? SD::DATA_TYPE_PROGRAM : SD::DATA_TYPE_PERFORMANCE);
            record.mutable_info()->set_name ((n % 10 == 3 ? "Warm Pad " : "Sound ") + std::to_string (soundCount - n));
            record.mutable_info()->add_tag (n % 4 == 1 ? "Bright" : "Dark");
            database.writeRecord (record);
        }
        transaction.commit = true;
        ServerTestFixture::SetUp();
    }

    void TearDown() override
    {
        ServerTestFixture::TearDown();
        Corvane::SoundLibrary::getInstance()->close();
    }

    static SoundLibraryService_Stub stubOf (rpcz::rpc_channel* channel) { return SoundLibraryService_Stub (channel, false); }
    SoundLibraryService_Stub sounds() const { return stubOf (channel()); }

    static std::int64_t createView (rpcz::rpc_channel* on, const CreateViewRequest& request = {}, QueryResult* result = nullptr)
    {
        CreateViewResponse response;
        stubOf (on).CreateView (request, &response, callDeadlineMs);
        if (result != nullptr)
            *result = response.result();
        return response.view_id();
    }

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
        EXPECT_EQ (response.result(), RESULT_OK);
        std::vector<std::string> names;
        for (const auto& record : response.record())
            names.push_back (record.info().name());
        return names;
    }

    template <typename Field>
    static std::vector<std::int64_t> listOf (const Field& field)
    {
        return { field.begin(), field.end() };
    }

    CorvaneTest::TemporaryFolder data;
};

CreateViewRequest warmPadsOfProgramsByName()
{
    CreateViewRequest request;
    auto& search = *request.mutable_search_condition();
    search.set_keyword ("warm pad");
    search.add_tag_group()->add_tag ("Dark");
    search.add_data_type (SD::DATA_TYPE_PERFORMANCE);
    auto* key = request.mutable_sort_condition()->add_sort_key_order();
    key->set_key (SD::SortCondition::KEY_NAME);
    key->set_order (SD::SortCondition::ORDER_DESCENDING);
    return request;
}
} // namespace

TEST_F (SoundLibraryServiceTest, AViewIsCountedReadAndAskedForRowsByIndex)
{
    const auto view = createView (channel(), warmPadsOfProgramsByName());
    ASSERT_NE (view, 0);
    // n % 10 == 3 names a warm pad; odd n is a performance; of those, n % 4 == 1 is bright.
    int expected = 0;
    for (int n = 0; n < soundCount; ++n)
        expected += n % 10 == 3 && n % 2 == 1 && n % 4 != 1 ? 1 : 0;
    EXPECT_EQ (count (view), expected);

    const auto first = namesOfPage (view, 0, 3);
    ASSERT_EQ (first.size(), 3u);
    EXPECT_GT (first[0], first[1]) << "sorted by name, descending";
    EXPECT_EQ (namesOfPage (view, expected - 1, 10).size(), 1u);
    EXPECT_TRUE (namesOfPage (view, expected, 10).empty()) << "an offset at the count gives none";

    GetRowIDVectorOfIndexRequest vectorRequest;
    vectorRequest.set_view_id (view);
    for (const int boundary : { 2, 5 })
        vectorRequest.add_index (boundary);
    GetRowIDVectorOfIndexResponse vector;
    sounds().GetRowIDVectorOfIndex (vectorRequest, &vector, callDeadlineMs);
    ASSERT_EQ (vector.row_id_size(), 3);

    GetRowIDOfIndexRequest rangesRequest;
    rangesRequest.set_view_id (view);
    for (const int boundary : { 2, 5, 7, 7, 9, 4 })
        rangesRequest.add_index (boundary);
    GetRowIDOfIndexResponse ranges;
    sounds().GetRowIDOfIndex (rangesRequest, &ranges, callDeadlineMs);
    Corvane::SparseSet<std::int64_t> expectedIds;
    for (const auto id : vector.row_id())
        expectedIds.addValue (id);
    EXPECT_EQ (listOf (ranges.row_id()), expectedIds.getBoundaries()) << "(7,7) and (9,4) are ignored";

    // Indexes back from row ids: (1,4) and (3,6) of the plain view merge into [1,6).
    const auto all = createView (channel());
    GetIndexOfRowIDRequest indexRequest;
    indexRequest.set_view_id (all);
    for (const std::int64_t boundary : { 1, 4, 3, 6 })
        indexRequest.add_row_id (boundary);
    GetIndexOfRowIDResponse indexes;
    sounds().GetIndexOfRowID (indexRequest, &indexes, callDeadlineMs);
    EXPECT_EQ (listOf (indexes.index()), (std::vector<std::int64_t> { 0, 5 }));

    DeleteViewRequest deletion;
    deletion.set_view_id (view);
    DeleteViewResponse deleted;
    sounds().DeleteView (deletion, &deleted, callDeadlineMs);
    EXPECT_EQ (deleted.result(), RESULT_OK);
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
    Corvane::SetList list;
    list.getItem (0)->setValue (Corvane::Value::makeInt64 (7), Corvane::ChangeType::direct);
    list.getItem (1)->setValue (Corvane::Value::makeInt64 (3), Corvane::ChangeType::direct);
    CreateViewRequest request;
    request.set_sound_list_object_id (list.getId());
    const auto view = createView (channel(), request);
    ASSERT_NE (view, 0);
    EXPECT_EQ (count (view), Corvane::SoundListSlot::count);
    const auto firstTwo = namesOfPage (view, 0, 2);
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
    lookalike.removeChildren (0, 1, false);
}

TEST_F (SoundLibraryServiceTest, RecordsAreReadByRowIdOrUuid)
{
    const struct
    {
        const char* what;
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
        ReadRecordRequest request;
        c.fill (request);
        ReadRecordResponse response;
        sounds().ReadRecord (request, &response, callDeadlineMs);
        EXPECT_EQ (response.result(), c.expected) << c.what;
        if (c.expected == RESULT_OK)
            EXPECT_EQ (response.record().id(), 5) << c.what;
    }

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
    const auto otherView = createView (other.get());
    ASSERT_NE (otherView, 0);

    std::vector<std::int64_t> mine;
    QueryResult result = RESULT_OK;
    for (int i = 0; i < 64; ++i)
    {
        mine.push_back (createView (channel(), {}, &result));
        ASSERT_EQ (result, RESULT_OK) << i;
    }
    EXPECT_EQ (std::set<std::int64_t> (mine.begin(), mine.end()).size(), 64u);
    createView (channel(), {}, &result);
    EXPECT_EQ (result, RESULT_WRONG_PARAMETER) << "a 65th view";
    EXPECT_EQ (count (otherView), soundCount) << "the other client's views count apart";

    other.reset();
    EXPECT_TRUE (CorvaneTest::waitFor ([&] {
        QueryResult gone = RESULT_OK;
        count (otherView, &gone);
        return gone == RESULT_NO_OBJECT;
    })) << "a closed connection leaves no view behind";
    EXPECT_EQ (count (mine.back()), soundCount);
}

TEST_F (SoundLibraryServiceTest, ChangesArePublishedForTheLibraryAndEachView)
{
    const auto view = createView (channel());
    ASSERT_EQ (count (view), soundCount);
    synchroniseNotifications();

    auto* library = Corvane::SoundLibrary::getInstance();
    SD::Record record;
    record.set_data_type (SD::DATA_TYPE_PERFORMANCE);
    record.mutable_info()->set_name ("New One");
    library->getDatabase()->writeRecord (record);
    const auto rowId = library->getDatabase()->getLastInsertRowId();
    library->notifySoundAdded (rowId);

    const auto added = waitForNotification ([] (const Notification& n) { return n.has_sound_library_sound_added(); });
    ASSERT_TRUE (added.has_value());
    EXPECT_EQ (added->object_id(), 1);
    EXPECT_EQ (listOf (added->sound_library_sound_added().id_range()), (std::vector<std::int64_t> { rowId, rowId + 1 }));
    const auto updated = waitForNotification ([] (const Notification& n) { return n.has_sound_database_view_updated(); });
    ASSERT_TRUE (updated.has_value());
    EXPECT_EQ (updated->object_id(), view);
    EXPECT_EQ (count (view), soundCount + 1);
}
} // namespace CorvaneServerTest
