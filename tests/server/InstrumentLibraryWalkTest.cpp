// Walks the instrument program's sound library with five clients at once over 127.0.0.1: two
// edit the same sounds (imports, among them damaged copies, duplicates, tags, renames, deletes,
// and now and then a rebuild or a folder import), a third browses through views and reads
// records, a fourth backs the library up sound by sound and restores it, a fifth saves the
// current performance (as new rows and over stored ones) and selects stored performances. The
// sounds come from the program itself: what its current performance stores. It passes when every
// call is answered within its deadline, the program still identifies itself, its database is
// intact and every row's stored file reads whole. It reports the longest wait for an answer, the
// program's memory over the walk and how long SIGTERM took.
//
// ZUBI_WALK_SEED and ZUBI_WALK_SECONDS choose another seed and duration (scripts/walk-library).

#include "RunningInstrument.h"
#include "StoredLibraryCheck.h"
#include "StoredSoundSeeds.h"
#include "WalkTally.h"

#include "Database/SoundDatabase.pb.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <stop_token>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Clock = std::chrono::steady_clock;
namespace SD = ZubiProtocolMessage::SoundDatabase;

/** Far above any answer of a library this size on a loaded machine, yet far below "never". */
std::int32_t callDeadlineMs() { return 20000 * CorvaneTest::InstrumentProcess::sanitizerSlowdown(); }

/** A folder of the data folder with copies of the seeds, for folder imports (a path relative to it). */
const char* const dropFolderName = "Walk Drop";

/** What the editors read right after their own writes were answered OK, and which of those reads
    missed what the OK said. A miss is the program's fault unless another client made a write in
    the meantime that may have changed the same row. */
class ReadBacks
{
public:
    using Clock = Tally::Clock;

    /** Notes one read back; `missed` says what it found instead, empty when it found what it should. */
    void note (const void* client, const char* write, Clock::time_point sent, const std::string& missed)
    {
        const std::lock_guard lock (mutex);
        ++reads;
        if (! missed.empty())
            misses.push_back ({ client, write, sent, Clock::now(), missed });
    }

    /** The misses no other client's write explains: another client's call that may change what
        was read (`excusing` names them for each kind of write) ran over the time from the write
        to its read. */
    std::vector<std::string> unexplained (const Tally& tally, std::size_t& explained) const
    {
        static const std::map<std::string, std::set<std::string>> excusing {
            { "ImportFromBuffer", { "DeleteSound", "RebuildDatabase" } },
            { "UpdateMetadata",
              { "DeleteSound", "RebuildDatabase", "UpdateMetadata", "ImportFromBuffer", "ImportFromBuffer of a restore", "ImportFolder",
                "WriteToDatabase" } },
            // An import of the same sound, a rebuild that met its file or a save over the row's id
            // may bring the row back.
            { "DeleteSound", { "ImportFromBuffer", "ImportFromBuffer of a restore", "ImportFolder", "RebuildDatabase", "WriteToDatabase" } },
        };
        std::vector<std::string> left;
        explained = 0;
        for (const auto& miss : misses)
        {
            const auto& calls = excusing.at (miss.write);
            const bool excused = std::any_of (tally.spans.begin(), tally.spans.end(), [&] (const Tally::Span& span) {
                return span.client != miss.client && calls.count (span.call) != 0 && span.start < miss.read && span.end > miss.sent;
            });
            if (excused)
                ++explained;
            else
                left.push_back (std::string (miss.write) + " answered OK, then read back: " + miss.found);
        }
        return left;
    }

    std::size_t numReads() const { return reads; }

private:
    struct Miss
    {
        const void* client;
        const char* write;
        Clock::time_point sent, read;
        std::string found;
    };
    std::mutex mutex;
    std::size_t reads = 0;
    std::vector<Miss> misses;
};

