/*
 * Answers the sound library's remote calls and publishes change notices from the library and from
 * the clients' views. The work of a call runs inside `answer`, so an escaped exception becomes a
 * failure result and the reply still goes out. Calls on a view pass through `withView`, which
 * looks up the id, checks the owner and holds `viewTableMutex` until the reply is sent.
 * `viewIdMutex` is the inner lock: it guards only the map from view to id, which lets a notice
 * find its id without the table lock. The library pointer is loaded afresh by the calls that need
 * it, because `soundLibraryDeleted` clears it while this object lives on. Imports, exports and
 * edits check paths and sizes here before the library does the work.
 */
#include "Server/SoundLibraryServiceImpl.h"
#include "Server/LogRateLimiter.h"

#include "API/Message/ServerMessages.pb.h"
#include "Database/SoundDatabase.h"
#include "Database/SoundDatabaseView.h"
#include "Database/SoundListBase.h"
#include "File/FolderDescriptor.h"
#include "File/HeldFolders.h"
#include "Library/SoundExporter.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Library/WriteOrderHook.h"
#include "Object/CurrentObjectMap.h"
#include "Object/RecursiveSharedMutex.h"
#include "Object/ServerObject.h"
#include "Server/Server.h"
#include "Server/ServerRoot.h"
#include "Server/ServiceMethodGuard.h"
#include "Utility/TextUtilities.h"

#include "rpcz/peer_order.h"

