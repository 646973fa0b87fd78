// Rebuilds of the instrument program's library beside clients that keep the ids they were
// answered (importers, deleters, taggers, writers of objects), over 127.0.0.1: every id names the
// same sound after a rebuild as before it, with the write protection and the times it had.

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"

#include "API/Message/SoundLibraryMessages.pb.h"
#include "Database/SqlText.h"
#include "Library/SoundTypes.h"
#include "Utility/Uuid.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <iostream>
#include <thread>
#include <tuple>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using namespace std::chrono_literals;

// `makeSound` and this both end in `uuidToBase64`, so the text of a generated UUID and that of an
// answered one compare equal as strings and as map keys.
std::string textOfUuidBytes (const std::string& bytes)
{
    Corvane::Uuid uuid;
    Corvane::uuidFromBinaryString (bytes, uuid);
    return Corvane::uuidToBase64 (uuid);
}

// Fixture whose helpers name a sound by its UUID text rather than its row id, because the row id
// is what a rebuild could change: the UUID is the fixed side of each comparison.
class InstrumentRebuildIdsTest : public RunningInstrument
{
protected:
    /** A new sound: its UUID's text and its stored form. */
    std::pair<std::string, std::string> makeSound (const std::string& name)
    {
        // The importer and tagger threads make sounds at the same time from the one generator, and
        // `std::mt19937_64` may not be drawn from concurrently.
        const std::lock_guard lock (randomMutex);
        Corvane::Uuid::Bytes bytes {};
        for (auto& byte : bytes)
            byte = std::uint8_t (random());
        const Corvane::Uuid uuid (bytes);
        return { Corvane::uuidToBase64 (uuid), StoredSoundFolder::makeSetList (name, uuid, 200) };
    }

    /** Imports the sounds in one request; the ids answered by UUID text (empty on failure). */
    static std::map<std::string, std::int64_t> import (InstrumentConnection& client, const std::vector<std::pair<std::string, std::string>>& sounds)
    {
        ImportFromBufferRequest request;
        for (const auto& [text, bytes] : sounds)
            *request.add_buffer() = bytes;
        ImportFromBufferResponse response;
        client.sounds().ImportFromBuffer (request, &response, InstrumentConnection::deadlineMs);
        // Ids are keyed by UUID, so nothing depends on the order of the answer. A failed request,
        // a missing record or a UUID answered twice leaves the map smaller than the list sent,
        // which is how callers notice.
        std::map<std::string, std::int64_t> ids;
        if (response.result() != RESULT_OK)
            return ids;
        for (const auto& record : response.imported_record())
            ids[textOfUuidBytes (record.uuid())] = record.row_id();
        return ids;
    }

    /** The UUID text of the row with this id; empty when there is none. */
    static std::string uuidOfRow (InstrumentConnection& client, std::int64_t rowId)
    {
        ReadRecordRequest request;
        request.set_row_id (rowId);
        ReadRecordResponse response;
        client.sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
        // An absent row and a failed call both give the empty text. No generated sound has that
        // text, so either one shows up as a mismatch where a sound is expected.
        return response.result() == RESULT_OK ? textOfUuidBytes (response.record().info().uuid()) : std::string();
    }