/** A client of the library walk: a walk client that knows the seeds and the rows. */
class LibraryWalkClient : public WalkClient
{
public:
    LibraryWalkClient (InstrumentConnection& connection, std::uint64_t seed, Tally& counts, const std::vector<std::string>& sounds)
        : WalkClient (connection, seed, counts), seeds (sounds)
    {
        callDeadline = callDeadlineMs();
    }

protected:
    /** The rows there are now, or of the seeds' kinds. */
    std::vector<std::int64_t> rows()
    {
        GetIdsMatchingDataTypesRequest request;
        GetIdsMatchingDataTypesResponse response;
        client.sounds().GetIdsMatchingDataTypes (request, &response, deadline ("GetIdsMatchingDataTypes"));
        count (response.result());
        std::vector<std::int64_t> ids;
        for (int r = 0; r + 1 < response.row_id_sparse_set_size(); r += 2)
            for (auto id = response.row_id_sparse_set (r); id < response.row_id_sparse_set (r + 1) && ids.size() < 100000; ++id)
                ids.push_back (id);
        return ids;
    }

    /** A few of the rows, as range boundaries, now and then with a wide span around them. */
    template <typename Field>
    void pick (const std::vector<std::int64_t>& ids, Field* field, std::size_t most)
    {
        std::set<std::int64_t> chosen;
        for (std::size_t n = 1 + below (most); n > 0 && ! ids.empty(); --n)
            chosen.insert (ids[below (ids.size())]);
        if (chance (0.05))
        {
            field->Add (chance (0.5) ? 1 : *chosen.begin());
            field->Add (std::int64_t { 1 } << 62);
            return;
        }
        for (const auto id : chosen)
        {
            field->Add (id);
            field->Add (id + 1);
        }
    }

    const std::vector<std::string>& seeds;
};

/** An editor: imports copies of the program's sounds (some damaged), duplicates, tags, renames
    and deletes sounds, and now and then rebuilds the library or imports a folder; both editors
    work on the same rows. What its imports, renames and deletions of single rows made it reads
    back at once, as an editor shows what it saved. */
class Editor : public LibraryWalkClient
{
public:
    Editor (InstrumentConnection& connection, std::uint64_t seed, Tally& counts, const std::vector<std::string>& sounds, ReadBacks& checks)
        : LibraryWalkClient (connection, seed, counts, sounds), readBacks (checks)
    {
    }

    void walk (std::stop_token stop)
    {
        while (! stop.stop_requested())
        {
            const auto dice = below (100);
            if (dice < 30)
                import();
            else if (dice < 31)
                rebuild();
            else if (dice < 33)
                importFolder();
            else
            {
                const auto ids = rows();
                if (ids.size() > 1500 || dice < 40)
                    remove (ids);
                else if (dice < 55)
                    duplicate (ids);
                else if (dice < 75)
                    tag (ids);
                else
                    rename (ids);
            }
        }
    }

private:
    void import()
    {
        ImportFromBufferRequest request;
        request.set_make_unique (chance (0.2));
        request.set_ignore_rating (chance (0.1));
        for (std::size_t n = 1 + below (8); n > 0; --n)
        {
            auto sound = StoredSoundSeeds::copyOf (seeds[below (seeds.size())], "Walk " + std::to_string (below (50)), random);
            if (chance (0.3))
                damage (sound);
            *request.add_buffer() = std::move (sound);
        }
        ImportFromBufferResponse response;
        const auto sent = Tally::Clock::now();
        client.sounds().ImportFromBuffer (request, &response, deadline ("ImportFromBuffer"));
        count (response.result());
        for (const auto& record : response.imported_record())
            tally.touch (record.row_id());
        if (response.result() != RESULT_OK)
            return;
        for (const auto& record : response.imported_record())
        {
            ReadRecordRequest byRow;
            byRow.set_row_id (record.row_id());
            ReadRecordResponse read;
            client.sounds().ReadRecord (byRow, &read, deadline ("ReadRecord"));
            count (read.result());
            readBacks.note (this, "ImportFromBuffer", sent,
                            read.result() == RESULT_OK ? "" : "row " + std::to_string (record.row_id()) + " answered " + std::to_string (read.result()));
        }
    }

    /** The single rows of a set of runs; none when a run is wider. */
    template <typename Field>
    static std::vector<std::int64_t> singleRows (const Field& field)
    {
        std::vector<std::int64_t> rows;
        for (int i = 0; i + 1 < field.size(); i += 2)
        {
            if (field.Get (i + 1) - field.Get (i) != 1)
                return {};
            rows.push_back (field.Get (i));
        }
        return rows;
    }