#include <Poco/Path.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Corvane
{
namespace
{
using namespace ZubiProtocolMessage;

// Names the service in the log lines of escaped exceptions and of refused lists alike.
constexpr const char* serviceName = "SoundLibraryService";

// Takes the response type from the reply handle. The response starts as RESULT_OK, so `work` sets
// a result only when something went wrong, and a plain return from `work` still sends the response
// as it stands.
template <typename Response, typename Work>
void answer (const char* method, rpcz::reply<Response>& reply, Work&& work)
{
    answerGuarded<Response> (serviceName, method, reply, std::forward<Work> (work));
}

// Copies the field as it is, keeping order and duplicates.
std::vector<std::int32_t> columnsOf (const google::protobuf::RepeatedField<int>& field) { return { field.begin(), field.end() }; }

// Cuts blanks, tabs and line ends from the end only: "Backup \n" becomes "Backup", while " Backup"
// keeps its leading blank. Text of nothing but white space becomes empty.
std::string withoutTrailingWhiteSpace (std::string text)
{
    const auto end = text.find_last_not_of (" \t\n\r\v\f");
    // `end` is the index of the last character to keep: for "ab  " it is 1, so erasing starts at
    // 2. When no such character exists, the whole text goes.
    text.erase (end == std::string::npos ? 0 : end + 1);
    return text;
}

// Shared by the three import calls. It appends to `records` in the order of the result and sends
// each UUID as its raw bytes, the same form in which requests carry UUIDs.
void fillImportedRecords (const SoundLibraryBase::ImportResult& result, google::protobuf::RepeatedPtrField<ImportedRecord>& records)
{
    for (const auto& entry : result.importedRecords)
    {
        auto& record = *records.Add();
        record.set_uuid (uuidToBinaryString (entry.uuid));
        record.set_row_id (entry.rowId);
        for (const auto& file : entry.files)
            record.add_file (file);
        for (const bool difference : entry.fileDifferences)
            record.add_file_difference (difference);
        record.set_name (entry.name);
        record.set_has_variation (entry.hasVariation);
        record.set_is_updated (entry.isUpdated);
        record.set_already_existed (entry.alreadyExisted);
    }
}
/** The source list of a remapping request (a later name of the same UUID wins); false when an
    entry's UUID is not 16 bytes. */
bool readSources (const google::protobuf::RepeatedPtrField<UuidName>& entries, std::map<Uuid, std::string>& sources)
{
    for (const auto& entry : entries)
    {
        Uuid uuid;
        // Stops at the first malformed entry. The entries before it are already in `sources` by
        // then, so a caller must drop the map when this returns false, as both remapping calls do.
        if (! uuidFromBinaryString (entry.uuid(), uuid))
            return false;
        sources[uuid] = entry.name();
    }
    return true;
}

/** Whether an item of one of the information's lists holds the ";" that ends each item where
    the library keeps it, so that it would come back as two. */
bool holdsListSeparator (const ObjectInfo& info)
{
    // The lists are walked through pointers because an initializer list cannot hold references. A
    // tag such as "Warm;Pad" makes the whole information count as unusable, since it would read
    // back as "Warm" and "Pad".
    for (const auto* list : { &info.genre(), &info.instrument_main_category(), &info.instrument_sub_category(), &info.song_title(),
                              &info.song_artist(), &info.tag(), &info.additional_type() })
        for (const auto& item : *list)
            if (item.find (';') != std::string::npos)
                return true;
    return false;
}

/** What a list of a request holds beyond the bounds of one request, or nothing. */
template <typename Field>
std::optional<std::string> oversizedList (const char* name, const Field& field)
{
    // The count is tested before the bytes, so the summing loop below runs over at most
    // `maxNamesPerList` entries.
    if (field.size() > SoundLibraryServiceImpl::maxNamesPerList)
        return std::to_string (field.size()) + " " + name + ", at most " + std::to_string (SoundLibraryServiceImpl::maxNamesPerList);
    // Only strings vary in size. For the integer lists the count alone bounds the memory, so the
    // byte test is compiled for string lists only.
    if constexpr (std::is_same_v<Field, google::protobuf::RepeatedPtrField<std::string>>)
    {
        std::size_t bytes = 0;
        for (const auto& entry : field)
            bytes += entry.size();
        if (bytes > SoundLibraryServiceImpl::maxNameBytesPerList)
            return std::to_string (bytes) + " bytes of " + name + ", at most " + std::to_string (SoundLibraryServiceImpl::maxNameBytesPerList);
    }
    return std::nullopt;
}

// Stops at the first list past the bounds, so the text names one list even when several are too
// long. The names given here appear in the log line of `refusedOversized`.
std::optional<std::string> oversizedListIn (const ObjectInfo& info)
{
    // `std::make_pair` decays the literals to `const char*`. Without that, names of different
    // length would have different types and could not share one initializer list.
    for (const auto& [name, list] : { std::make_pair ("genres", &info.genre()), std::make_pair ("main categories", &info.instrument_main_category()),
                                      std::make_pair ("sub categories", &info.instrument_sub_category()),
                                      std::make_pair ("song titles", &info.song_title()), std::make_pair ("song artists", &info.song_artist()),
                                      std::make_pair ("tags", &info.tag()), std::make_pair ("additional types", &info.additional_type()) })
        if (auto oversized = oversizedList (name, *list))
            return oversized;
    return std::nullopt;
}

/** Refuses a request with a list past the bounds, saying why on the log (a limited number of
    lines, so that a client sending such requests cannot flood it); false when there is none. */
template <typename Response>
bool refusedOversized (const char* method, const std::optional<std::string>& oversized, Response& response)
{
    // Returns before touching the response or the limiter, so a request within the bounds costs
    // nothing here and keeps the result it had.
    if (! oversized)
        return false;
    // Being a local static of a template, the limiter exists once per response type. Refusals of
    // one method therefore do not use up the log lines of another.
    static LogRateLimiter limiter (20, std::chrono::seconds (10));
    // `suppressed` receives the number of lines held back and is printed only when it is not zero.
    // The temporary string behind `c_str()` lives until the end of the whole call expression, so
    // it is still there while `fprintf` reads it.
    if (std::uint64_t suppressed = 0; limiter.admit (LogRateLimiter::Clock::now(), suppressed))
        std::fprintf (stderr, "%s::%s refused: %s%s\n", serviceName, method, oversized->c_str(),
                      suppressed != 0 ? (" (" + std::to_string (suppressed) + " more such lines held back)").c_str() : "");
    // Set whether or not the line was logged: the limiter thins out the log, not the refusals.
    response.set_result (RESULT_WRONG_PARAMETER);
    return true;
}

/** The first of the lists that is past the bounds, or nothing. */
template <typename... Lists>
std::optional<std::string> firstOversized (const Lists&... lists)
{
    // The fold runs from left to right and keeps the first value that is set: with nothing, "tags"
    // and "genres" it returns "tags". The arguments were all computed by the caller beforehand, so
    // this only picks among them.
    std::optional<std::string> found;
    ((found = found ? found : lists), ...);
    return found;
}

/** The columns no edit of many rows may set: each row's key and the type of its stored file. */
bool namesKeyColumn (const std::set<std::int32_t>& columns)
{
    namespace SD = ZubiProtocolMessage::SoundDatabase;
    // An edit of many rows writes one example record's values to them all. Setting the UUID column
    // on three rows that way would leave three rows with one key.
    return columns.count (SD::COLUMN_ID) != 0 || columns.count (SD::COLUMN_UUID) != 0 || columns.count (SD::COLUMN_DATA_TYPE) != 0;
}

/** Reads a client's set; false when it holds more separate runs than `most`. */
template <typename Set, typename Field>
bool readSet (const Field& field, Set& set, std::size_t most)
{
    // The bound is on runs, not on members: the ids 1 to 1000000 are one run, while 1, 3 and 5 are
    // three. The set is filled even when the answer is false, so callers must refuse the request
    // and not use it.
    set.fromRepeatedField (field);
    return set.getNumRanges() <= most;
}

/** The bounds of a remapping request: its sources, one look-up each, as the UUIDs of
    GetRowIdsForUuids, and its list of bank names. */
template <typename Request>
std::optional<std::string> oversizedSources (const Request& request)
{
    // Counts the entries as sent, before `readSources` merges repeated UUIDs. The bank names are
    // tested only when the sources are within their bound.
    if (static_cast<std::size_t> (request.source_uuid_name_size()) > SoundLibraryServiceImpl::maxRunsPerSet)
        return std::to_string (request.source_uuid_name_size()) + " sources, at most " + std::to_string (SoundLibraryServiceImpl::maxRunsPerSet);
    return oversizedList ("bank names", request.target_bank_name());
}

// The names come out sorted and without duplicates, so a bank named twice counts once.
std::set<std::string> bankNamesOf (const google::protobuf::RepeatedPtrField<std::string>& names) { return { names.begin(), names.end() }; }

// Fills two parallel lists: the name and the UUID at the same index belong together, so both must
// be added in the same pass. The UUID goes out as text here, unlike the raw bytes used in the
// answers.
template <typename Notice>
void fillCollections (Notice& notice, const std::map<Uuid, std::string>& collections)
{
    for (const auto& [uuid, name] : collections)
    {
        // A protobuf string has to hold valid UTF-8, and collection names are not taken to be so.
        notice.add_name (makeValidUtf8 (name));
        notice.add_uuid (uuid.toString());
    }
}
} // namespace

// Both registrations come after `server` and `library` are set, because a notice may arrive as
// soon as the first one is made.
SoundLibraryServiceImpl::SoundLibraryServiceImpl (Server& s, SoundLibrary& soundLibrary)
    : server (s),
      library (&soundLibrary)
{
    soundLibrary.addListener (this);
    server.addServerListener (this);
}

SoundLibraryServiceImpl::~SoundLibraryServiceImpl()
{
    // The pointer is null when the library went first and told this object through
    // `soundLibraryDeleted`. There is then no library left to unregister from.
    if (auto* lib = library.load())
        lib->removeListener (this);
    server.removeServerListener (this);
    // Takes the views out of the table under the lock but lets them be destroyed after it is
    // released, when `gone` leaves scope at the end of the destructor.
    std::map<std::int64_t, ViewEntry> gone;
    {
        const std::lock_guard lock (viewTableMutex);
        gone.swap (views);
    }
    // The ids go before the views do. A notice that a view raises in between finds no id in
    // `viewUpdated` and is dropped instead of being published for a view on its way out.
    for (auto& [id, entry] : gone)
        forgetViewId (entry.view.get());
}

//==============================================================================
template <typename Request, typename Response, typename Work>
void SoundLibraryServiceImpl::withView (const char* method, const Request& request, rpcz::reply<Response>& reply, Work&& work)
{
    // Held until the answer is sent, so a view's answers go out in the order of its calls.
    const std::lock_guard lock (viewTableMutex);
    answer (method, reply, [&] (Response& response) {
        // The iterator is handed on to `work`, so that `DeleteView` can erase the entry without a
        // second look-up. It stays valid because the table lock is held throughout.
        const auto found = views.find (request.view_id());
        // Another client's view is not this client's to read, change or delete.
        if (found == views.end() || found->second.owner != server.getCallingClientId())
        {
            // An unknown id and an id owned by another client get the same answer, so a client
            // cannot learn from it which ids are in use.
            response.set_result (RESULT_NO_OBJECT);
            return;
        }
        work (found, response);
    });
}

// Must run before the view is destroyed, since the map is keyed by the view's address and a later
// view may get the same one. It may be called with `viewTableMutex` held, as `DeleteView` does,
// but no code may take that mutex while holding `viewIdMutex`, or two threads could wait for each
// other.
void SoundLibraryServiceImpl::forgetViewId (const SoundDatabaseViewBase* view)
{
    const std::lock_guard lock (viewIdMutex);
    viewIds.erase (view);
}

// Counts the views of all clients together; the limit per client is worked out in `CreateView`
// instead.
std::size_t SoundLibraryServiceImpl::getNumViews()
{
    const std::lock_guard lock (viewTableMutex);
    return views.size();
}

void SoundLibraryServiceImpl::CreateView (const CreateViewRequest& request, rpcz::reply<CreateViewResponse> reply)
{
    answer ("CreateView", reply, [&] (CreateViewResponse& response) {
        // Tested before the library and the table lock are touched, so an oversized request does
        // not wait for other clients' view calls.
        if (refusedOversized ("CreateView", oversizedList ("columns", request.read_column()), response))
            return;
        auto* lib = library.load();
        auto* database = lib != nullptr ? lib->getDatabase() : nullptr;
        // The exception does not reach the caller's thread loop: `answer` logs it and turns it
        // into RESULT_GENERIC_FAILURE.
        if (database == nullptr)
            throw std::runtime_error ("the sound library is not open");

        const auto owner = server.getCallingClientId();
        // Held from the count to the insertion below. Were it released in between, two calls of
        // one client could both see a free place and together pass the limit.
        const std::lock_guard lock (viewTableMutex);
        std::size_t held = 0;
        for (const auto& [id, entry] : views)
            held += entry.owner == owner ? 1 : 0;
        // `held` does not include the view being asked for, hence `>=`: with a limit of 8 and 8
        // views held, the ninth is refused, and with 7 held the eighth is still made.
        if (held >= maxViewsPerClient)
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }

        // Declared outside the block so that the view outlives the lock on the object map, which
        // is needed only while the list is looked up and the view attaches to it.
        std::unique_ptr<SoundDatabaseView> view;
        {
            // The object stays alive while the map is locked; the view listens to it from then on.
            auto* objects = CurrentObjectMap::getInstance();
            const CurrentObjectMap::ScopedLock objectLock (*objects);
            // An id of 0 means that no list was named and skips the look-up. An id that is not
            // found also gives null, and with it the whole-table view.
            Object* soundList = request.sound_list_object_id() != 0 ? objects->find (request.sound_list_object_id()) : nullptr;
            // Any other object gives the whole-table view.
            if (dynamic_cast<SoundListBase*> (soundList) == nullptr)
                soundList = nullptr;
            view = std::make_unique<SoundDatabaseView> (*database, *lib, soundList, columnsOf (request.read_column()),
                                                        request.sort_condition(), request.search_condition());
        }

        // Counted up under the table lock and not handed out again, so a client that still uses
        // the id of a deleted view gets RESULT_NO_OBJECT and not somebody's newer view.
        const auto id = nextViewId++;
        {
            const std::lock_guard idLock (viewIdMutex);
            // Entered before the service starts to listen to the view. The other way round, an
            // early update would find no id in `viewUpdated` and be lost.
            viewIds[view.get()] = id;
        }
        view->addListener (this);
        // The last use of `view`: it is moved from here on, so the address for `viewIds` and the
        // listener call have to come first.
        views[id] = ViewEntry { owner, std::move (view) };
        response.set_view_id (id);
    });
}