    /** How many rows share a UUID with another row. */
    std::int64_t rowsSharingUuids() const
    {
        sqlite3* db = nullptr;
        // Stays -1 when the file can't be opened or the query gives no row, so a check that could
        // not run never passes as 0 duplicates.
        std::int64_t shared = -1;
        if (sqlite3_open_v2 ((dataFolder() / "Internal/Database/corvane.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        {
            sqlite3_stmt* statement = nullptr;
            // Counts the rows beyond the first of each UUID: the UUIDs a, a, b give 3 - 2 = 1.
            // `COUNT(DISTINCT)` skips NULL, so a row without a UUID raises the result too.
            sqlite3_prepare_v2 (db, "SELECT COUNT(*) - COUNT(DISTINCT Uuid) FROM SoundDatabase", -1, &statement, nullptr);
            // If the statement could not be prepared it is still null; SQLite then answers the
            // step with an error code, not a row, and finalizing null does nothing.
            if (sqlite3_step (statement) == SQLITE_ROW)
                shared = sqlite3_column_int64 (statement, 0);
            sqlite3_finalize (statement);
        }
        // Outside the `if` because `sqlite3_open_v2` usually hands out a handle even when it
        // fails, and that handle must be closed as well.
        sqlite3_close (db);
        return shared;
    }

    static QueryResult rebuild (InstrumentConnection& client)
    {
        RebuildDatabaseResponse response;
        client.sounds().RebuildDatabase ({}, &response, InstrumentConnection::deadlineMs);
        return response.result();
    }

    std::mutex randomMutex;
    // The fixed seed gives the same sequence of bytes in each run; with several threads drawing,
    // which sound gets which bytes still depends on their timing.
    std::mt19937_64 random { 115 };
};
/** The test instrument with its factory content: a write-protected bank whose files hold no times. */
class InstrumentRebuildFactoryTest : public RunningInstrument
{
protected:
    std::string program() const override { return CorvaneTest::InstrumentProcess::testInstrumentPath(); }

    // Starts the instrument itself, without calling the base class's `SetUp`. A failed assertion
    // here keeps the test body from running, so the body may use `instrument` without checking it.
    void SetUp() override
    {
        ASSERT_FALSE (program().empty()) << "the test instrument was not built beside the tests";
        instrument = CorvaneTest::InstrumentProcess::startOnFreePort (program(), dataFolder().string(), port, {});
        ASSERT_NE (instrument, nullptr) << program() << " did not start";
    }

    /** Every row's data type, write protection and three times, by row id. */
    static std::map<std::int64_t, std::tuple<int, bool, std::uint64_t, std::uint64_t, std::uint64_t>> protectionAndTimes (InstrumentConnection& client)
    {
        GetIdsMatchingDataTypesResponse ids;
        client.sounds().GetIdsMatchingDataTypes ({}, &ids, InstrumentConnection::deadlineMs);
        std::map<std::int64_t, std::tuple<int, bool, std::uint64_t, std::uint64_t, std::uint64_t>> rows;
        // The ids come as flat pairs of first and one past last: 3, 6, 9, 10 stands for the rows
        // 3, 4, 5 and 9. The bound `r + 1` keeps an unpaired last value from being read as a
        // range.
        for (int r = 0; r + 1 < ids.row_id_sparse_set_size(); r += 2)
            for (auto id = ids.row_id_sparse_set (r); id < ids.row_id_sparse_set (r + 1); ++id)
            {
                ReadRecordRequest request;
                request.set_row_id (id);
                ReadRecordResponse response;
                client.sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
                const auto& info = response.record().info();
                // The order matters to the test below, which takes element 0 as the data type and
                // element 1 as the write protection; the whole tuple is compared at once.
                rows[id] = { response.record().data_type(), info.write_protected(), info.created_unix_time(), info.last_modified_unix_time(),
                             info.last_accessed_unix_time() };
            }
        return rows;
    }
};
} // namespace

TEST_F (InstrumentRebuildFactoryTest, ARebuildKeepsEveryRowsWriteProtectionAndTimes)
{
    auto client = connect ("Librarian");
    // One sound of the musician's own beside the factory's: it stays unprotected.
    ASSERT_EQ (client->writeToDatabase ("|Current Performance|Object").result(), RESULT_OK);
    // Taken after the write above, so the musician's own row is compared along with the factory's.
    const auto before = protectionAndTimes (*client);
    // Guards against an empty success: without a protected multisample in the bank, the comparison
    // after the rebuild would say nothing about protection being kept.
    int protectedMultiSamples = 0;
    for (const auto& [id, row] : before)
        protectedMultiSamples += std::get<0> (row) == SoundDatabase::DATA_TYPE_MULTISAMPLE && std::get<1> (row) ? 1 : 0;
    ASSERT_GT (protectedMultiSamples, 0) << "the factory bank's multisamples are write protected";

    RebuildDatabaseResponse rebuilt;
    client->sounds().RebuildDatabase ({}, &rebuilt, InstrumentConnection::deadlineMs);
    ASSERT_EQ (rebuilt.result(), RESULT_OK);
    const auto after = protectionAndTimes (*client);
    int changed = 0;
    // Walks the old rows only, so it finds rows that vanished or changed. A row that the rebuild
    // added shows only in the size comparison below.
    for (const auto& [id, row] : before)
        if (const auto found = after.find (id); found == after.end() || found->second != row)
        {
            ++changed;
            ADD_FAILURE() << "row " << id << " of data type " << std::get<0> (row) << " lost its write protection or its times";
        }
    EXPECT_EQ (after.size(), before.size());
    std::cout << "[ rebuild  ] " << changed << " of " << before.size() << " rows changed their write protection or times\n";
}

TEST_F (InstrumentRebuildIdsTest, EveryIdNamesTheSameSoundAfterARebuildAndNewSoundsGetNewIds)
{
    auto client = connect ("Keeper");
    std::map<std::string, std::int64_t> ids;
    // One request a sound: the ids follow the imports, the walk follows the folders.
    for (int n = 0; n < 8; ++n)
        ids.merge (import (*client, { makeSound ("Sound " + std::to_string (n)) }));
    ASSERT_EQ (ids.size(), 8u);
    // A gap where a deleted sound was: its id is not handed out again.
    const auto deleted = *ids.begin();
    DeleteSoundRequest remove;
    // A range is the first id and one past the last: for id 5 the pair 5, 6 deletes that one row.
    remove.add_id_range (deleted.second);
    remove.add_id_range (deleted.second + 1);
    DeleteSoundResponse removed;
    client->sounds().DeleteSound (remove, &removed, InstrumentConnection::deadlineMs);
    ASSERT_EQ (removed.result(), RESULT_OK);
    ids.erase (ids.begin());
    std::int64_t highest = 0;
    for (const auto& [text, id] : ids)
        highest = std::max (highest, id);
    // The map is ordered by UUID text, so the deleted sound may have had the highest id. With ids
    // 1 to 8 and 8 deleted, the loop alone gives 7, and handing out 8 again would pass the last
    // check of this test.
    highest = std::max (highest, deleted.second);

    // The second round rebuilds from the table that the first one filled, so ids that hold once
    // but drift when rebuilt again are caught too.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_EQ (rebuild (*client), RESULT_OK);
        for (const auto& [text, id] : ids)
            EXPECT_EQ (uuidOfRow (*client, id), text) << "round " << round << ", id " << id;
        EXPECT_EQ (uuidOfRow (*client, deleted.second), "");
    }