    /** The records of these rows there are now. */
    std::vector<SD::Record> readRows (const std::vector<std::int64_t>& rows)
    {
        ReadMultipleRecordsRequest request;
        for (const auto id : rows)
            request.add_row_id (id), request.add_row_id (id + 1);
        ReadMultipleRecordsResponse response;
        client.sounds().ReadMultipleRecords (request, &response, deadline ("ReadMultipleRecords"));
        count (response.result());
        return { response.record().begin(), response.record().end() };
    }

    void rebuild()
    {
        RebuildDatabaseResponse response;
        client.sounds().RebuildDatabase ({}, &response, deadline ("RebuildDatabase"));
        count (response.result());
    }

    // The folder of sounds the test put in the data folder, with a folder inside.
    void importFolder()
    {
        ImportFolderRequest request;
        request.set_path (dropFolderName);
        request.set_make_unique (chance (0.3));
        ImportFolderResponse response;
        client.sounds().ImportFolder (request, &response, deadline ("ImportFolder"));
        count (response.result());
        for (const auto& record : response.imported_record())
            tally.touch (record.row_id());
    }

    // Bytes flipped, the end cut off, garbage appended or a record's length word overwritten.
    void damage (std::string& sound)
    {
        switch (below (4))
        {
            case 0:
                for (std::size_t flips = 1 + below (4); flips > 0; --flips)
                    sound[below (sound.size())] = static_cast<char> (random());
                break;
            case 1: sound.resize (below (sound.size())); break;
            case 2: sound.append (1 + below (64), static_cast<char> (random())); break;
            default:
            {
                const auto at = below (sound.size() > 4 ? sound.size() - 4 : 1);
                for (std::size_t i = 0; i < 4 && at + i < sound.size(); ++i)
                    sound[at + i] = '\xff';
                break;
            }
        }
    }

    void remove (const std::vector<std::int64_t>& ids)
    {
        DeleteSoundRequest request;
        pick (ids, request.mutable_id_range(), ids.size() > 1500 ? 200 : 4);
        for (int i = 0; i < request.id_range_size(); i += 2)
            if (request.id_range (i + 1) - request.id_range (i) == 1)
                tally.touch (request.id_range (i));
        DeleteSoundResponse response;
        const auto sent = Tally::Clock::now();
        client.sounds().DeleteSound (request, &response, deadline ("DeleteSound"));
        count (response.result());
        if (const auto rows = singleRows (request.id_range()); response.result() == RESULT_OK && ! rows.empty())
            for (const auto& record : readRows (rows))
                readBacks.note (this, "DeleteSound", sent, "row " + std::to_string (record.id()) + " still there");
    }

    void duplicate (const std::vector<std::int64_t>& ids)
    {
        DuplicateSoundRequest request;
        for (std::size_t n = 1 + below (4); n > 0 && ! ids.empty(); --n)
            request.add_source_id (ids[below (ids.size())]);
        request.set_should_rename (chance (0.5));
        request.set_should_clear_write_protect (chance (0.5));
        DuplicateSoundResponse response;
        client.sounds().DuplicateSound (request, &response, deadline ("DuplicateSound"));
        count (response.result());
        for (const auto id : response.result_id())
            if (id != 0)
                tally.touch (id);
    }

    void tag (const std::vector<std::int64_t>& ids)
    {
        static const char* const tags[] = { "Warm", "Cold", "Walk", "Pad", "Lead" };
        if (chance (0.5))
        {
            AddTagRequest request;
            pick (ids, request.mutable_id_range(), 16);
            request.add_tag (tags[below (5)]);
            touchRuns (request.id_range());
            AddTagResponse response;
            client.sounds().AddTag (request, &response, deadline ("AddTag"));
            count (response.result());
        }
        else
        {
            RemoveTagRequest request;
            pick (ids, request.mutable_id_range(), 16);
            request.add_tag (tags[below (5)]);
            touchRuns (request.id_range());
            RemoveTagResponse response;
            client.sounds().RemoveTag (request, &response, deadline ("RemoveTag"));
            count (response.result());
        }
    }