void SoundLibraryServiceImpl::DeleteView (const DeleteViewRequest& request, rpcz::reply<DeleteViewResponse> reply)
{
    withView ("DeleteView", request, reply, [&] (auto found, DeleteViewResponse&) {
        // `erase` destroys the view, so its address must leave `viewIds` beforehand.
        forgetViewId (found->second.view.get());
        views.erase (found);
    });
}

void SoundLibraryServiceImpl::SetReadColumns (const SetReadColumnsRequest& request, rpcz::reply<SetReadColumnsResponse> reply)
{
    withView ("SetReadColumns", request, reply, [&] (auto found, SetReadColumnsResponse& response) {
        // Ownership has been checked by `withView` already, so another client's id answers
        // RESULT_NO_OBJECT whatever the size of the list. A refused list leaves the view's columns
        // as they were.
        if (! refusedOversized ("SetReadColumns", oversizedList ("columns", request.read_column()), response))
            found->second.view->setReadColumns (columnsOf (request.read_column()));
    });
}

void SoundLibraryServiceImpl::SetSortCondition (const SetSortConditionRequest& request, rpcz::reply<SetSortConditionResponse> reply)
{
    withView ("SetSortCondition", request, reply,
              [&] (auto found, SetSortConditionResponse&) { found->second.view->setSortCondition (request.sort_condition()); });
}

void SoundLibraryServiceImpl::SetSearchCondition (const SetSearchConditionRequest& request, rpcz::reply<SetSearchConditionResponse> reply)
{
    withView ("SetSearchCondition", request, reply,
              [&] (auto found, SetSearchConditionResponse&) { found->second.view->setSearchCondition (request.search_condition()); });
}

void SoundLibraryServiceImpl::CountResults (const CountResultsRequest& request, rpcz::reply<CountResultsResponse> reply)
{
    withView ("CountResults", request, reply,
              [&] (auto found, CountResultsResponse& response) { response.set_count (found->second.view->countResults()); });
}

void SoundLibraryServiceImpl::ReadRecords (const ReadRecordsRequest& request, rpcz::reply<ReadRecordsResponse> reply)
{
    withView ("ReadRecords", request, reply, [&] (auto found, ReadRecordsResponse& response) {
        // Decided in 64 bits: no view holds 2^31 rows, so a window that starts past that holds none.
        constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
        // Both values are compared as 64-bit numbers before any cast. Casting first could turn a
        // huge offset into a small one and return the wrong rows.
        const auto offset = request.offset(), limit = request.limit();
        // A window that cannot hold rows is no error: the answer is RESULT_OK with no records. A
        // negative offset and a limit of zero or less end here too.
        if (offset < 0 || offset >= largest || limit <= 0)
            return;
        // The limit is cut down to what 32 bits can hold: 5000000000 becomes 2147483647, and 50
        // stays 50. The offset needs no such cut, having been tested above.
        found->second.view->readRecords (*response.mutable_record(), static_cast<std::int32_t> (std::min (limit, largest)),
                                         static_cast<std::int32_t> (offset));
    });
}

// Both sides are sets, so the answer says which indices the rows have as a whole, not which row
// has which index. To learn the place of one row, a client has to ask for that row alone.
void SoundLibraryServiceImpl::GetIndexOfRowID (const GetIndexOfRowIDRequest& request, rpcz::reply<GetIndexOfRowIDResponse> reply)
{
    withView ("GetIndexOfRowID", request, reply, [&] (auto found, GetIndexOfRowIDResponse& response) {
        SoundDatabaseViewBase::RowIdSet rowIds;
        if (! readSet (request.row_id(), rowIds, maxRunsPerSet))
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        SoundDatabaseViewBase::IndexSet indices;
        found->second.view->getIndicesOfRowIds (rowIds, indices);
        indices.toRepeatedField (response.mutable_index());
    });
}

void SoundLibraryServiceImpl::GetRowIDOfIndex (const GetRowIDOfIndexRequest& request, rpcz::reply<GetRowIDOfIndexResponse> reply)
{
    withView ("GetRowIDOfIndex", request, reply, [&] (auto found, GetRowIDOfIndexResponse& response) {
        SoundDatabaseViewBase::IndexSet indices;
        if (! readSet (request.index(), indices, maxRunsPerSet))
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        SoundDatabaseViewBase::RowIdSet rowIds;
        found->second.view->getRowIdsOfIndices (indices, rowIds);
        rowIds.toRepeatedField (response.mutable_row_id());
    });
}

void SoundLibraryServiceImpl::GetRowIDVectorOfIndex (const GetRowIDVectorOfIndexRequest& request,
                                                     rpcz::reply<GetRowIDVectorOfIndexResponse> reply)
{
    withView ("GetRowIDVectorOfIndex", request, reply, [&] (auto found, GetRowIDVectorOfIndexResponse& response) {
        SoundDatabaseViewBase::IndexSet indices;
        if (! readSet (request.index(), indices, maxRunsPerSet))
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        // A vector rather than a set, so the row ids go out one by one in the order in which the
        // view delivered them. `GetRowIDOfIndex` packs them into a set and loses that order.
        std::vector<std::int64_t> rowIds;
        found->second.view->getRowIdVectorOfIndices (indices, rowIds);
        response.mutable_row_id()->Add (rowIds.begin(), rowIds.end());
    });
}

void SoundLibraryServiceImpl::ReadRecord (const ReadRecordRequest& request, rpcz::reply<ReadRecordResponse> reply)
{
    answer ("ReadRecord", reply, [&] (ReadRecordResponse& response) {
        // Tests only that the library exists, not that its database is open as `requireLibrary`
        // does.
        auto* lib = library.load();
        if (lib == nullptr)
            throw std::runtime_error ("the sound library is gone");
        auto& record = *response.mutable_record();
        // The id is a choice between a row id and a UUID. Well-formed ids that match no record
        // answer RESULT_NO_OBJECT.
        switch (request.id_type_case())
        {
            case ReadRecordRequest::kRowId:
                if (! lib->readRecord (request.row_id(), record))
                    response.set_result (RESULT_NO_OBJECT);
                break;
            case ReadRecordRequest::kUuid:
            {
                Uuid uuid;
                // Bytes that form no UUID are the client's mistake and get their own result. The
                // `else` keeps the look-up from running with an unfilled `uuid`.
                if (! uuidFromBinaryString (request.uuid(), uuid))
                    response.set_result (RESULT_WRONG_PARAMETER);
                else if (! lib->readRecord (uuid, record))
                    response.set_result (RESULT_NO_OBJECT);
                break;
            }
            // Reached when the request carries neither kind of id.
            default:
                response.set_result (RESULT_NOT_IMPLEMENTED);
                break;
        }
    });
}

// Throws instead of returning null, so it belongs inside the work given to `answer`, where the
// exception becomes RESULT_GENERIC_FAILURE. The pointer is loaded once into a local, so that the
// tests and the returned reference concern the same object even if `library` is cleared meanwhile.
SoundLibrary& SoundLibraryServiceImpl::requireLibrary() const
{
    auto* lib = library.load();
    if (lib == nullptr || lib->getDatabase() == nullptr)
        throw std::runtime_error ("the sound library is not open");
    return *lib;
}

void SoundLibraryServiceImpl::ReadMultipleRecords (const ReadMultipleRecordsRequest& request, rpcz::reply<ReadMultipleRecordsResponse> reply)
{
    answer ("ReadMultipleRecords", reply, [&] (ReadMultipleRecordsResponse& response) {
        RowIdSet rowIds;
        if (! readSet (request.row_id(), rowIds, maxRunsPerSet))
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        requireLibrary().readMultipleRecords (rowIds, *response.mutable_record());
    });
}