    const auto added = import (*client, { makeSound ("New") });
    ASSERT_EQ (added.size(), 1u);
    EXPECT_GT (added.begin()->second, highest);
}

TEST_F (InstrumentRebuildIdsTest, ClientsThatKeepIdsDeleteAndTagTheirOwnSoundsBesideRebuilds)
{
    // What every client was answered OK, by UUID text.
    std::mutex answeredMutex;
    // Guarded by `answeredMutex` like `tagged`. The lock is held only while noting an answer,
    // never during a request, so the clients' calls really overlap with the rebuilds.
    std::set<std::string> imported, deletedOk;
    std::map<std::string, std::set<std::string>> tagged;
    std::atomic<bool> running { true };
    std::atomic<int> rebuilds { 0 };

    auto importer = std::async (std::launch::async, [&] {
        auto client = connect ("Importer");
        for (int batch = 0; running; ++batch)
        {
            std::vector<std::pair<std::string, std::string>> sounds;
            for (int n = 0; n < 5; ++n)
                sounds.push_back (makeSound ("Batch " + std::to_string (batch) + " " + std::to_string (n)));
            const auto ids = import (*client, sounds);
            // A batch that was not answered in full is left out of the books. The exact comparison
            // at the end therefore also demands that such an import left no sound behind.
            if (ids.size() != sounds.size())
                continue;
            {
                const std::lock_guard lock (answeredMutex);
                for (const auto& [text, id] : ids)
                    imported.insert (text);
            }
            // Every other batch is deleted again by the ids the import answered.
            if (batch % 2 != 0)
                continue;
            // Rebuilds can run between the import's answer and this request. If one moved the ids,
            // the deletion would hit other sounds, and the stored set would differ from the
            // expected one. Ids 11 and 12 are sent as 11, 12, 12, 13.
            DeleteSoundRequest request;
            for (const auto& [text, id] : ids)
            {
                request.add_id_range (id);
                request.add_id_range (id + 1);
            }
            DeleteSoundResponse response;
            client->sounds().DeleteSound (request, &response, InstrumentConnection::deadlineMs);
            if (response.result() == RESULT_OK)
            {
                const std::lock_guard lock (answeredMutex);
                for (const auto& [text, id] : ids)
                    deletedOk.insert (text);
            }
        }
    });

    auto tagger = std::async (std::launch::async, [&] {
        auto client = connect ("Tagger");
        std::vector<std::pair<std::string, std::string>> sounds;
        for (int n = 0; n < 6; ++n)
            sounds.push_back (makeSound ("Tagged " + std::to_string (n)));
        const auto ids = import (*client, sounds);
        // An assertion in a thread's lambda leaves only that lambda; the test records the failure
        // and the other clients go on.
        ASSERT_EQ (ids.size(), sounds.size());
        {
            const std::lock_guard lock (answeredMutex);
            for (const auto& [text, id] : ids)
                imported.insert (text);
        }
        for (int round = 0; running; ++round)
            for (const auto& [text, id] : ids)
            {
                AddTagRequest request;
                request.add_id_range (id);
                request.add_id_range (id + 1);
                // Round and id make each tag unique to one sound, as in "T3-12", so a tag found on
                // another sound can be told apart.
                const auto tag = "T" + std::to_string (round) + "-" + std::to_string (id);
                request.add_tag (tag);
                AddTagResponse response;
                client->sounds().AddTag (request, &response, InstrumentConnection::deadlineMs);
                if (response.result() == RESULT_OK)
                {
                    const std::lock_guard lock (answeredMutex);
                    tagged[text].insert (tag);
                }
            }
    });

    // A performance written again and again over the row its first write answered.
    std::string writtenUuid;
    // Set by the writer's thread without a lock, as is `writtenUuid`; the test reads both only
    // after `writer.get()`, which orders the accesses.
    std::int64_t writtenRow = 0;
    auto writer = std::async (std::launch::async, [&] {
        auto client = connect ("Writer");
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo ("|Current Performance|Object");
        WriteToDatabaseResponse response;
        client->objects().WriteToDatabase (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
        writtenRow = response.database_row_id();
        writtenUuid = uuidOfRow (*client, writtenRow);
        ASSERT_FALSE (writtenUuid.empty());
        // The first request named no row and was answered one. From here on each write names that
        // row and must be answered the same id, whatever rebuild ran in between.
        request.set_database_row_id (writtenRow);
        while (running)
        {
            client->objects().WriteToDatabase (request, &response, InstrumentConnection::deadlineMs);
            EXPECT_EQ (response.result(), RESULT_OK);
            EXPECT_EQ (response.database_row_id(), writtenRow);
        }
    });

    auto rebuilder = std::async (std::launch::async, [&] {
        auto client = connect ("Rebuilder");
        while (running)
            if (rebuild (*client) == RESULT_OK)
                ++rebuilds;
    });

    // Ends after 6 seconds or 20 successful rebuilds, whichever comes first; at least 3 are
    // required below for the run to count.
    const auto end = std::chrono::steady_clock::now() + 6s;
    while (std::chrono::steady_clock::now() < end && rebuilds < 20)
        std::this_thread::sleep_for (50ms);
    // Must come before the `get` calls: the clients loop until this is false, so waiting first
    // would never return.
    running = false;
    importer.get();
    tagger.get();
    writer.get();
    rebuilder.get();
    ASSERT_GT (rebuilds.load(), 2);

    // The library holds exactly the sounds imported and not deleted, each tag on the sound it was
    // answered for.
    const auto rows = StoredSoundFolder::readSounds (dataFolder());
    std::set<std::string> expected;
    for (const auto& text : imported)
        if (deletedOk.count (text) == 0)
            expected.insert (text);
    // Empty if the writer stopped at one of its assertions, and then there is no sound of its own
    // to expect.
    if (! writtenUuid.empty())
        expected.insert (writtenUuid);
    // A set hides duplicates: two rows with one UUID would still equal `expected`. The count from
    // `rowsSharingUuids` covers that case.
    std::set<std::string> found;
    for (const auto& [text, bytes] : rows)
    {
        found.insert (text);
        EXPECT_FALSE (bytes.empty()) << "a row without its file: " << text;
    }
    EXPECT_EQ (found, expected);
    EXPECT_EQ (rowsSharingUuids(), 0);

    auto client = connect ("Checker");
    EXPECT_EQ (uuidOfRow (*client, writtenRow), writtenUuid);
    for (const auto& [text, tags] : tagged)
    {
        ReadRecordRequest request;
        // Looks the sound up by UUID, so the tag check doesn't lean on the row ids that the
        // rebuilds might have disturbed.
        request.set_uuid (Corvane::uuidToBinaryString (Corvane::base64ToUuid (text)));
        ReadRecordResponse response;
        client->sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK) << text;
        const std::set<std::string> held (response.record().info().tag().begin(), response.record().info().tag().end());
        // Two directions: an answered tag that is missing was lost, and a held tag that was never
        // answered for this sound went to the wrong row.
        for (const auto& tag : tags)
            EXPECT_EQ (held.count (tag), 1u) << text << " lacks " << tag;
        for (const auto& tag : held)
            EXPECT_EQ (tags.count (tag), 1u) << text << " holds another sound's tag " << tag;
    }
}
TEST_F (InstrumentRebuildIdsTest, ReadersBesideRebuildsSeeEverySoundThroughout)
{
    // A rebuild fills the table anew inside one transaction: a browser and a reader beside it see
    // the library as it was until the commit, never the half of it the rebuild has found so far.
    constexpr int sounds = 40;
    auto client = connect ("Keeper");
    std::vector<std::pair<std::string, std::string>> made;
    for (int n = 0; n < sounds; ++n)
        made.push_back (makeSound ("Kept " + std::to_string (n)));
    const auto ids = import (*client, made);
    // Also protects the reader's `pick() % ids.size()`, which would divide by zero on an empty
    // map.
    ASSERT_EQ (ids.size(), std::size_t (sounds));

    std::atomic<bool> running { true };
    std::atomic<int> rebuilds { 0 }, reads { 0 };
    std::mutex wrongMutex;
    std::vector<std::string> wrong;
    const auto report = [&] (const std::string& what)
    {
        const std::lock_guard lock (wrongMutex);
        // The first ten findings are enough to fail the test, and the cap keeps its message short
        // when each read goes wrong.
        if (wrong.size() < 10)
            wrong.push_back (what);
    };
    auto rebuilder = std::async (std::launch::async, [&] {
        auto own = connect ("Rebuilder");
        while (running)
            if (rebuild (*own) == RESULT_OK)
                ++rebuilds;
    });
    auto reader = std::async (std::launch::async, [&] {
        auto own = connect ("Reader");
        std::mt19937_64 pick (7);
        while (running)
        {
            auto at = ids.begin();
            std::advance (at, static_cast<std::ptrdiff_t> (pick() % ids.size()));
            if (const auto text = uuidOfRow (*own, at->second); text != at->first)
                report ("id " + std::to_string (at->second) + " read as \"" + text + "\"");
            GetIdsMatchingDataTypesRequest request;
            request.add_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST);
            GetIdsMatchingDataTypesResponse response;
            own->sounds().GetIdsMatchingDataTypes (request, &response, InstrumentConnection::deadlineMs);
            std::int64_t listed = 0;
            // Sums the widths of the ranges: 1, 11, 21, 51 gives 10 + 30 = 40 sounds, so gaps
            // between ids don't matter.
            for (int r = 0; r + 1 < response.row_id_sparse_set_size(); r += 2)
                listed += response.row_id_sparse_set (r + 1) - response.row_id_sparse_set (r);
            // Too many is as wrong as too few: a listing that held old and refilled rows together
            // would exceed 40.
            if (response.result() != RESULT_OK || listed != sounds)
                report ("a listing answered " + std::to_string (response.result()) + " with " + std::to_string (listed) + " sounds");
            ++reads;
        }
    });
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end && rebuilds < 15)
        std::this_thread::sleep_for (50ms);
    running = false;
    rebuilder.get();
    reader.get();
    EXPECT_GE (rebuilds.load(), 3);
    // Shows that the reader kept getting answers while rebuilds ran; with few reads, an empty
    // `wrong` would prove little.
    EXPECT_GT (reads.load(), rebuilds.load());
    EXPECT_EQ (wrong, std::vector<std::string>()) << reads.load() << " reads beside " << rebuilds.load() << " rebuilds";
}
} // namespace CorvaneServerTest