    void rename (const std::vector<std::int64_t>& ids)
    {
        UpdateMetadataRequest request;
        pick (ids, request.mutable_id_range(), 4);
        request.add_column_to_update (SD::COLUMN_NAME);
        if (chance (0.5))
            request.add_column_to_update (SD::COLUMN_RATING);
        request.mutable_example_record()->mutable_info()->set_name ("Renamed " + std::to_string (below (20)));
        request.mutable_example_record()->mutable_info()->set_rating (static_cast<std::uint32_t> (below (6)));
        touchRuns (request.id_range());
        UpdateMetadataResponse response;
        const auto sent = Tally::Clock::now();
        client.sounds().UpdateMetadata (request, &response, deadline ("UpdateMetadata"));
        count (response.result());
        const auto rows = singleRows (request.id_range());
        if (response.result() != RESULT_OK || rows.empty())
            return;
        const auto& name = request.example_record().info().name();
        const auto records = readRows (rows);
        for (const auto id : rows)
        {
            const auto found = std::find_if (records.begin(), records.end(), [id] (const SD::Record& record) { return record.id() == id; });
            // A row that was not there to rename reads as missing both times.
            if (found != records.end())
                readBacks.note (this, "UpdateMetadata", sent,
                                found->info().name() == name ? "" : "row " + std::to_string (id) + " named \"" + found->info().name() + "\"");
        }
    }

    template <typename Field>
    void touchRuns (const Field& field)
    {
        for (int i = 0; i + 1 < field.size(); i += 2)
            if (field.Get (i + 1) - field.Get (i) == 1)
                tally.touch (field.Get (i));
    }

    ReadBacks& readBacks;
};

/** The browser: makes views of several kinds, counts and reads them a page at a time (now and then
    all of a view at once), looks rows up and deletes the views again; reads records by row and by
    UUID. */
class Browser : public LibraryWalkClient
{
public:
    using LibraryWalkClient::LibraryWalkClient;

    void walk (std::stop_token stop)
    {
        while (! stop.stop_requested())
        {
            std::vector<std::int64_t> views;
            for (std::size_t n = 1 + below (8); n > 0; --n)
                views.push_back (createView());
            for (const auto view : views)
                browse (view);
            readRecords();
            std::shuffle (views.begin(), views.end(), random);
            for (const auto view : views)
            {
                DeleteViewRequest request;
                request.set_view_id (view);
                DeleteViewResponse response;
                client.sounds().DeleteView (request, &response, deadline ("DeleteView"));
                count (response.result());
            }
        }
    }

private:
    std::int64_t createView()
    {
        CreateViewRequest request;
        auto& search = *request.mutable_search_condition();
        switch (below (4))
        {
            case 0: search.set_keyword (chance (0.5) ? "Walk" : "Renamed"); break;
            case 1: search.add_tag_group()->add_tag ("Warm"); break;
            case 2: search.add_data_type (chance (0.5) ? SD::DATA_TYPE_PERFORMANCE : SD::DATA_TYPE_PROGRAM); break;
            default: break;
        }
        if (chance (0.5))
        {
            auto* key = request.mutable_sort_condition()->add_sort_key_order();
            key->set_key (SD::SortCondition::KEY_NAME);
            key->set_order (chance (0.5) ? SD::SortCondition::ORDER_ASCENDING : SD::SortCondition::ORDER_DESCENDING);
        }
        CreateViewResponse response;
        client.sounds().CreateView (request, &response, deadline ("CreateView"));
        count (response.result());
        return response.view_id();
    }