void SoundLibraryServiceImpl::GetExampleRecord (const GetExampleRecordRequest& request, rpcz::reply<GetExampleRecordResponse> reply)
{
    answer ("GetExampleRecord", reply, [&] (GetExampleRecordResponse& response) {
        RowIdSet rowIds;
        if (refusedOversized ("GetExampleRecord", oversizedList ("columns", request.column()), response))
            return;
        if (! readSet (request.id_range(), rowIds, maxRunsPerSet))
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        // A request for the columns 7, 3 and 7 goes in as 3 and 7. The set is not const: whatever
        // `getExampleRecord` leaves in it is what the loop below reports to the client.
        std::set<std::int32_t> columns (request.column().begin(), request.column().end());
        requireLibrary().getExampleRecord (rowIds, columns, *response.mutable_record());
        for (const auto column : columns)
            response.add_column (static_cast<ZubiProtocolMessage::SoundDatabase::Column> (column));
    });
}

void SoundLibraryServiceImpl::GetStorageSize (const GetStorageSizeRequest& request, rpcz::reply<GetStorageSizeResponse> reply)
{
    answer ("GetStorageSize", reply, [&] (GetStorageSizeResponse& response) {
        RowIdSet rowIds;
        if (! readSet (request.row_id(), rowIds, maxRunsPerSet))
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        auto& lib = requireLibrary();
        std::uint64_t total = 0;
        // `total` and `found` live outside the block so that the object-tree lock is released
        // before the answer is filled in.
        bool found = false;
        {
            const RecursiveSharedMutex::ScopedReadLock treeLock (server.getObjectTreeLock());
            found = lib.getStorageSize (rowIds, total);
        }
        // The total is sent only on success; after a failure it may be a partial sum.
        if (found)
            response.set_total_size_bytes (total);
        else
            response.set_result (RESULT_FILE_IO_ERROR);
    });
}

void SoundLibraryServiceImpl::GetRowIdsForUuids (const GetRowIdsForUuidsRequest& request, rpcz::reply<GetRowIdsForUuidsResponse> reply)
{
    answer ("GetRowIdsForUuids", reply, [&] (GetRowIdsForUuidsResponse& response) {
        // One look-up each.
        if (static_cast<std::size_t> (request.uuid_size()) > maxRunsPerSet)
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        // Entries that are not 16 bytes name no UUID: they answer 0 without a look-up.
        std::vector<Uuid> uuids;
        // Collects the well-formed UUIDs only, so `uuids` can be shorter than the request. The
        // loop at the end puts the results back in their places.
        for (const auto& bytes : request.uuid())
        {
            Uuid uuid;
            if (uuidFromBinaryString (bytes, uuid))
                uuids.push_back (uuid);
        }
        std::vector<std::int64_t> found;
        requireLibrary().getRowIdsForUuids (uuids, found);
        // Walks the look-up results beside the request. For the entries A, a 3-byte string and B
        // with the results 5 and 9, the answer is 5, 0, 9. `next` moves only on entries of UUID
        // size, so this test must accept just what `uuidFromBinaryString` accepted above, or the
        // later ids would shift. The second condition keeps it within `found`.
        std::size_t next = 0;
        for (const auto& bytes : request.uuid())
            response.add_row_id (bytes.size() == Uuid::size && next < found.size() ? found[next++] : 0);
    });
}

void SoundLibraryServiceImpl::GetIdsMatchingDataTypes (const GetIdsMatchingDataTypesRequest& request,
                                                       rpcz::reply<GetIdsMatchingDataTypesResponse> reply)
{
    answer ("GetIdsMatchingDataTypes", reply, [&] (GetIdsMatchingDataTypesResponse& response) {
        if (refusedOversized ("GetIdsMatchingDataTypes", oversizedList ("data types", request.data_type()), response))
            return;
        RowIdSet rowIds;
        requireLibrary().getIdsMatchingDataTypes (columnsOf (request.data_type()), rowIds);
        rowIds.toRepeatedField (response.mutable_row_id_sparse_set());
    });
}

void SoundLibraryServiceImpl::GetUniqueStringValues (const GetUniqueStringValuesRequest& request,
                                                     rpcz::reply<GetUniqueStringValuesResponse> reply)
{
    answer ("GetUniqueStringValues", reply, [&] (GetUniqueStringValuesResponse& response) {
        // The set makes the values distinct and sorted by their bytes.
        std::set<std::string> values;
        requireLibrary().getUniqueStringValues (request.column(), values, request.data_type());
        for (const auto& value : values)
            response.add_value (value);
    });
}

void SoundLibraryServiceImpl::GetCollectionNames (const GetCollectionNamesRequest& request, rpcz::reply<GetCollectionNamesResponse> reply)
{
    answer ("GetCollectionNames", reply, [&] (GetCollectionNamesResponse& response) {
        if (refusedOversized ("GetCollectionNames", oversizedList ("data types", request.data_type()), response))
            return;
        std::vector<std::string> names;
        requireLibrary().getCollectionNames (columnsOf (request.data_type()), names);
        for (auto& name : names)
            response.add_collection_name (std::move (name));
    });
}

void SoundLibraryServiceImpl::GetInstruments (const GetInstrumentsRequest& request, rpcz::reply<GetInstrumentsResponse> reply)
{
    answer ("GetInstruments", reply, [&] (GetInstrumentsResponse& response) {
        std::vector<Corvane::SoundDatabase::InstrumentPair> instruments;
        int presetCount = 0;
        requireLibrary().getDatabase()->getInstruments (request.data_type(), instruments, presetCount);
        // The main and the sub category at the same index form one pair, so both lists must grow
        // together, also where one main category repeats.
        for (const auto& [main, sub] : instruments)
        {
            response.add_main_category (main);
            response.add_sub_category (sub);
        }
        response.set_num_presets (presetCount);
    });
}

//==============================================================================
std::optional<std::string> SoundLibraryServiceImpl::resolveClientPath (const std::string& path) const
{
    // Fetched first, so a closed library throws even for an empty path. Without a value the result
    // means that the client may not use the path; callers answer that with RESULT_FILE_IO_ERROR.
    const auto& lib = requireLibrary();
    if (path.empty())
        return std::nullopt;
    auto absolute = std::filesystem::path (path);
    // A relative path counts from the library's root and not from the process's working folder:
    // with the root "/data", "Banks/a" becomes "/data/Banks/a".
    if (absolute.is_relative())
        absolute = std::filesystem::path (lib.getRootFolder()) / absolute;
    if (! lib.isClientPath (absolute.string()))
        return std::nullopt;
    std::error_code error;
    // Resolves the links in the part of the path that exists and keeps the rest, so it also works
    // for an export folder that is yet to be made. If it fails, the path is only tidied as text.
    // Imports compare the outcome with the root once more in `holdClientFolder`.
    const auto resolved = std::filesystem::weakly_canonical (absolute, error);
    return error ? absolute.lexically_normal().string() : resolved.string();
}

// Opens the folder from the library's root downwards and returns it held open, or null when it
// lies outside the root or cannot be opened. The caller owns the result and must keep it for as
// long as the import reads through it.
std::unique_ptr<HeldFolders> SoundLibraryServiceImpl::holdClientFolder (const std::string& resolvedPath) const
{
    std::error_code error;
    // The root is resolved in the same way as the path. If only one of them had its links
    // resolved, the comparison of the two as text would fail for a root that is reached through a
    // link.
    const auto root = std::filesystem::weakly_canonical (requireLibrary().getRootFolder(), error);
    const auto relative = std::filesystem::path (resolvedPath).lexically_relative (root);
    // With the root "/data", "/data/Banks" gives "Banks" and passes, "/data" gives "." and passes,
    // and "/other" gives "../other" and is refused. The test for an empty path has to come before
    // `begin()` is dereferenced.
    if (error || relative.empty() || relative.is_absolute() || *relative.begin() == "..")
        return nullptr;
    // The root itself is expressed as an empty path inside the root, which the test near the end
    // relies on to recognise it.
    const auto inside = relative == "." ? std::string() : relative.generic_string();
    auto folder = FolderDescriptor::open (root.string()).openFolder (inside);
    if (! folder.isOpen())
        return nullptr;
    auto held = std::make_unique<HeldFolders> (std::move (folder), resolvedPath);
    // The library's own folder is no client's, also when the client names the data folder.
    if (inside.empty())
        held->leaveOut ("Internal");
    return held;
}

// Reads the three switches that the import requests share. The context is borrowed from the
// server; the path, the held folders and the list name are left for the caller to fill in where
// the call has them.
template <typename Request>
SoundLibraryBase::ImportOptions SoundLibraryServiceImpl::importOptionsOf (const Request& request)
{
    SoundLibraryBase::ImportOptions options;
    options.systemRoot = &server.getContext();
    options.makeUnique = request.make_unique();
    options.ignoreRating = request.ignore_rating();
    options.dryRun = request.dry_run();
    return options;
}

// Common frame of the edits: it checks the number of rows, runs `edit` and turns its false into
// RESULT_FILE_IO_ERROR. A null `rowIds` means that the edit is not chosen by rows and has no row
// limit. The work runs before this returns, so lambdas may capture the caller's locals by
// reference.
template <typename Response, typename Edit>
void SoundLibraryServiceImpl::editLibrary (const char* method, rpcz::reply<Response>& reply, const RowIdSet* rowIds, Edit&& edit)
{
    // Not under the object-tree lock: the library keeps its writers apart itself, and those of its
    // listeners that change the tree lock it for that moment, so that an edit of many rows does
    // not hold up every other client.
    answer (method, reply, [&] (Response& response) {
        auto& lib = requireLibrary();
        // The number of runs is tested first because it needs no database, and it also bounds the
        // set that `countRows` has to handle. One long run passes this test, and the count of its
        // rows then decides.
        if (rowIds != nullptr && (rowIds->getNumRanges() > static_cast<std::size_t> (maxRowsPerRequest) || lib.countRows (*rowIds) > maxRowsPerRequest))
            response.set_result (RESULT_WRONG_PARAMETER);
        else if (! edit (lib))
            response.set_result (RESULT_FILE_IO_ERROR);
    });
}

void SoundLibraryServiceImpl::ImportFile (const ImportFileRequest& request, rpcz::reply<ImportFileResponse> reply)
{
    answer ("ImportFile", reply, [&] (ImportFileResponse& response) {
        auto& lib = requireLibrary();
        // May hold no value; the lines below then yield an empty name and no folder, which ends in
        // the common refusal.
        const auto path = resolveClientPath (request.path());
        auto options = importOptionsOf (request);
        options.soundListNameToCreate = request.sound_list_name_to_create();
        SoundLibraryBase::ImportResult result;
        // The file is read in its folder as held now: a folder on the way that is swapped for a
        // link later leads nowhere else.
        const auto name = path ? std::filesystem::path (*path).filename().string() : std::string();
        // Splits the path so that the folder is held and the file is named within it:
        // "/data/Banks/a.bin" holds "/data/Banks" and leaves "a.bin". The local `folder` owns what
        // `options.heldFolders` merely points to, so it must outlive the import.
        const auto folder = path ? holdClientFolder (std::filesystem::path (*path).parent_path().string()) : nullptr;
        const auto held = folder != nullptr ? folder->getTopPath() + "/" + name : std::string();
        options.heldFolders = folder.get();
        // The conditions run from left to right, and each relies on those before it. The comma
        // sets the path only once the file has been found to be a plain one in the held folder,
        // and then imports. A path outside the root, a missing file and a failed import all give
        // the client the same result.
        if (folder == nullptr || name.empty() || ! folder->isPlainFile (held) || ! (options.path = Poco::Path (held), lib.importFile (options, result)))
        {
            response.set_result (RESULT_FILE_IO_ERROR);
            return;
        }
        response.set_num_records_imported (result.numRecordsImported);
        response.set_num_records_updated (result.numRecordsUpdated);
        response.set_num_object_infos_updated (result.numObjectInfosUpdated);
        response.set_num_pcm_bank_files_imported (result.numPcmBankFilesImported);
        fillImportedRecords (result, *response.mutable_imported_record());
    });
}

void SoundLibraryServiceImpl::ImportFolder (const ImportFolderRequest& request, rpcz::reply<ImportFolderResponse> reply)
{
    answer ("ImportFolder", reply, [&] (ImportFolderResponse& response) {
        auto& lib = requireLibrary();
        const auto path = resolveClientPath (request.path());
        auto options = importOptionsOf (request);
        options.soundListNameToCreate = request.sound_list_name_to_create();
        SoundLibraryBase::ImportResult result;
        // Walked through folders held open from the data folder down: none swapped for a link
        // after it was named is entered.
        const auto folder = path ? holdClientFolder (*path) : nullptr;
        // A borrowed pointer: `folder` stays alive until the end of the call, after the import has
        // finished with it.
        options.heldFolders = folder.get();
        // The import starts only when the folder is held. The path given to it is the held
        // folder's own top path and not the client's text.
        if (folder == nullptr || ! (options.path = Poco::Path (folder->getTopPath()), lib.importFolder (options, result)))
        {
            response.set_result (RESULT_FILE_IO_ERROR);
            return;
        }
        response.set_num_files_imported (result.numFilesImported);
        response.set_num_records_imported (result.numRecordsImported);
        response.set_num_records_updated (result.numRecordsUpdated);
        response.set_num_object_infos_updated (result.numObjectInfosUpdated);
        response.set_num_pcm_bank_files_imported (result.numPcmBankFilesImported);
        // Files passed over do not make the import fail; they are listed in a successful answer,
        // so a client must look here to learn of them.
        for (const auto& skipped : result.skippedFiles)
            response.add_skipped_file (skipped);
        fillImportedRecords (result, *response.mutable_imported_record());
    });
}

void SoundLibraryServiceImpl::ImportFromBuffer (const ImportFromBufferRequest& request, rpcz::reply<ImportFromBufferResponse> reply)
{
    answer ("ImportFromBuffer", reply, [&] (ImportFromBufferResponse& response) {
        auto& lib = requireLibrary();
        const auto options = importOptionsOf (request);
        SoundLibraryBase::ImportResult result;
        // Once its rows' turn is taken, the client's next import writes its files meanwhile.
        const WriteOrderHook turnTaken ([] { rpcz::let_next_request_start(); });
        // `turnTaken` must be alive during this call, so it is a named local: an unnamed temporary
        // would be gone before the import began. The buffers are copied out of the request into a
        // vector.
        if (! lib.importFromBuffer (std::vector<std::string> (request.buffer().begin(), request.buffer().end()), options, result))
        {
            response.set_result (RESULT_FILE_IO_ERROR);
            return;
        }
        response.set_num_records_imported (result.numRecordsImported);
        response.set_num_records_updated (result.numRecordsUpdated);
        fillImportedRecords (result, *response.mutable_imported_record());
    });
}

void SoundLibraryServiceImpl::RebuildDatabase (const RebuildDatabaseRequest&, rpcz::reply<RebuildDatabaseResponse> reply)
{
    answer ("RebuildDatabase", reply, [&] (RebuildDatabaseResponse& response) {
        auto& lib = requireLibrary();
        SoundLibraryBase::ImportOptions options;
        options.systemRoot = &server.getContext();
        SoundLibraryBase::ImportResult result;
        if (! lib.rebuildDatabase (options, result))
            response.set_result (RESULT_FILE_IO_ERROR);
        // The counts go out after a failure too, beside the error result.
        response.set_num_files_imported (result.numFilesImported);
        response.set_num_records_imported (result.numRecordsImported);
    });
}