    void browse (std::int64_t view)
    {
        CountResultsRequest countRequest;
        countRequest.set_view_id (view);
        CountResultsResponse counted;
        client.sounds().CountResults (countRequest, &counted, deadline ("CountResults"));
        count (counted.result());

        // A page, or now and then the whole list.
        ReadRecordsRequest read;
        read.set_view_id (view);
        if (chance (0.25))
            read.set_limit (100000);
        else
        {
            read.set_offset (static_cast<std::int64_t> (below (static_cast<std::size_t> (std::max<std::int64_t> (counted.count(), 1)))));
            read.set_limit (20);
        }
        ReadRecordsResponse records;
        client.sounds().ReadRecords (read, &records, deadline ("ReadRecords"));
        count (records.result());

        GetIndexOfRowIDRequest indexRequest;
        indexRequest.set_view_id (view);
        for (const auto& record : records.record())
            indexRequest.add_row_id (record.id()), indexRequest.add_row_id (record.id() + 1);
        GetIndexOfRowIDResponse indexes;
        client.sounds().GetIndexOfRowID (indexRequest, &indexes, deadline ("GetIndexOfRowID"));
        count (indexes.result());

        GetRowIDOfIndexRequest rowRequest;
        rowRequest.set_view_id (view);
        rowRequest.add_index (0);
        rowRequest.add_index (chance (0.2) ? std::numeric_limits<std::int32_t>::max() : 20);
        GetRowIDOfIndexResponse rowIds;
        client.sounds().GetRowIDOfIndex (rowRequest, &rowIds, deadline ("GetRowIDOfIndex"));
        count (rowIds.result());
    }

    void readRecords()
    {
        const auto ids = rows();
        if (ids.empty())
            return;
        ReadRecordRequest byRow;
        byRow.set_row_id (ids[below (ids.size())]);
        ReadRecordResponse record;
        client.sounds().ReadRecord (byRow, &record, deadline ("ReadRecord"));
        count (record.result());
        if (record.result() == RESULT_OK)
        {
            ReadRecordRequest byUuid;
            byUuid.set_uuid (record.record().info().uuid());
            ReadRecordResponse again;
            client.sounds().ReadRecord (byUuid, &again, deadline ("ReadRecord"));
            count (again.result());
        }

        ReadMultipleRecordsRequest several;
        pick (ids, several.mutable_row_id(), 32);
        ReadMultipleRecordsResponse records;
        client.sounds().ReadMultipleRecords (several, &records, deadline ("ReadMultipleRecords"));
        count (records.result());
    }
};

/** The backup: reads every row's stored file, a few rows per request, then imports them all
    again, as a restore does. */
class Backup : public LibraryWalkClient
{
public:
    using LibraryWalkClient::LibraryWalkClient;

    void walk (std::stop_token stop)
    {
        while (! stop.stop_requested())
        {
            std::vector<std::string> saved;
            const auto ids = rows();
            for (std::size_t first = 0; first < ids.size() && ! stop.stop_requested(); first += 32)
            {
                ExportToBufferRequest request;
                for (auto i = first; i < std::min (first + 32, ids.size()); ++i)
                    request.add_row_id (ids[i]);
                request.set_exclude_rating (chance (0.2));
                ExportToBufferResponse response;
                client.sounds().ExportToBuffer (request, &response, deadline ("ExportToBuffer"));
                count (response.result());
                // A row deleted meanwhile ends its request; the buffers before it are whole.
                const auto whole = response.result() == RESULT_OK ? response.buffer_size() : response.buffer_size() - 1;
                for (int i = 0; i < whole; ++i)
                    saved.push_back (response.buffer (i));
            }

            // In groups of ten, as the editor's restore sends them.
            ImportFromBufferRequest restore;
            const auto send = [&] {
                ImportFromBufferResponse response;
                client.sounds().ImportFromBuffer (restore, &response, deadline ("ImportFromBuffer of a restore"));
                count (response.result());
                restore.clear_buffer();
            };
            for (auto& sound : saved)
            {
                if (stop.stop_requested())
                    break;
                *restore.add_buffer() = std::move (sound);
                if (restore.buffer_size() == 10)
                    send();
            }
            if (restore.buffer_size() > 0)
                send();
        }
    }
};

/** The performer: saves the current performance as a new row or over a stored performance, and
    selects stored performances, so that the pool holds performances the editors replace. */
class Performer : public LibraryWalkClient
{
public:
    using LibraryWalkClient::LibraryWalkClient;

    void walk (std::stop_token stop)
    {
        while (! stop.stop_requested())
        {
            const auto stored = performances();
            const auto dice = below (100);
            if (dice < 40 || stored.empty())
                write (0);
            else if (dice < 55)
                write (selected != 0 ? selected : stored[below (stored.size())]);
            else if (dice < 70)
                writeOver (stored[below (stored.size())]);
            else
                select (stored[below (stored.size())]);
        }
    }

private:
    std::vector<std::int64_t> performances()
    {
        GetIdsMatchingDataTypesRequest request;
        request.add_data_type (SD::DATA_TYPE_PERFORMANCE);
        GetIdsMatchingDataTypesResponse response;
        client.sounds().GetIdsMatchingDataTypes (request, &response, deadline ("GetIdsMatchingDataTypes"));
        count (response.result());
        std::vector<std::int64_t> ids;
        for (int r = 0; r + 1 < response.row_id_sparse_set_size(); r += 2)
            for (auto id = response.row_id_sparse_set (r); id < response.row_id_sparse_set (r + 1) && ids.size() < 10000; ++id)
                ids.push_back (id);
        return ids;
    }

    void write (std::int64_t rowId)
    {
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo ("|Current Performance|Object");
        request.set_database_row_id (rowId);
        WriteToDatabaseResponse response;
        client.objects().WriteToDatabase (request, &response, deadline ("WriteToDatabase"));
        count (response.result());
        if (response.database_row_id() != 0)
            tally.touch (response.database_row_id());
    }

    // Over another stored performance, as an editor saves over one: the row's identity goes with it.
    void writeOver (std::int64_t rowId)
    {
        ReadRecordRequest byRow;
        byRow.set_row_id (rowId);
        ReadRecordResponse record;
        client.sounds().ReadRecord (byRow, &record, deadline ("ReadRecord"));
        count (record.result());
        if (record.result() != RESULT_OK)
            return;
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo ("|Current Performance|Object");
        request.set_database_row_id (rowId);
        request.set_new_uuid (record.record().info().uuid());
        WriteToDatabaseResponse response;
        client.objects().WriteToDatabase (request, &response, deadline ("WriteToDatabase"));
        count (response.result());
        if (response.database_row_id() != 0)
            tally.touch (response.database_row_id());
    }

    void select (std::int64_t rowId)
    {
        Value row;
        row.set_int_64_value (rowId);
        deadline ("Select");
        const auto result = client.setValue ("|Current Performance|Select", row);
        count (result);
        if (result == RESULT_OK)
            selected = rowId;
    }

    std::int64_t selected = 0;
};

using InstrumentLibraryWalk = RunningInstrument;
} // namespace