void SoundLibraryServiceImpl::UpdateObjectInfo (const UpdateObjectInfoRequest& request, rpcz::reply<UpdateObjectInfoResponse> reply)
{
    answer ("UpdateObjectInfo", reply, [&] (UpdateObjectInfoResponse& response) {
        // All entries are checked before the first write, so one list out of bounds refuses the
        // request as a whole and leaves the library untouched.
        for (const auto& info : request.object_info())
            if (refusedOversized ("UpdateObjectInfo", oversizedListIn (info), response))
                return;
        // One item with a ";" refuses the whole request, so the client does not have to work out
        // which entries were taken.
        if (std::any_of (request.object_info().begin(), request.object_info().end(), holdsListSeparator))
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        auto& lib = requireLibrary();
        // Counts entries, so two entries for the same object count twice.
        if (request.object_info_size() > maxRowsPerRequest)
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        // Not under the object tree: the write waits for its turn and its syncs, and the listeners
        // that change loaded objects take the tree for that moment once it is over.
        RowIdSet updated;
        const bool done
            = lib.updateObjectInfo (std::vector<SoundLibraryBase::ObjectInfo> (request.object_info().begin(), request.object_info().end()), updated);
        if (! done)
        {
            response.set_result (RESULT_FILE_IO_ERROR);
            return;
        }
        // The rows reported are those the library put into `updated`, not simply those the request
        // named.
        updated.toRepeatedField (response.mutable_updated_row_id_sparse_set());
    });
}

// Serves both export calls. `all` tells them apart at run time for the path rule, and the request
// type does so at compile time for the fields that only one of them has.
template <typename Response, typename Request>
void SoundLibraryServiceImpl::exportToFolder (const char* method, const Request& request, rpcz::reply<Response>& reply, bool all)
{
    answer (method, reply, [&] (Response& response) {
        auto& lib = requireLibrary();
        SoundLibrary::ExportOptions options;
        options.systemRoot = &server.getContext();
        // A path without a folder before its name gives the library's dated export folder; any
        // other must lie in the data folder. ExportAll adds "Library" to a bare name, which makes
        // it such a path ("/" stays one without).
        options.folderPath = withoutTrailingWhiteSpace (request.folder_path());
        // `target` only decides whether a folder was named; the path handed on is `folderPath`
        // without "Library". For ExportAll, "Backup" gives "Backup/Library" and is looked up in
        // the data folder, while an empty path gives the bare "Library" and leads to the dated
        // folder. For ExportLibrary, "Backup" stays bare.
        const auto target = all ? (std::filesystem::path (options.folderPath) / "Library").string() : options.folderPath;
        if (SoundExporter::hasFolderBeforeLastName (target))
        {
            const auto folder = resolveClientPath (options.folderPath);
            if (! folder)
            {
                response.set_result (RESULT_FILE_IO_ERROR);
                return;
            }
            // From here on the library sees the resolved absolute path and no longer the client's
            // text.
            options.folderPath = *folder;
        }

        std::int32_t count = 0;
        bool exported = false;
        // Has to be `if constexpr`: the request of ExportAll has no set of rows, so this branch
        // would not compile for it.
        if constexpr (std::is_same_v<Request, ExportLibraryRequest>)
        {
            RowIdSet rowIds;
            // The set is read first, and its rows are counted only when the number of runs is
            // within the bound, because `||` stops at the first condition that holds.
            if (! readSet (request.row_id_sparse_set(), rowIds, static_cast<std::size_t> (maxRowsPerRequest)) || lib.countRows (rowIds) > maxRowsPerRequest)
            {
                response.set_result (RESULT_WRONG_PARAMETER);
                return;
            }
            options.objectInfoOnly = request.write_object_info_only();
            exported = lib.exportLibrary (rowIds, options, count, true);
        }
        else
            exported = all && lib.exportAll (options, count);

        if (! exported)
            response.set_result (RESULT_FILE_IO_ERROR);
        else
            response.set_num_files_exported (count);
    });
}

void SoundLibraryServiceImpl::ExportAll (const ExportAllRequest& request, rpcz::reply<ExportAllResponse> reply)
{
    exportToFolder ("ExportAll", request, reply, true);
}

void SoundLibraryServiceImpl::ExportLibrary (const ExportLibraryRequest& request, rpcz::reply<ExportLibraryResponse> reply)
{
    exportToFolder ("ExportLibrary", request, reply, false);
}

void SoundLibraryServiceImpl::ExportToBuffer (const ExportToBufferRequest& request, rpcz::reply<ExportToBufferResponse> reply)
{
    answer ("ExportToBuffer", reply, [&] (ExportToBufferResponse& response) {
        auto& lib = requireLibrary();
        // Counts entries and not distinct rows, as a row named twice is exported twice.
        if (request.row_id_size() > maxRowsPerRequest)
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        for (const auto rowId : request.row_id())
        {
            // The buffer is added before the export, so the buffer at an index belongs to the row
            // id at the same index. On a failure the answer keeps the buffers so far, the last one
            // being that of the failed row, and the rows after it are not tried.
            if (! lib.exportToBuffer (rowId, *response.add_buffer(), request.exclude_rating()))
            {
                response.set_result (RESULT_FILE_IO_ERROR);
                return;
            }
        }
    });
}

void SoundLibraryServiceImpl::UpdateMetadata (const UpdateMetadataRequest& request, rpcz::reply<UpdateMetadataResponse> reply)
{
    RowIdSet rowIds;
    // Read without a bound here; `editLibrary` tests the runs and the rows of this set before the
    // edit starts.
    rowIds.fromRepeatedField (request.id_range());
    const std::set<std::int32_t> columns (request.column_to_update().begin(), request.column_to_update().end());
    // The bounds are tested outside `answer`, since `editLibrary` makes an `answer` of its own.
    // Each refusal therefore needs its own `answer` followed by a return, or the reply would be
    // sent twice.
    if (const auto oversized = firstOversized (oversizedList ("columns", request.column_to_update()), oversizedListIn (request.example_record().info())))
    {
        // Called for its log line and for the result it sets. Its return value is of no interest,
        // as `oversized` is known to hold a text.
        answer ("UpdateMetadata", reply, [&] (UpdateMetadataResponse& response) { refusedOversized ("UpdateMetadata", oversized, response); });
        return;
    }
    if (namesKeyColumn (columns) || holdsListSeparator (request.example_record().info()))
    {
        answer ("UpdateMetadata", reply, [] (UpdateMetadataResponse& response) { response.set_result (RESULT_WRONG_PARAMETER); });
        return;
    }
    editLibrary ("UpdateMetadata", reply, &rowIds, [&] (SoundLibrary& lib) { return lib.updateMetadata (rowIds, columns, request.example_record()); });
}

void SoundLibraryServiceImpl::AddTag (const AddTagRequest& request, rpcz::reply<AddTagResponse> reply)
{
    if (const auto oversized = oversizedList ("tags", request.tag()))
    {
        answer ("AddTag", reply, [&] (AddTagResponse& response) { refusedOversized ("AddTag", oversized, response); });
        return;
    }
    RowIdSet rowIds;
    rowIds.fromRepeatedField (request.id_range());
    const std::vector<std::string> tags (request.tag().begin(), request.tag().end());
    // One tag with a ";" refuses the request before any row is changed: "Warm;Pad" would come back
    // from the library as two tags.
    if (std::any_of (tags.begin(), tags.end(), [] (const std::string& tag) { return tag.find (';') != std::string::npos; }))
    {
        answer ("AddTag", reply, [] (AddTagResponse& response) { response.set_result (RESULT_WRONG_PARAMETER); });
        return;
    }
    editLibrary ("AddTag", reply, &rowIds, [&] (SoundLibrary& lib) { return lib.addTag (rowIds, tags); });
}

void SoundLibraryServiceImpl::RemoveTag (const RemoveTagRequest& request, rpcz::reply<RemoveTagResponse> reply)
{
    if (const auto oversized = oversizedList ("tags", request.tag()))
    {
        answer ("RemoveTag", reply, [&] (RemoveTagResponse& response) { refusedOversized ("RemoveTag", oversized, response); });
        return;
    }
    RowIdSet rowIds;
    rowIds.fromRepeatedField (request.id_range());
    // Tags are passed on as they are, without the test for ";" that `AddTag` makes.
    const std::vector<std::string> tags (request.tag().begin(), request.tag().end());
    editLibrary ("RemoveTag", reply, &rowIds, [&] (SoundLibrary& lib) { return lib.removeTag (rowIds, tags); });
}