TEST_F (InstrumentLibraryWalk, EveryCallIsAnsweredWhileTwoClientsEditOneBrowsesOneBacksUpAndOneSavesPerformances)
{
    const auto seed = walkSetting ("ZUBI_WALK_SEED", 87);
    const auto seconds = walkSetting ("ZUBI_WALK_SECONDS", 60);
    Tally tally;
    ReadBacks readBacks;
    std::vector<std::pair<std::int64_t, double>> memory;

    std::vector<std::string> seeds;
    {
        auto setup = connect ("Setup");
        seeds = StoredSoundSeeds::collect (*setup);
        ASSERT_FALSE (seeds.empty());
        std::mt19937_64 random (seed);
        StoredSoundSeeds::fill (*setup, seeds, 300, "Walk", random);
        for (std::size_t i = 0; i < 12; ++i)
        {
            const auto folder = dataFolder() / dropFolderName / (i % 3 == 0 ? "Inner" : "");
            std::filesystem::create_directories (folder);
            std::ofstream (folder / ("drop" + std::to_string (i) + ".bin"), std::ios::binary)
                << StoredSoundSeeds::copyOf (seeds[i % seeds.size()], "Dropped " + std::to_string (i), random);
        }
    }

    const auto walkBegun = Clock::now();
    {
        std::vector<std::jthread> clients;
        clients.push_back (startWalker<Editor> ("First Editor", connect ("First Editor", callDeadlineMs()), seed + 1, tally, seeds, readBacks));
        clients.push_back (startWalker<Editor> ("Second Editor", connect ("Second Editor", callDeadlineMs()), seed + 2, tally, seeds, readBacks));
        clients.push_back (startWalker<Browser> ("Browser", connect ("Browser", callDeadlineMs()), seed + 3, tally, seeds));
        clients.push_back (startWalker<Backup> ("Backup", connect ("Backup", callDeadlineMs()), seed + 4, tally, seeds));
        clients.push_back (startWalker<Performer> ("Performer", connect ("Performer", callDeadlineMs()), seed + 5, tally, seeds));
        // The program's memory about thirty times over the walk, at least every minute.
        const auto every = std::chrono::seconds (std::clamp<std::uint64_t> (seconds / 30, 1, 60));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (seconds);
        for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now())
        {
            std::this_thread::sleep_for (std::min<std::chrono::steady_clock::duration> (every, end - now));
            memory.emplace_back (seconds - std::chrono::duration_cast<std::chrono::seconds> (end - std::chrono::steady_clock::now()).count(),
                                 residentMegabytes (instrument->getPid()));
            // Read as it comes: a program whose output waits unread drops lines, a last one too.
            instrument->getOutput();
        }
    }

    const auto guarded = [&tally] (const std::string& who, auto&& work) {
        try
        {
            work();
        }
        catch (const std::exception& error)
        {
            tally.failed (who, error);
        }
    };
    bool identifies = false;
    guarded ("identification", [&] { identifies = connect ("Last Look", callDeadlineMs())->identifies(); });
    const auto stopping = std::chrono::steady_clock::now();
    instrument->signal (SIGTERM);
    const auto status = instrument->waitForExit (std::chrono::seconds (60));
    const auto stopMs = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - stopping).count();
    const auto output = instrument->getOutput();
    instrument.reset();
    EXPECT_EQ (status, 0) << output;
    EXPECT_LT (stopMs, 2000 * CorvaneTest::InstrumentProcess::sanitizerSlowdown()) << "SIGTERM took " << stopMs << " ms\n" << output;

    // The database as the program left it, and every row's stored file.
    EXPECT_EQ (StoredLibraryCheck::integrity (dataFolder()), "ok");
    std::size_t rowsAtTheEnd = 0;
    const int broken = StoredLibraryCheck::brokenStoredFiles (dataFolder(), rowsAtTheEnd);

    std::cout << "library walk: seed " << seed << ", " << seconds << " s, " << tally.calls.load() << " calls (" << tally.refused.load()
              << " answered with an error), " << tally.touched.size() << " rows touched, " << rowsAtTheEnd << " rows at the end; longest wait for an answer "
              << tally.longestWaitMs.load() << " ms (" << tally.longestCall << "); SIGTERM ended the program in " << stopMs << " ms" << std::endl;
    std::cout << "library walk: longest wait of each call (ms)";
    for (const auto& [call, waited] : tally.longestByCall)
        std::cout << " " << call << ": " << waited;
    std::cout << std::endl;
    reportSlowCalls (tally, "library walk", walkBegun, std::chrono::milliseconds (2000));
    std::size_t explained = 0;
    const auto unexplained = readBacks.unexplained (tally, explained);
    std::cout << "library walk: the editors read " << readBacks.numReads() << " rows back right after their writes; "
              << unexplained.size() << " missed what the write's OK said (" << explained << " more after another client's write)" << std::endl;
    std::cout << "library walk: program memory (s: MB)";
    for (const auto& [second, megabytes] : memory)
        std::cout << " " << second << ": " << static_cast<int> (megabytes);
    std::cout << std::endl;
    RecordProperty ("seed", std::to_string (seed));
    RecordProperty ("calls", std::to_string (tally.calls.load()));
    RecordProperty ("rows", static_cast<int> (tally.touched.size()));
    RecordProperty ("longest_wait_ms", std::to_string (tally.longestWaitMs.load()));
    RecordProperty ("sigterm_ms", std::to_string (stopMs));

    for (const auto& failure : tally.unanswered)
        ADD_FAILURE() << failure;
    for (std::size_t i = 0; i < std::min<std::size_t> (unexplained.size(), 10); ++i)
        ADD_FAILURE() << unexplained[i];
    EXPECT_EQ (unexplained.size(), 0u);
    EXPECT_EQ (broken, 0);
    EXPECT_TRUE (identifies) << output;
    for (const auto* report : { "runtime error:", "AddressSanitizer", "LeakSanitizer" })
        EXPECT_EQ (output.find (report), std::string::npos) << output;
}
} // namespace CorvaneServerTest