void SoundLibraryServiceImpl::DeleteSound (const DeleteSoundRequest& request, rpcz::reply<DeleteSoundResponse> reply)
{
    RowIdSet rowIds;
    rowIds.fromRepeatedField (request.id_range());
    // The row limit of `editLibrary` applies to deleting as well, so a client that wants to clear
    // more rows has to split them over several calls.
    editLibrary ("DeleteSound", reply, &rowIds, [&] (SoundLibrary& lib) { return lib.deleteSound (rowIds); });
}

void SoundLibraryServiceImpl::DeleteAllSoundsForType (const DeleteAllSoundsForTypeRequest& request,
                                                      rpcz::reply<DeleteAllSoundsForTypeResponse> reply)
{
    if (const auto oversized = oversizedList ("data types", request.data_type()))
    {
        answer ("DeleteAllSoundsForType", reply,
                [&] (DeleteAllSoundsForTypeResponse& response) { refusedOversized ("DeleteAllSoundsForType", oversized, response); });
        return;
    }
    const std::vector<std::int32_t> dataTypes (request.data_type().begin(), request.data_type().end());
    // The null set switches off the row limit: the rows are chosen by type, and there may be any
    // number of them.
    editLibrary ("DeleteAllSoundsForType", reply, nullptr, [&] (SoundLibrary& lib) { return lib.deleteAllSoundsForType (dataTypes); });
}

void SoundLibraryServiceImpl::DuplicateSound (const DuplicateSoundRequest& request, rpcz::reply<DuplicateSoundResponse> reply)
{
    answer ("DuplicateSound", reply, [&] (DuplicateSoundResponse& response) {
        auto& lib = requireLibrary();
        // Entries, not distinct rows: each one makes a copy.
        if (request.source_id_size() > maxRowsPerRequest)
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        SoundLibraryBase::DuplicateOptions options;
        options.systemRoot = &server.getContext();
        options.rename = request.should_rename();
        options.clearWriteProtect = request.should_clear_write_protect();
        SoundLibraryBase::DuplicateResult result;
        // A failure does not end the work here. The ids of the copies made and of the sources that
        // failed are still filled in below, so a client can tell from the answer what was done.
        if (! lib.duplicateSound (std::vector<std::int64_t> (request.source_id().begin(), request.source_id().end()), options, result))
            response.set_result (RESULT_FILE_IO_ERROR);
        response.mutable_result_id()->Add (result.resultIds.begin(), result.resultIds.end());
        response.mutable_failed_id()->Add (result.failedIds.begin(), result.failedIds.end());
        for (const auto& uuid : result.resultUuids)
            response.add_result_uuid (uuidToBinaryString (uuid));
    });
}

//==============================================================================
void SoundLibraryServiceImpl::GetCollectionMultiSampleList (const GetCollectionMultiSampleListRequest& request,
                                                            rpcz::reply<GetCollectionMultiSampleListResponse> reply)
{
    answer ("GetCollectionMultiSampleList", reply, [&] (GetCollectionMultiSampleListResponse& response) {
        if (refusedOversized ("GetCollectionMultiSampleList", oversizedList ("bank names", request.from_bank_name()), response))
            return;
        std::vector<std::pair<Uuid, std::string>> multiSamples;
        requireLibrary().getCollectionMultiSampleList (multiSamples, bankNamesOf (request.from_bank_name()));
        for (const auto& [uuid, name] : multiSamples)
        {
            auto& entry = *response.add_uuid_name();
            entry.set_uuid (uuidToBinaryString (uuid));
            entry.set_name (name);
        }
    });
}

// Takes the same sources and bank names as `RemapMultiSampleReferences` and checks them in the
// same way, but answers with the table of UUIDs and the log. The bounds are tested before the
// UUIDs are parsed.
void SoundLibraryServiceImpl::GetMultiSampleRemapTable (const GetMultiSampleRemapTableRequest& request,
                                                        rpcz::reply<GetMultiSampleRemapTableResponse> reply)
{
    constexpr const char* method = "GetMultiSampleRemapTable";
    answer (method, reply, [&] (GetMultiSampleRemapTableResponse& response) {
        if (refusedOversized (method, oversizedSources (request), response))
            return;
        std::map<Uuid, std::string> sources;
        if (! readSources (request.source_uuid_name(), sources))
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        std::map<Uuid, Uuid> table;
        std::string log;
        requireLibrary().getMultiSampleRemapTable (sources, bankNamesOf (request.target_bank_name()), table, log);
        // The map gives one target for each source UUID, in the order of the source UUIDs and not
        // in that of the request.
        for (const auto& [from, to] : table)
        {
            auto& entry = *response.add_remap_uuid();
            entry.set_from_uuid (uuidToBinaryString (from));
            entry.set_to_uuid (uuidToBinaryString (to));
        }
        response.set_result_log (log);
    });
}

void SoundLibraryServiceImpl::RemapMultiSampleReferences (const RemapMultiSampleReferencesRequest& request,
                                                          rpcz::reply<RemapMultiSampleReferencesResponse> reply)
{
    constexpr const char* method = "RemapMultiSampleReferences";
    answer (method, reply, [&] (RemapMultiSampleReferencesResponse& response) {
        if (refusedOversized (method, oversizedSources (request), response))
            return;
        std::map<Uuid, std::string> sources;
        if (! readSources (request.source_uuid_name(), sources))
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        auto& lib = requireLibrary();
        std::string log;
        // Starts as true and is passed by reference; the library reports a failed write through
        // it, because the return value is taken up by the count.
        bool rewritten = true;
        // Stored files only, rewritten in the library's turn: the object tree is not held meanwhile.
        const int changed = lib.remapMultiSampleReferences (sources, bankNamesOf (request.target_bank_name()), log, rewritten);
        // A file that could not be written leaves every file as it was, and the answer says so.
        if (! rewritten)
            response.set_result (RESULT_FILE_IO_ERROR);
        // The log and the count are sent in both cases, so the client can read the log of a failed
        // run as well.
        response.set_result_log (log);
        response.set_num_multi_sample_references_changed (changed);
    });
}

void SoundLibraryServiceImpl::GetSampleCollectionUuid (const GetSampleCollectionUuidRequest& request,
                                                       rpcz::reply<GetSampleCollectionUuidResponse> reply)
{
    answer ("GetSampleCollectionUuid", reply, [&] (GetSampleCollectionUuidResponse& response) {
        // Stays a default-constructed UUID when no collection has the name, and the result is
        // still RESULT_OK. A client has to recognise that value as "not found".
        Uuid found;
        // Names need not be unique: the first match in the library's order wins.
        for (const auto& [uuid, info] : requireLibrary().getSampleCollections())
            if (info.name == request.name())
            {
                found = uuid;
                break;
            }
        response.set_uuid (uuidToBinaryString (found));
    });
}

void SoundLibraryServiceImpl::GetAllSampleCollectionInfo (const GetAllSampleCollectionInfoRequest&,
                                                          rpcz::reply<GetAllSampleCollectionInfoResponse> reply)
{
    answer ("GetAllSampleCollectionInfo", reply, [&] (GetAllSampleCollectionInfoResponse& response) {
        for (const auto& [uuid, info] : requireLibrary().getSampleCollections())
        {
            auto& entry = *response.add_collection_info();
            entry.set_name (makeValidUtf8 (info.name));
            // Sent as raw bytes, whereas the notices of added and removed collections carry the
            // UUID as text. A client that matches the two has to convert one of them.
            entry.set_uuid (uuidToBinaryString (uuid));
            entry.set_preload (info.preload);
            entry.set_storage_size_bytes (info.storageSizeBytes);
            entry.set_ram_size_bytes (info.ramSizeBytes);
        }
    });
}

void SoundLibraryServiceImpl::GetTotalWaveMotionDataSize (const GetTotalWaveMotionDataSizeRequest&,
                                                          rpcz::reply<GetTotalWaveMotionDataSizeResponse> reply)
{
    answer ("GetTotalWaveMotionDataSize", reply,
            [&] (GetTotalWaveMotionDataSizeResponse& response) { response.set_size_bytes (requireLibrary().getTotalWaveMotionDataSize()); });
}

void SoundLibraryServiceImpl::SetSampleCollectionPreload (const SetSampleCollectionPreloadRequest& request,
                                                          rpcz::reply<SetSampleCollectionPreloadResponse> reply)
{
    answer ("SetSampleCollectionPreload", reply, [&] (SetSampleCollectionPreloadResponse& response) {
        Uuid collection;
        if (! uuidFromBinaryString (request.collection_uuid(), collection))
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        // The flag is kept only where the preferences file holds it.
        if (! requireLibrary().setSampleCollectionPreload (collection, request.preload()))
            response.set_result (RESULT_FILE_IO_ERROR);
    });
}

void SoundLibraryServiceImpl::UpdateProgramInPerformance (const UpdateProgramInPerformanceRequest& request,
                                                          rpcz::reply<UpdateProgramInPerformanceResponse> reply)
{
    answer ("UpdateProgramInPerformance", reply, [&] (UpdateProgramInPerformanceResponse& response) {
        RowIdSet rowIds;
        auto& lib = requireLibrary();
        // Two bounds in one condition. The runs are tested first, and then only the performances
        // among the rows are counted: a set with 500 programs and 3 performances counts as 3.
        if (! readSet (request.id_range(), rowIds, static_cast<std::size_t> (maxRowsPerRequest))
            || lib.countRows (rowIds, { ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE }) > maxPerformancesPerUpdate)
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        SoundLibraryBase::UpdateProgramInPerformanceResult result;
        // Each performance takes the object-tree lock for its own update only. One that could not
        // be written ends the update: the records name those written before it.
        if (! lib.updateProgramInPerformance (&server.getContext(), rowIds, request.make_backup(), result))
            response.set_result (RESULT_FILE_IO_ERROR);
        // Runs after a failure too, so the answer carries the entries gathered up to then beside
        // the error result.
        for (const auto& entry : result.entries)
        {
            auto& record = *response.add_record();
            record.set_performance_row_id (entry.performanceRowId);
            record.set_backup_row_id (entry.backupRowId);
            for (const auto& name : entry.oldProgramNames)
                record.add_old_program_name (name);
            for (const auto& name : entry.newProgramNames)
                record.add_new_program_name (name);
        }
    });
}

void SoundLibraryServiceImpl::PerformSoundConversionTasks (const PerformSoundConversionTasksRequest& request,
                                                           rpcz::reply<PerformSoundConversionTasksResponse> reply)
{
    answer ("PerformSoundConversionTasks", reply, [&] (PerformSoundConversionTasksResponse& response) {
        std::vector<std::int64_t> rowIds;
        requireLibrary().performSoundConversionTasks (&server.getContext(), rowIds, request.type());
        // Packs the row ids into runs, which drops their order and any duplicates.
        SoundLibraryBase::toRowIdSet (rowIds).toRepeatedField (response.mutable_id_range());
    });
}

void SoundLibraryServiceImpl::GenerateReport (const GenerateReportRequest& request, rpcz::reply<GenerateReportResponse> reply)
{
    answer ("GenerateReport", reply, [&] (GenerateReportResponse& response) {
        std::string report;
        requireLibrary().generateReport (&server.getContext(), report, request.report_type());
        response.set_generated_report (report);
    });
}

void SoundLibraryServiceImpl::sampleCollectionAdded (SoundLibraryBase&, const std::map<Uuid, std::string>& collections)
{
    ServerPublishMessage notice;
    // The notices about the library carry this object id, while those of a view carry the view's
    // own id in the same field.
    notice.set_object_id (1);
    fillCollections (*notice.mutable_sound_library_sample_collection_added(), collections);
    server.publish (notice);
}

void SoundLibraryServiceImpl::sampleCollectionRemoved (SoundLibraryBase&, const std::map<Uuid, std::string>& collections)
{
    ServerPublishMessage notice;
    notice.set_object_id (1);
    fillCollections (*notice.mutable_sound_library_sample_collection_removed(), collections);
    server.publish (notice);
}

void SoundLibraryServiceImpl::sampleCollectionPreloadChanged (SoundLibraryBase&, const Uuid& collection, bool preload)
{
    ServerPublishMessage notice;
    notice.set_object_id (1);
    auto& changed = *notice.mutable_sound_library_sample_collection_preload_changed();
    // Raw bytes again, unlike the text form that `fillCollections` writes for the added and
    // removed notices.
    changed.set_uuid (uuidToBinaryString (collection));
    changed.set_preload (preload);
    server.publish (notice);
}

//==============================================================================
void SoundLibraryServiceImpl::publishRows (const RowIdSet& rowIds, int kind)
{
    ServerPublishMessage notice;
    notice.set_object_id (1);
    // Here 0 stands for added, 1 for removed and any other value for changed. Only the chosen
    // branch is evaluated, which matters because a `mutable_` call creates its part of the
    // message: the notice ends up with one kind.
    auto* range = kind == 0 ? notice.mutable_sound_library_sound_added()->mutable_id_range()
                : kind == 1 ? notice.mutable_sound_library_sound_removed()->mutable_id_range()
                            : notice.mutable_sound_library_sound_changed()->mutable_id_range();
    rowIds.toRepeatedField (range);
    server.publish (notice);
}

void SoundLibraryServiceImpl::soundsAdded (SoundLibraryBase&, const RowIdSet& rowIds) { publishRows (rowIds, 0); }
void SoundLibraryServiceImpl::soundsRemoved (SoundLibraryBase&, const RowIdSet& rowIds) { publishRows (rowIds, 1); }
void SoundLibraryServiceImpl::soundsChanged (SoundLibraryBase&, const RowIdSet& rowIds) { publishRows (rowIds, 2); }

// After this, `requireLibrary` throws and calls that need the library answer
// RESULT_GENERIC_FAILURE. Clearing the pointer also keeps the destructor from calling into a
// library that is gone.
void SoundLibraryServiceImpl::soundLibraryDeleted (SoundLibraryBase& deleted)
{
    deleted.removeListener (this);
    library = nullptr;
}

void SoundLibraryServiceImpl::viewUpdated (SoundDatabaseViewBase& view)
{
    std::int64_t id = 0;
    {
        // Takes only the inner lock. A view may report an update from within a call that
        // `withView` is serving, and asking for `viewTableMutex` here would then make the thread
        // wait for a lock it holds itself.
        const std::lock_guard lock (viewIdMutex);
        const auto found = viewIds.find (&view);
        // No id means that the view is just being taken down, so there is no one left to tell.
        if (found == viewIds.end())
            return;
        // Copied out so that publishing happens after the lock is released.
        id = found->second;
    }
    ServerPublishMessage notice;
    notice.set_object_id (id);
    // The call is made for its effect: it marks the empty part as present. Without it, the notice
    // would carry an id but no kind.
    notice.mutable_sound_database_view_updated();
    server.publish (notice);
}

// Drops the views of a client that has ended. With the views 1 and 3 owned by it and 2 by another
// client, 1 and 3 go and 2 stays.
void SoundLibraryServiceImpl::serverClientEnded (std::int32_t clientId)
{
    // Declared before the lock so that the views are destroyed after it is released; other
    // clients' view calls do not wait for that.
    std::vector<std::unique_ptr<SoundDatabaseViewBase>> gone;
    {
        const std::lock_guard lock (viewTableMutex);
        // The loop has no step of its own: a kept entry advances by hand and a dropped one by what
        // `erase` returns, since the erased iterator can no longer be used.
        for (auto entry = views.begin(); entry != views.end();)
        {
            if (entry->second.owner != clientId)
            {
                ++entry;
                continue;
            }
            // Has to precede the move on the next line, which leaves the entry's pointer null, so
            // that the id would no longer be found by it.
            forgetViewId (entry->second.view.get());
            gone.push_back (std::move (entry->second.view));
            entry = views.erase (entry);
        }
    }
}
} // namespace Corvane
