/*
 * Carries out the editor's sound-library operations on the instrument, turning arguments into
 * protobuf requests and answers into local types. Blocking calls go through `callService`, which
 * refuses at once when the session is gone. Asynchronous calls go through `sendAsync`, which
 * reports to the completion once, be it after an answer, an error or the end of the session. Edits
 * of row sets are split by `editRowsInHalves` when the instrument finds them too large.
 * Notifications keep the map of sample collections current under `collectionMutex`, and listeners
 * are told after that lock is released.
 */
#include "API/Client/RemoteSoundLibrary.h"

#include "API/Client/BlockingCall.h"
#include "API/Client/Client.h"
#include "API/Client/RemoteSoundDatabaseView.h"
#include "API/Message/ServerMessages.pb.h"
#include "API/Message/SoundLibraryMessages.rpcz.h"
#include "Library/SoundTypes.h"
#include "Object/Object.h"

#include "rpcz/closure.h"
#include "rpcz/rpc.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <type_traits>

namespace Corvane
{
namespace
{
using namespace ZubiProtocolMessage;
using SoundDatabase::Column;
using SoundDatabase::DataType;

// A lower bound for the blocking remap-table call. The asynchronous form uses the client's long
// deadline instead.
constexpr std::int32_t remapTableMinimumDeadlineMs = 30000;

/** One blocking call of the sound-library service; false at once when the library's session is
    gone, else false when it threw. */
template <typename Call>
bool callService (const RemoteSoundLibrary& library, std::int32_t deadline, Call&& call)
{
    // The session is tested once, before sending. If it ends while the call is under way, the wait
    // ends through the call's own failure or its deadline.
    if (library.isSessionGone())
        return false;

    return callBlocking (library.getClient().getSoundLibraryService(), deadline, std::forward<Call> (call));
}

/** A 16-byte field as a UUID; false (skip it) for any other length. */
bool uuidFromBytes (const std::string& bytes, Uuid& uuid)
{
    // On a wrong length `uuid` keeps its value. Callers that ignore the answer, such as `toEntry`,
    // depend on this to end up with a null UUID.
    if (bytes.size() != Uuid::size)
        return false;
    uuid = Uuid::fromBytes (bytes.data(), bytes.size());
    return true;
}

std::string uuidBytes (const Uuid& uuid)
{
    // The length is passed along because a UUID may contain zero bytes, and a string built from
    // the pointer alone would end at the first of them.
    const auto& bytes = uuid.getBytes();
    return { reinterpret_cast<const char*> (bytes.data()), bytes.size() };
}

template <typename Field>
void addDataTypes (Field* field, const std::vector<std::int32_t>& dataTypes)
{
    for (const auto type : dataTypes)
        field->Add (type);
}

void toEntry (const ImportedRecord& message, SoundLibraryBase::ImportedRecordEntry& entry)
{
    // A UUID of the wrong length leaves `entry.uuid` as it was constructed. The remaining fields
    // are still filled, so the record keeps its place in the list.
    uuidFromBytes (message.uuid(), entry.uuid);
    entry.rowId = message.row_id();
    entry.files.assign (message.file().begin(), message.file().end());
    entry.fileDifferences.assign (message.file_difference().begin(), message.file_difference().end());
    entry.name = message.name();
    entry.hasVariation = message.has_variation();
    entry.isUpdated = message.is_updated();
    entry.alreadyExisted = message.already_existed();
}

template <typename Response>
void fillImportResult (const Response& response, SoundLibraryBase::ImportResult& result)
{
    // Counts are overwritten but records are appended, so callers pass a result that is new or
    // just reset. `numFilesImported` is left to them: a folder import reads it from the response,
    // a file import sets 1.
    result.numRecordsImported = response.num_records_imported();
    result.numRecordsUpdated = response.num_records_updated();
    result.numObjectInfosUpdated = response.num_object_infos_updated();
    result.numPcmBankFilesImported = response.num_pcm_bank_files_imported();
    for (const auto& record : response.imported_record())
        toEntry (record, result.importedRecords.emplace_back());
}

template <typename Request>
void fillImportRequest (Request& request, const SoundLibraryBase::ImportOptions& options)
{
    request.set_path (options.path.toString (Poco::Path::PATH_UNIX));
    request.set_make_unique (options.makeUnique);
    request.set_dry_run (options.dryRun);
    request.set_ignore_rating (options.ignoreRating);
    request.set_sound_list_name_to_create (options.soundListNameToCreate);
}

/** Sends an edit of a set of rows; `send` answers whether the call was answered and its result.
    The instrument edits a limited number of rows per call and refuses a set holding more with
    RESULT_WRONG_PARAMETER: such a set goes again in halves. */
template <typename Send>
bool editRowsInHalves (const SoundLibraryBase::RowIdSet& rowIds, const Send& send)
{
    // An unanswered call ends the edit without a split, since halving helps against a refused size
    // and not against a lost call.
    QueryResult result = RESULT_GENERIC_FAILURE;
    if (! send (rowIds, result))
        return false;
    // A single row cannot be halved, so there the refusal is final and the recursion ends. An
    // empty set is sent once as well, and its result decides.
    if (result != RESULT_WRONG_PARAMETER || rowIds.size() < 2)
        return result == RESULT_OK;

    // The split counts rows, not ranges, and may cut through a range. For the half-open ranges 10
    // to 13 and 20 to 25, which hold 8 rows, `left` starts at 4. The first range goes whole to
    // `first` and leaves 1, then 20 to 21 goes to `first` and 21 to 25 to `second`, giving 4 rows
    // each. With an odd count the second half is one row larger.
    SoundLibraryBase::RowIdSet first, second;
    auto left = rowIds.size() / 2;
    for (std::size_t r = 0; r < rowIds.getNumRanges(); ++r)
    {
        const auto start = rowIds.getRangeStart (r), end = rowIds.getRangeEnd (r);
        // The smaller of the rows still wanted and the length of the range. Once `left` is 0,
        // nothing more is taken and the remaining ranges go whole to `second`.
        const auto taken = static_cast<std::int64_t> (std::min<std::uint64_t> (left, static_cast<std::uint64_t> (end - start)));
        first.addRange (start, start + taken);
        second.addRange (start + taken, end);
        left -= static_cast<std::uint64_t> (taken);
    }
    // The second half is not sent when the first fails. Rows edited by then stay edited, so false
    // does not mean that nothing changed. Either half may be refused and split again.
    return editRowsInHalves (first, send) && editRowsInHalves (second, send);
}

template <typename Request, typename Response, typename Method>
bool changeTags (const RemoteSoundLibrary& library, const SoundLibraryBase::RowIdSet& rowIds, const std::vector<std::string>& tags, Method method)
{
    // The lambda runs once per part and builds a new request each time, so the rows of one part do
    // not leak into the next. The tags are repeated in full for each part.
    return editRowsInHalves (rowIds, [&] (const SoundLibraryBase::RowIdSet& rows, QueryResult& result) {
        Request request;
        rows.toRepeatedField (request.mutable_id_range());
        for (const auto& tag : tags)
            request.add_tag (tag);
        Response response;
        const auto answered = callService (library, library.getClient().getDefaultDeadline(),
                                           [&] (auto& stub, std::int32_t deadline) { method (stub, request, &response, deadline); });
        // This is read even without an answer. That does no harm, because `editRowsInHalves` tests
        // `answered` before it looks at the result.
        result = response.result();
        return answered;
    });
}

/** A client's path as the instrument reads it. */
std::string unixPath (const std::string& path)
{
    return Poco::Path (path).toString (Poco::Path::PATH_UNIX);
}

template <typename Request>
void fillRemapRequest (Request& request, const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames)
{
    // Both containers are sorted, so equal inputs produce their entries in the same order.
    for (const auto& [uuid, name] : sources)
    {
        auto* entry = request.add_source_uuid_name();
        entry->set_uuid (uuidBytes (uuid));
        entry->set_name (name);
    }
    for (const auto& bank : targetBankNames)
        request.add_target_bank_name (bank);
}
} // namespace

RemoteSoundLibrary::RemoteSoundLibrary (Client& owner) : client (owner), session (owner.getSessionNumber())
{
    // Listening starts before the list is fetched, so a collection added in between is not missed.
    // `fillCollections` then leaves an entry made by such a notification alone.
    client.addServerMessageListener (notificationObjectId, this);

    GetAllSampleCollectionInfoRequest request;
    GetAllSampleCollectionInfoResponse response;
    callService (*this, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetAllSampleCollectionInfo (request, &response, deadline); });
    // When the call was refused because the session is gone, the response is empty and the map
    // starts without entries.
    fillCollections (response);
}

RemoteSoundLibrary::~RemoteSoundLibrary()
{
    client.removeServerMessageListener (notificationObjectId, this);
}

void RemoteSoundLibrary::fillCollections (const GetAllSampleCollectionInfoResponse& response)
{
    // Notifications and `setSampleCollectionPreload` use the same map, and a notification may
    // arrive while the constructor is still filling it.
    const std::lock_guard<std::mutex> lock (collectionMutex);
    for (const auto& info : response.collection_info())
    {
        // Longer fields are cut to their first 16 bytes, so 20 bytes pass as a UUID made of the
        // first 16, while 10 bytes fail the length test and the collection is skipped. For a UUID
        // that is already present, the existing entry stays.
        Uuid uuid;
        if (! uuidFromBytes (info.uuid().substr (0, 16), uuid) || sampleCollections.count (uuid) != 0)
            continue;
        auto& entry = sampleCollections[uuid];
        entry.name = info.name();
        // The owner's name is derived from byte 4 of the UUID. `collectionsAddedOrRemoved` uses
        // the same rule, so an entry gets the same owner by either route.
        entry.ownerName = bankOwnerTypeName (uuid.getBytes()[4]);
        entry.storageSizeBytes = info.storage_size_bytes();
        entry.ramSizeBytes = info.ram_size_bytes();
        entry.preload = info.preload();
    }
}

//==============================================================================
std::unique_ptr<SoundDatabaseViewBase> RemoteSoundLibrary::createView (const std::vector<std::int32_t>& readColumns,
                                                                       const SoundDatabase::SortCondition& sort,
                                                                       const SoundDatabase::SearchCondition& search)
{
    // The null sound list makes the view cover the library's rows and not the items of a set list.
    // The view belongs to the caller and shares this library's client.
    return std::make_unique<RemoteSoundDatabaseView> (client, nullptr, readColumns, sort, search);
}

std::unique_ptr<SoundDatabaseViewBase> RemoteSoundLibrary::createView()
{
    return std::make_unique<RemoteSoundDatabaseView> (client, nullptr);
}

bool RemoteSoundLibrary::importFolder (const ImportOptions& options, ImportResult& result)
{
    ImportFolderRequest request;
    fillImportRequest (request, options);
    ImportFolderResponse response;
    if (! callService (*this, client.getLongDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.ImportFolder (request, &response, deadline); })
        || response.result() != RESULT_OK)
        return false;

    // The reset waits until the import has succeeded, so a failed one leaves the caller's previous
    // result whole. `importFile` behaves differently and empties two lists beforehand.
    result = {};
    fillImportResult (response, result);
    result.numFilesImported = response.num_files_imported();
    result.skippedFiles.assign (response.skipped_file().begin(), response.skipped_file().end());
    return true;
}

// Starts a call without waiting for its answer. `send` runs before this method returns, so it may
// refer to the caller's local request. `finish` may run after the caller has returned, so it has
// to own what it uses, apart from output pointers that the caller promises to keep alive.
template <typename Response, typename Send, typename Finish>
void RemoteSoundLibrary::sendAsync (Send&& send, Finish&& finish)
{
    // Everything the completion reads lives here, owned by the callback, never by the caller.
    struct Pending : PendingCall
    {
        explicit Pending (Finish&& f) : finish (std::forward<Finish> (f)) {}

        rpcz::rpc call;
        Response response;
        std::decay_t<Finish> finish;
        // The answer and the end of the session can reach the same call from different threads.
        // The atomic exchange lets the first through and turns the other away, so `finish` runs
        // once.
        std::atomic<bool> completed { false };

        void complete()
        {
            // A failed call is sent through `fail`, so that it passes the same flag as a session
            // end.
            if (! call.ok())
                fail();
            else if (! completed.exchange (true))
                finish (true, response);
        }
        void fail() override
        {
            // `finish` gets a new empty response and not the member, because the call may still be
            // under way when the session end fails it, and the member is its output buffer.
            if (! completed.exchange (true))
                finish (false, Response {});
        }
    };
    // The callback below holds a shared pointer, which keeps the call, the response and `finish`
    // alive until the callback is released. The pending list holds weak pointers and does not
    // lengthen that life.
    auto pending = std::make_shared<Pending> (std::forward<Finish> (finish));
    pending->call.set_deadline_ms (client.getLongDeadline());

    // A null stub stands for a call that cannot be sent. The steps below set it to null as well,
    // and all such cases end in the `fail` at the bottom.
    auto* stub = isSessionGone() ? nullptr : client.getSoundLibraryService();
    if (stub != nullptr)
    {
        {
            // Under the lock that `failPendingCalls` takes: a call registered after it ran would
            // wait for its deadline.
            const std::lock_guard<std::mutex> lock (pendingMutex);
            // The test above ran without the lock, so the session may have ended since then and
            // has to be checked again here.
            if (sessionEnded.load())
                stub = nullptr;
            else
            {
                // Finished calls are swept out whenever a new one is registered. Without this the
                // list would grow by one dead entry per call for as long as the session lasts.
                std::erase_if (pendingCalls, [] (const auto& call) { return call.expired(); });
                pendingCalls.push_back (pending);
            }
        }
    }
    if (stub != nullptr)
    {
        try
        {
            // Once this returns, the callback or the end of the session reports the outcome. If it
            // throws, control falls through to `fail`, so the completion still hears of it.
            send (*stub, &pending->response, &pending->call, rpcz::new_callback ([pending] { pending->complete(); }));
            return;
        }
        catch (const std::exception&)
        {
        }
    }

    // Here the completion runs on the caller's own thread, before `sendAsync` returns. A caller
    // must therefore not hold a lock that its completion also takes.
    pending->fail();
}

void RemoteSoundLibrary::importFolderAsync (const ImportOptions& options, ImportFolderCompletion completion)
{
    // Without a completion nothing is sent, so passing null cancels the import and does not merely
    // silence its report. The other asynchronous methods keep the same rule.
    if (completion == nullptr)
        return;

    ImportFolderRequest request;
    fillImportRequest (request, options);
    // The request is captured by reference because it is used before `sendAsync` returns. The path
    // is copied, since `options` belongs to the caller and may be gone when the answer arrives.
    sendAsync<ImportFolderResponse> ([&] (auto& stub, auto* response, auto* call, auto* done) { stub.ImportFolder (request, response, call, done); },
                                     [completion, path = options.path] (bool answered, const ImportFolderResponse& response)
                                     {
                                         ImportResult result;
                                         const bool success = answered && response.result() == RESULT_OK;
                                         if (success)
                                         {
                                             fillImportResult (response, result);
                                             result.numFilesImported = response.num_files_imported();
                                             result.skippedFiles.assign (response.skipped_file().begin(), response.skipped_file().end());
                                         }
                                         // A failed import is reported with a default-constructed
                                         // result, together with the path, so that the completion
                                         // can name the folder concerned.
                                         completion (success, path, result);
                                     });
}

void RemoteSoundLibrary::exportAll (const ExportOptions& options, ExportCompletion completion)
{
    if (completion == nullptr)
        return;

    ExportAllRequest request;
    request.set_folder_path (unixPath (options.folderPath));
    // For an unanswered call the completion sees an empty response and so a count of 0. A refused
    // export passes on whatever count the instrument put in its answer.
    sendAsync<ExportAllResponse> ([&] (auto& stub, auto* response, auto* call, auto* done) { stub.ExportAll (request, response, call, done); },
                                  [completion] (bool answered, const ExportAllResponse& response)
                                  { completion (answered && response.result() == RESULT_OK, response.num_files_exported()); });
}

void RemoteSoundLibrary::exportLibrary (const RowIdSet& rowIds, const ExportOptions& options, ExportLibraryCompletion completion)
{
    if (completion == nullptr)
        return;

    ExportLibraryRequest request;
    rowIds.toRepeatedField (request.mutable_row_id_sparse_set());
    request.set_folder_path (unixPath (options.folderPath));
    request.set_write_object_info_only (options.objectInfoOnly);
    // The set is copied into the completion, so the caller may change or destroy its own while the
    // export runs, and the completion still receives the ids that were asked for.
    sendAsync<ExportLibraryResponse> ([&] (auto& stub, auto* response, auto* call, auto* done) { stub.ExportLibrary (request, response, call, done); },
                                      [completion, ids = rowIds] (bool answered, const ExportLibraryResponse& response)
                                      { completion (answered && response.result() == RESULT_OK, ids, response.num_files_exported()); });
}

void RemoteSoundLibrary::exportSoundList (const std::vector<ObjectReference<Object>>& soundLists, const ExportOptions& options,
                                          ExportSoundListCompletion completion)
{
    if (completion == nullptr)
        return;

    ExportSoundListRequest request;
    // Null references are left out of the request but stay in the list handed to the completion.
    // For A, null, C the request names two lists, and the completion gets back the same three
    // entries.
    for (const auto& list : soundLists)
        if (list != nullptr)
            request.add_sound_list_object_id (list->getId());
    request.set_folder_path (unixPath (options.folderPath));
    sendAsync<ExportSoundListResponse> ([&] (auto& stub, auto* response, auto* call, auto* done) { stub.ExportSoundList (request, response, call, done); },
                                        [completion, lists = soundLists] (bool answered, const ExportSoundListResponse& response)
                                        { completion (answered && response.result() == RESULT_OK, lists, response.num_files_exported()); });
}

void RemoteSoundLibrary::exportSoundListBundle (ObjectReference<Object> soundList, const ExportOptions& options,
                                                ExportSoundListBundleCompletion completion)
{
    if (completion == nullptr)
        return;
    // The check comes before `getId` would go through the reference. The failure is reported at
    // once, so the completion runs before this method returns.
    if (soundList == nullptr)
    {
        completion (false, soundList, 0);
        return;
    }

    ExportSoundListBundleRequest request;
    request.set_sound_list_object_id (soundList->getId());
    // For a bundle, `folderPath` is sent as the path of a file, unlike in the other exports, which
    // send it as a folder.
    request.set_file_path (unixPath (options.folderPath));
    sendAsync<ExportSoundListBundleResponse> (
        [&] (auto& stub, auto* response, auto* call, auto* done) { stub.ExportSoundListBundle (request, response, call, done); },
        [completion, soundList] (bool answered, const ExportSoundListBundleResponse& response)
        { completion (answered && response.result() == RESULT_OK, soundList, response.num_files_exported()); });
}

void RemoteSoundLibrary::updateProgramInPerformance (const RowIdSet& rowIds, bool makeBackup, UpdateProgramInPerformanceCompletion completion)
{
    if (completion == nullptr)
        return;

    UpdateProgramInPerformanceRequest request;
    rowIds.toRepeatedField (request.mutable_id_range());
    request.set_make_backup (makeBackup);
    sendAsync<UpdateProgramInPerformanceResponse> (
        [&] (auto& stub, auto* response, auto* call, auto* done) { stub.UpdateProgramInPerformance (request, response, call, done); },
        [completion] (bool answered, const UpdateProgramInPerformanceResponse& response)
        {
            // Entries are copied without regard to the result, so a refused update still passes on
            // the records the instrument listed. An unanswered one has an empty response and
            // yields no entries.
            UpdateProgramInPerformanceResult result;
            for (const auto& record : response.record())
            {
                auto& entry = result.entries.emplace_back();
                entry.performanceRowId = record.performance_row_id();
                entry.backupRowId = record.backup_row_id();
                entry.oldProgramNames.assign (record.old_program_name().begin(), record.old_program_name().end());
                entry.newProgramNames.assign (record.new_program_name().begin(), record.new_program_name().end());
            }
            completion (answered && response.result() == RESULT_OK, result);
        });
}

void RemoteSoundLibrary::performSoundConversionTasks (RowIdSet* rowIds, std::int32_t conversionType, SoundConversionCompletion completion)
{
    if (completion == nullptr)
        return;

    PerformSoundConversionTasksRequest request;
    request.set_type (static_cast<PerformSoundConversionTasksRequest::Type> (conversionType));
    sendAsync<PerformSoundConversionTasksResponse> (
        [&] (auto& stub, auto* response, auto* call, auto* done) { stub.PerformSoundConversionTasks (request, response, call, done); },
        [completion, rowIds] (bool answered, const PerformSoundConversionTasksResponse& response)
        {
            const bool success = answered && response.result() == RESULT_OK;
            // `rowIds` is output only: its contents are not sent, and the answer replaces them on
            // success. It belongs to the caller and must stay alive until the completion has run.
            // Null is allowed and discards the ids.
            if (success && rowIds != nullptr)
                rowIds->fromRepeatedField (response.id_range());
            completion (success, rowIds);
        });
}

void RemoteSoundLibrary::generateReport (std::string* report, std::int32_t reportType, GenerateReportCompletion completion)
{
    if (completion == nullptr)
        return;

    GenerateReportRequest request;
    request.set_report_type (reportType);
    sendAsync<GenerateReportResponse> ([&] (auto& stub, auto* response, auto* call, auto* done) { stub.GenerateReport (request, response, call, done); },
                                       [completion, report] (bool answered, const GenerateReportResponse& response)
                                       {
                                           const bool success = answered && response.result() == RESULT_OK;
                                           // The text is written into the caller's string when the
                                           // answer arrives, so the string has to outlive the
                                           // call. On failure it keeps its old contents, and the
                                           // completion gets the pointer back either way.
                                           if (success && report != nullptr)
                                               *report = response.generated_report();
                                           completion (success, report);
                                       });
}

void RemoteSoundLibrary::getCollectionMultiSampleListAsync (std::vector<std::pair<Uuid, std::string>>* multiSamples,
                                                            const std::set<std::string>& bankNames, MultiSampleListCompletion completion)
{
    if (completion == nullptr)
        return;

    GetCollectionMultiSampleListRequest request;
    for (const auto& bank : bankNames)
        request.add_from_bank_name (bank);
    sendAsync<GetCollectionMultiSampleListResponse> (
        [&] (auto& stub, auto* response, auto* call, auto* done) { stub.GetCollectionMultiSampleList (request, response, call, done); },
        [completion, multiSamples] (bool answered, const GetCollectionMultiSampleListResponse& response)
        {
            const bool success = answered && response.result() == RESULT_OK;
            // Pairs are added behind those already in the vector. An entry whose UUID is not 16
            // bytes long is dropped without turning the call into a failure, so success does not
            // promise as many pairs as were sent.
            if (success && multiSamples != nullptr)
                for (const auto& entry : response.uuid_name())
                    if (Uuid uuid; uuidFromBytes (entry.uuid(), uuid))
                        multiSamples->emplace_back (uuid, entry.name());
            completion (success, multiSamples);
        });
}

void RemoteSoundLibrary::getMultiSampleRemapTableAsync (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                                        std::map<Uuid, Uuid>* table, std::string* log, RemapTableCompletion completion)
{
    if (completion == nullptr)
        return;

    GetMultiSampleRemapTableRequest request;
    fillRemapRequest (request, sources, targetBankNames);
    sendAsync<GetMultiSampleRemapTableResponse> (
        [&] (auto& stub, auto* response, auto* call, auto* done) { stub.GetMultiSampleRemapTable (request, response, call, done); },
        [completion, table, log] (bool answered, const GetMultiSampleRemapTableResponse& response)
        {
            const bool success = answered && response.result() == RESULT_OK;
            if (success)
            {
                // Table and log are optional independently of each other, and both must live until
                // the completion runs. Entries are merged into the table: a source UUID already
                // there gets the new target, and sources not mentioned keep theirs. A pair with an
                // unreadable UUID on either side is dropped.
                if (table != nullptr)
                    for (const auto& remap : response.remap_uuid())
                        if (Uuid from, to; uuidFromBytes (remap.from_uuid(), from) && uuidFromBytes (remap.to_uuid(), to))
                            (*table)[from] = to;
                if (log != nullptr)
                    *log = response.result_log();
            }
            completion (success, table, log);
        });
}

void RemoteSoundLibrary::remapMultiSampleReferencesAsync (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                                          std::string* log, RemapReferencesCompletion completion)
{
    if (completion == nullptr)
        return;

    RemapMultiSampleReferencesRequest request;
    fillRemapRequest (request, sources, targetBankNames);
    sendAsync<RemapMultiSampleReferencesResponse> (
        [&] (auto& stub, auto* response, auto* call, auto* done) { stub.RemapMultiSampleReferences (request, response, call, done); },
        [completion, log] (bool answered, const RemapMultiSampleReferencesResponse& response)
        {
            const bool success = answered && response.result() == RESULT_OK;
            // The log alone is handed back here. The blocking form also returns the number of
            // references changed.
            if (success && log != nullptr)
                *log = response.result_log();
            completion (success, log);
        });
}

bool RemoteSoundLibrary::isSessionGone() const noexcept
{
    // The first test covers the time after `failPendingCalls`, whatever the client reports. The
    // last one covers a reconnect: a library made in session 3 stays gone when the client is
    // connected again in session 4.
    return sessionEnded.load() || client.isDisconnected() || client.getSessionNumber() != session;
}

void RemoteSoundLibrary::failPendingCalls()
{
    std::vector<std::weak_ptr<PendingCall>> calls;
    {
        // Setting the flag and taking the list happen under one lock. A concurrent `sendAsync` has
        // therefore either registered its call, which is failed below, or sees the flag and fails
        // the call itself.
        const std::lock_guard<std::mutex> lock (pendingMutex);
        sessionEnded.store (true);
        calls.swap (pendingCalls);
    }
    // The lock is released by now because a completion may start another call. `sendAsync` would
    // take the same mutex on the same thread and deadlock. Calls whose state has already been
    // released no longer lock and are passed over.
    for (const auto& weak : calls)
        if (const auto call = weak.lock())
            call->fail();
}

bool RemoteSoundLibrary::importFile (const ImportOptions& options, ImportResult& result)
{
    // Both lists are emptied before the call, so after a failure they hold nothing from an earlier
    // import, while the counts keep their old values.
    result.skippedFiles.clear();
    result.importedRecords.clear();

    ImportFileRequest request;
    fillImportRequest (request, options);
    ImportFileResponse response;
    if (! callService (*this, client.getLongDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.ImportFile (request, &response, deadline); })
        || response.result() != RESULT_OK)
        return false;

    result = {};
    fillImportResult (response, result);
    // A successful file import counts as one file, however many records the file held.
    result.numFilesImported = 1;
    return true;
}

bool RemoteSoundLibrary::importFromBuffer (const std::string& buffer, const ImportOptions& options, ImportResult& result)
{
    // The overload for several buffers adds to the result it is given, so the reset has to be done
    // here.
    result = {};
    return importFromBuffer (std::vector<std::string> { buffer }, options, result);
}

bool RemoteSoundLibrary::importFromBuffer (const std::vector<std::string>& buffers, const ImportOptions& options, ImportResult& result)
{
    // Having nothing to import is a success, and no call is made. The result is left as it is.
    if (buffers.empty())
        return true;

    ImportFromBufferRequest request;
    for (const auto& buffer : buffers)
        request.add_buffer (buffer);
    request.set_make_unique (options.makeUnique);
    request.set_dry_run (options.dryRun);
    request.set_ignore_rating (options.ignoreRating);
    ImportFromBufferResponse response;
    // A number of records that differs from the number of buffers is a failure, since the two
    // lists could not be matched up. `result` is not touched in that case.
    if (! callService (*this, client.getLongDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.ImportFromBuffer (request, &response, deadline); })
        || response.result() != RESULT_OK || response.imported_record_size() != static_cast<int> (buffers.size()))
        return false;

    // Adding lets a caller import in several rounds with one result: 3 records counted before and
    // 2 from this answer make 5. The records are appended in the same way.
    result.numRecordsImported += response.num_records_imported();
    result.numRecordsUpdated += response.num_records_updated();
    for (const auto& record : response.imported_record())
        toEntry (record, result.importedRecords.emplace_back());
    return true;
}

bool RemoteSoundLibrary::updateObjectInfo (const ObjectInfo& info, std::int64_t& firstUpdatedRowId)
{
    RowIdSet updated;
    if (! updateObjectInfo (std::vector<ObjectInfo> { info }, updated))
        return false;
    // 0 reports a call that succeeded without updating a row. Otherwise the start of the first
    // range is returned, so an update of rows 7 to 9 gives 7. On failure the argument is left
    // alone.
    firstUpdatedRowId = updated.isEmpty() ? 0 : updated.getRangeStart (0);
    return true;
}

bool RemoteSoundLibrary::updateObjectInfo (const std::vector<ObjectInfo>& infos, RowIdSet& updated)
{
    // Clearing first means that a failed call leaves an empty set and not the rows of an earlier
    // update.
    updated.clear();
    if (infos.empty())
        return true;

    UpdateObjectInfoRequest request;
    for (const auto& info : infos)
        *request.add_object_info() = info;
    UpdateObjectInfoResponse response;
    if (! callService (*this, client.getLongDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.UpdateObjectInfo (request, &response, deadline); })
        || response.result() != RESULT_OK)
        return false;

    RowIdSet batch;
    batch.fromRepeatedField (response.updated_row_id_sparse_set());
    for (std::size_t i = 0; i < batch.getNumRanges(); ++i)
        updated.addRange (batch.getRangeStart (i), batch.getRangeEnd (i));
    return true;
}

bool RemoteSoundLibrary::exportToBuffer (const std::vector<std::int64_t>& rowIds, std::vector<std::string>& buffers, bool excludeRating)
{
    // As the buffers are cleared up front, a failure leaves none. The overload for a single row
    // leaves its buffer untouched instead.
    buffers.clear();
    if (rowIds.empty())
        return true;

    ExportToBufferRequest request;
    for (const auto id : rowIds)
        request.add_row_id (id);
    request.set_exclude_rating (excludeRating);
    ExportToBufferResponse response;
    // The number of buffers has to equal the number of ids. With a different count the caller
    // could not pair the buffers with the rows it asked for.
    if (! callService (*this, client.getLongDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.ExportToBuffer (request, &response, deadline); })
        || response.result() != RESULT_OK || response.buffer_size() != static_cast<int> (rowIds.size()))
        return false;

    buffers.assign (response.buffer().begin(), response.buffer().end());
    return true;
}

bool RemoteSoundLibrary::duplicateSound (const std::vector<std::int64_t>& sourceIds, const DuplicateOptions& options, DuplicateResult& result)
{
    if (sourceIds.empty())
        return true;

    DuplicateSoundRequest request;
    for (const auto id : sourceIds)
        request.add_source_id (id);
    request.set_should_rename (options.rename);
    request.set_should_clear_write_protect (options.clearWriteProtect);
    DuplicateSoundResponse response;
    if (! callService (*this, client.getLongDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.DuplicateSound (request, &response, deadline); })
        || response.result() != RESULT_OK)
        return false;

    // Ids are appended, so one result can collect several calls. Failed ids are taken from a
    // successful answer, so a caller has to look at `failedIds` as well as at the return value.
    result.resultIds.insert (result.resultIds.end(), response.result_id().begin(), response.result_id().end());
    result.failedIds.insert (result.failedIds.end(), response.failed_id().begin(), response.failed_id().end());
    // A UUID that is not 16 bytes stays null, so the list remains parallel to the ids.
    for (const auto& bytes : response.result_uuid())
        uuidFromBytes (bytes, result.resultUuids.emplace_back());
    return true;
}

bool RemoteSoundLibrary::deleteSound (const std::vector<std::int64_t>& rowIds)
{
    return deleteSounds (rowIds, defaultDeleteBatchSize);
}

bool RemoteSoundLibrary::deleteSounds (const std::vector<std::int64_t>& rowIds, std::int32_t batchSize)
{
    // A batch size of 0 would keep the loop from advancing, and a negative one would become a huge
    // unsigned number, so both are raised to 1. With 5 ids and a size of 2, the batches hold 2, 2
    // and 1.
    const auto size = static_cast<std::size_t> (std::max<std::int32_t> (batchSize, 1));
    for (std::size_t start = 0; start < rowIds.size(); start += size)
    {
        RowIdSet batch;
        for (auto i = start; i < std::min (start + size, rowIds.size()); ++i)
            batch.addValue (rowIds[i]);
        // The first failed batch ends the run. Earlier batches stay deleted, so after false the
        // caller cannot assume that the rows are still there.
        if (! deleteSound (batch))
            return false;
    }
    return true;
}

bool RemoteSoundLibrary::deleteSound (const RowIdSet& rowIds)
{
    return editRowsInHalves (rowIds, [this] (const RowIdSet& rows, QueryResult& result) {
        DeleteSoundRequest request;
        rows.toRepeatedField (request.mutable_id_range());
        DeleteSoundResponse response;
        // The deadline applies to one request. A set that is refused and halved takes several
        // requests, so the whole deletion can last longer than one deadline.
        const auto answered = callService (*this, client.getDefaultDeadline(),
                                           [&] (auto& stub, std::int32_t deadline) { stub.DeleteSound (request, &response, deadline); });
        result = response.result();
        return answered;
    });
}

bool RemoteSoundLibrary::deleteAllSoundsForType (const std::vector<std::int32_t>& dataTypes)
{
    DeleteAllSoundsForTypeRequest request;
    addDataTypes (request.mutable_data_type(), dataTypes);
    DeleteAllSoundsForTypeResponse response;
    // The request names types and not rows, so the amount of work is not known here, and the long
    // deadline applies.
    return callService (*this, client.getLongDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.DeleteAllSoundsForType (request, &response, deadline); })
        && response.result() == RESULT_OK;
}

bool RemoteSoundLibrary::updateMetadata (const RowIdSet& rowIds, std::set<std::int32_t> columns, const Record& example)
{
    // Each part repeats the same columns and the same example record, so the rows are edited alike
    // however often the set is split.
    return editRowsInHalves (rowIds, [&] (const RowIdSet& rows, QueryResult& result) {
        UpdateMetadataRequest request;
        rows.toRepeatedField (request.mutable_id_range());
        for (const auto column : columns)
            request.add_column_to_update (static_cast<Column> (column));
        *request.mutable_example_record() = example;
        UpdateMetadataResponse response;
        const auto answered = callService (*this, client.getLongDeadline(),
                                           [&] (auto& stub, std::int32_t deadline) { stub.UpdateMetadata (request, &response, deadline); });
        result = response.result();
        return answered;
    });
}

bool RemoteSoundLibrary::addTag (const RowIdSet& rowIds, const std::vector<std::string>& tags)
{
    // The lambda makes the service call and nothing else. Filling the request, splitting the rows
    // and judging the result stay in `changeTags` and `editRowsInHalves`, which `removeTag`
    // shares.
    return changeTags<AddTagRequest, AddTagResponse> (*this, rowIds, tags, [] (auto& stub, auto& request, auto* response, std::int32_t deadline)
                                                      { stub.AddTag (request, response, deadline); });
}

bool RemoteSoundLibrary::removeTag (const RowIdSet& rowIds, const std::vector<std::string>& tags)
{
    return changeTags<RemoveTagRequest, RemoveTagResponse> (*this, rowIds, tags, [] (auto& stub, auto& request, auto* response, std::int32_t deadline)
                                                            { stub.RemoveTag (request, response, deadline); });
}

bool RemoteSoundLibrary::rebuildDatabase (const ImportOptions&, ImportResult& result)
{
    // The result is reset before the call, so a failed rebuild leaves it empty. The import options
    // have no part in the request.
    result = {};
    RebuildDatabaseRequest request;
    RebuildDatabaseResponse response;
    // A rebuild re-imports every stored file: the long deadline, not the ordinary one.
    if (! callService (*this, client.getLongDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.RebuildDatabase (request, &response, deadline); })
        || response.result() != RESULT_OK)
        return false;
    // Two counts are filled in on success. The list of imported records stays empty, so callers
    // have to read the rebuilt rows separately.
    result.numFilesImported = response.num_files_imported();
    result.numRecordsImported = response.num_records_imported();
    return true;
}

bool RemoteSoundLibrary::readRecord (const Uuid& uuid, Record& record)
{
    ReadRecordRequest request;
    request.set_uuid (uuidBytes (uuid));
    return readRecord (request, record);
}

bool RemoteSoundLibrary::readRecord (std::int64_t rowId, Record& record)
{
    ReadRecordRequest request;
    request.set_row_id (rowId);
    return readRecord (request, record);
}

// Both public lookups end here, one having set the UUID in the request and the other the row id.
// `record` is overwritten after a successful answer and otherwise keeps its value.
bool RemoteSoundLibrary::readRecord (const ReadRecordRequest& request, Record& record)
{
    ReadRecordResponse response;
    if (! callService (*this, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.ReadRecord (request, &response, deadline); })
        || response.result() != RESULT_OK)
        return false;
    record = response.record();
    return true;
}

bool RemoteSoundLibrary::readMultipleRecords (const RowIdSet& rowIds, google::protobuf::RepeatedPtrField<Record>& records)
{
    ReadMultipleRecordsRequest request;
    rowIds.toRepeatedField (request.mutable_row_id());
    ReadMultipleRecordsResponse response;
    // The record count is compared with the number of rows and not of ranges: a set of the single
    // range 5 to 8, end excluded, has to bring 3 records. With another count the caller gets none
    // of them.
    if (! callService (*this, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.ReadMultipleRecords (request, &response, deadline); })
        || response.result() != RESULT_OK || static_cast<std::uint64_t> (response.record_size()) != rowIds.size())
        return false;
    records.Swap (response.mutable_record());
    return true;
}

bool RemoteSoundLibrary::getExampleRecord (const RowIdSet& rowIds, std::set<std::int32_t>& columns, Record& example)
{
    GetExampleRecordRequest request;
    rowIds.toRepeatedField (request.mutable_id_range());
    for (const auto column : columns)
        request.add_column (static_cast<Column> (column));
    GetExampleRecordResponse response;
    if (! callService (*this, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetExampleRecord (request, &response, deadline); }))
        return false;

    // `columns` is input and output. An unanswered call leaves it unchanged, a refusal leaves it
    // empty, and success replaces it with the columns the instrument returned.
    columns.clear();
    if (response.result() != RESULT_OK)
        return false;
    columns.insert (response.column().begin(), response.column().end());
    example = response.record();
    return true;
}

bool RemoteSoundLibrary::getIdsMatchingDataTypes (const std::vector<std::int32_t>& dataTypes, RowIdSet& rowIds)
{
    GetIdsMatchingDataTypesRequest request;
    addDataTypes (request.mutable_data_type(), dataTypes);
    GetIdsMatchingDataTypesResponse response;
    if (! callService (*this, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetIdsMatchingDataTypes (request, &response, deadline); })
        || response.result() != RESULT_OK)
        return false;
    rowIds.fromRepeatedField (response.row_id_sparse_set());
    return true;
}

bool RemoteSoundLibrary::getRowIdsForUuids (const std::vector<Uuid>& uuids, std::vector<std::int64_t>& rowIds)
{
    // An import of a large bundle may name more UUIDs than one call may look up: a call per part.
    std::vector<std::int64_t> found;
    found.reserve (uuids.size());
    std::size_t next = 0;
    // The body runs at least once, so an empty list still makes one call, which has to succeed. If
    // the limit were 100, then 250 UUIDs would go out as positions 0 to 99, 100 to 199 and 200 to
    // 249.
    do
    {
        GetRowIdsForUuidsRequest request;
        const auto end = std::min (uuids.size(), next + maxRunsPerRead);
        for (auto i = next; i < end; ++i)
            request.add_uuid (uuidBytes (uuids[i]));
        GetRowIdsForUuidsResponse response;
        // The count is checked for each part, so a short answer cannot shift the ids of later
        // parts against their UUIDs.
        if (! callService (*this, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetRowIdsForUuids (request, &response, deadline); })
            || response.result() != RESULT_OK || response.row_id_size() != static_cast<int> (end - next))
            return false;
        found.insert (found.end(), response.row_id().begin(), response.row_id().end());
        next = end;
    } while (next < uuids.size());
    // The ids are handed over after the last part has succeeded, so a failure in the middle leaves
    // the caller's vector as it was.
    rowIds = std::move (found);
    return true;
}

bool RemoteSoundLibrary::getCollectionMultiSampleList (std::vector<std::pair<Uuid, std::string>>& multiSamples, const std::set<std::string>& bankNames)
{
    GetCollectionMultiSampleListRequest request;
    for (const auto& bank : bankNames)
        request.add_from_bank_name (bank);
    GetCollectionMultiSampleListResponse response;
    if (! callService (*this, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetCollectionMultiSampleList (request, &response, deadline); })
        || response.result() != RESULT_OK)
        return false;
    // As in the asynchronous form, pairs are appended, and entries without a 16-byte UUID are left
    // out.
    for (const auto& entry : response.uuid_name())
        if (Uuid uuid; uuidFromBytes (entry.uuid(), uuid))
            multiSamples.emplace_back (uuid, entry.name());
    return true;
}

int RemoteSoundLibrary::remapMultiSampleReferences (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                                    std::string& log)
{
    RemapMultiSampleReferencesRequest request;
    fillRemapRequest (request, sources, targetBankNames);
    RemapMultiSampleReferencesResponse response;
    // Rewrites stored sounds across the library: the long deadline.
    if (! callService (*this, client.getLongDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.RemapMultiSampleReferences (request, &response, deadline); }))
        return 0;
    // The count is returned without a look at the result code. A return of 0 can mean that no
    // reference changed or that no answer came, and in the second case `log` keeps its old text.
    log = response.result_log();
    return response.num_multi_sample_references_changed();
}

bool RemoteSoundLibrary::getMultiSampleRemapTable (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                                   std::map<Uuid, Uuid>& table, std::string& log)
{
    GetMultiSampleRemapTableRequest request;
    fillRemapRequest (request, sources, targetBankNames);
    GetMultiSampleRemapTableResponse response;
    // The larger of the two applies: a default deadline of 5000 is raised to 30000, while one of
    // 60000 stays.
    const auto deadline = std::max (client.getDefaultDeadline(), remapTableMinimumDeadlineMs);
    if (! callService (*this, deadline, [&] (auto& stub, std::int32_t ms) { stub.GetMultiSampleRemapTable (request, &response, ms); })
        || response.result() != RESULT_OK)
        return false;
    // Pairs are merged into the table, which is not cleared first. Callers wanting just this
    // answer have to pass an empty one.
    for (const auto& remap : response.remap_uuid())
        if (Uuid from, to; uuidFromBytes (remap.from_uuid(), from) && uuidFromBytes (remap.to_uuid(), to))
            table[from] = to;
    log = response.result_log();
    return true;
}

bool RemoteSoundLibrary::getCollectionNames (const std::vector<std::int32_t>& dataTypes, std::vector<std::string>& names)
{
    GetCollectionNamesRequest request;
    addDataTypes (request.mutable_data_type(), dataTypes);
    GetCollectionNamesResponse response;
    if (! callService (*this, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetCollectionNames (request, &response, deadline); })
        || response.result() != RESULT_OK)
        return false;
    names.assign (response.collection_name().begin(), response.collection_name().end());
    return true;
}

bool RemoteSoundLibrary::getUniqueStringValues (std::int32_t column, std::set<std::string>& values, std::int32_t dataType)
{
    GetUniqueStringValuesRequest request;
    request.set_column (static_cast<Column> (column));
    request.set_data_type (static_cast<DataType> (dataType));
    GetUniqueStringValuesResponse response;
    if (! callService (*this, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetUniqueStringValues (request, &response, deadline); })
        || response.result() != RESULT_OK)
        return false;
    // The old values are removed once the answer is known to be good, so a failed call keeps them.
    values.clear();
    values.insert (response.value().begin(), response.value().end());
    return true;
}

void RemoteSoundLibrary::getInstruments (std::int32_t dataType, std::vector<std::pair<std::string, std::string>>& instruments,
                                         std::int32_t& numPresets)
{
    GetInstrumentsRequest request;
    request.set_data_type (static_cast<DataType> (dataType));
    GetInstrumentsResponse response;
    if (! callService (*this, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetInstruments (request, &response, deadline); })
        || response.result() != RESULT_OK)
        return;
    // The two lists are joined by position, and a missing sub category becomes an empty string.
    // Main categories Bass and Lead with the one sub category Synth give Bass with Synth and Lead
    // with an empty text. Pairs are appended to those already present.
    for (int i = 0; i < response.main_category_size(); ++i)
        instruments.emplace_back (response.main_category (i), i < response.sub_category_size() ? response.sub_category (i) : std::string());
    // Set on success alone. As the method returns nothing, a caller should give `numPresets` a
    // starting value before the call.
    numPresets = response.num_presets();
}

bool RemoteSoundLibrary::setSampleCollectionPreload (const Uuid& collection, bool preload)
{
    // A collection missing from the map counts as not preloaded. Turning preload off for it
    // therefore succeeds without a call, while turning it on is sent to the instrument.
    bool current = false;
    {
        const std::lock_guard<std::mutex> lock (collectionMutex);
        if (const auto found = sampleCollections.find (collection); found != sampleCollections.end())
            current = found->second.preload;
    }
    // The lock is released before the comparison and the call, so the mutex is not held during a
    // blocking wait.
    if (current == preload)
        return true;

    SetSampleCollectionPreloadRequest request;
    request.set_collection_uuid (uuidBytes (collection));
    request.set_preload (preload);
    SetSampleCollectionPreloadResponse response;
    // The map is not changed here. Its flag follows when the instrument's notification reaches
    // `preloadChanged`, which can then tell the listeners because the stored value still differs.
    return callService (*this, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.SetSampleCollectionPreload (request, &response, deadline); })
        && response.result() == RESULT_OK;
}

std::uint64_t RemoteSoundLibrary::getTotalWaveMotionDataSize()
{
    GetTotalWaveMotionDataSizeRequest request;
    GetTotalWaveMotionDataSizeResponse response;
    // A size of 0 also stands for a call that was not answered.
    if (! callService (*this, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetTotalWaveMotionDataSize (request, &response, deadline); }))
        return 0;
    return response.size_bytes();
}

bool RemoteSoundLibrary::exportToBuffer (std::int64_t rowId, std::string& buffer, bool excludeRating)
{
    // One sound is fetched under the ordinary deadline, where the overload for several rows uses
    // the long one.
    ExportToBufferRequest request;
    request.add_row_id (rowId);
    request.set_exclude_rating (excludeRating);
    ExportToBufferResponse response;
    if (! callService (*this, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.ExportToBuffer (request, &response, deadline); })
        || response.result() != RESULT_OK || response.buffer_size() == 0)
        return false;
    buffer = response.buffer (0);
    return true;
}

bool RemoteSoundLibrary::getStorageSize (const RowIdSet& rowIds, std::uint64_t& totalBytes)
{
    // A category of a large library may lie in more runs than one call may name: a call per part.
    totalBytes = 0;
    // `run` counts ranges, not rows, and carries on from part to part. Each range adds two numbers
    // to the request, its start and its excluded end. If the limit were 100, then 150 ranges would
    // go out as 100 and 50. An empty set still makes one call.
    std::size_t run = 0;
    do
    {
        GetStorageSizeRequest request;
        for (const auto end = std::min (rowIds.getNumRanges(), run + maxRunsPerRead); run < end; ++run)
        {
            request.add_row_id (rowIds.getRangeStart (run));
            request.add_row_id (rowIds.getRangeEnd (run));
        }
        GetStorageSizeResponse response;
        if (! callService (*this, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetStorageSize (request, &response, deadline); })
            || response.result() != RESULT_OK)
            return false;
        // The total grows with each part, so if a later part fails, the argument holds the sum so
        // far and has to be disregarded.
        totalBytes += response.total_size_bytes();
    } while (run < rowIds.getNumRanges());
    return true;
}

//==============================================================================
void RemoteSoundLibrary::handleServerMessage (const ServerPublishMessage& message)
{
    // The three sound notices differ in type but share the `id_range` field, so one generic lambda
    // decodes the ranges for all of them.
    const auto rowsOf = [] (const auto& notice)
    {
        RowIdSet rows;
        rows.fromRepeatedField (notice.id_range());
        return rows;
    };

    switch (message.server_message_type_case())
    {
        case ServerPublishMessage::kSoundLibrarySoundAdded:
        {
            const auto rows = rowsOf (message.sound_library_sound_added());
            callListeners ([this, &rows] (Listener& listener) { listener.soundsAdded (*this, rows); });
            break;
        }
        case ServerPublishMessage::kSoundLibrarySoundRemoved:
        {
            const auto rows = rowsOf (message.sound_library_sound_removed());
            callListeners ([this, &rows] (Listener& listener) { listener.soundsRemoved (*this, rows); });
            break;
        }
        case ServerPublishMessage::kSoundLibrarySoundChanged:
        {
            const auto rows = rowsOf (message.sound_library_sound_changed());
            callListeners ([this, &rows] (Listener& listener) { listener.soundsChanged (*this, rows); });
            break;
        }
        // Added and removed notices bring parallel lists of names and UUIDs, and the last argument
        // tells which of the two it was.
        case ServerPublishMessage::kSoundLibrarySampleCollectionAdded:
            collectionsAddedOrRemoved (message.sound_library_sample_collection_added().name(),
                                       message.sound_library_sample_collection_added().uuid(), true);
            break;
        case ServerPublishMessage::kSoundLibrarySampleCollectionRemoved:
            collectionsAddedOrRemoved (message.sound_library_sample_collection_removed().name(),
                                       message.sound_library_sample_collection_removed().uuid(), false);
            break;
        case ServerPublishMessage::kSoundLibrarySampleCollectionPreloadChanged:
            preloadChanged (message.sound_library_sample_collection_preload_changed().uuid(),
                            message.sound_library_sample_collection_preload_changed().preload());
            break;
        // Messages of other kinds are ignored without an error.
        default:
            break;
    }
}

void RemoteSoundLibrary::collectionsAddedOrRemoved (const google::protobuf::RepeatedPtrField<std::string>& names,
                                                    const google::protobuf::RepeatedPtrField<std::string>& uuids, bool added)
{
    // Names and UUIDs belong together by position. With lists of different length the pairing is
    // unknown, so the whole notice is dropped.
    if (names.size() != uuids.size())
        return;

    std::map<Uuid, std::string> collections;
    {
        const std::lock_guard<std::mutex> lock (collectionMutex);
        for (int i = 0; i < uuids.size(); ++i)
        {
            // An unparsable text drops its entry only; the rest of the notice still counts.
            Uuid uuid;
            if (! Uuid::tryParse (uuids.Get (i), uuid))
                continue;
            // Listeners are told of a collection even when the map already holds it or no longer
            // does. If a UUID occurs twice in a notice, `emplace` keeps the first name.
            collections.emplace (uuid, names.Get (i));
            if (! added)
                sampleCollections.erase (uuid);
            else if (sampleCollections.count (uuid) == 0)
            {
                // Name and owner are set here, while the sizes and the preload flag keep the
                // defaults of a new entry. That is why an existing entry, which may have its sizes
                // from `fillCollections`, is not overwritten.
                auto& entry = sampleCollections[uuid];
                entry.name = names.Get (i);
                entry.ownerName = bankOwnerTypeName (uuid.getBytes()[4]);
            }
        }
    }

    // The lock has been released, so a listener may call `setSampleCollectionPreload`, which takes
    // the same mutex. The call is made even if no UUID could be parsed, and the map is then empty.
    if (added)
        callListeners ([this, &collections] (Listener& listener) { listener.sampleCollectionAdded (*this, collections); });
    else
        callListeners ([this, &collections] (Listener& listener) { listener.sampleCollectionRemoved (*this, collections); });
}

void RemoteSoundLibrary::preloadChanged (const std::string& bytes, bool preload)
{
    Uuid uuid;
    // Here the UUID comes as raw bytes, not as text as in the added and removed notices. The cut
    // to 16 bytes matches `fillCollections`, so the same key is found.
    if (! uuidFromBytes (bytes.substr (0, 16), uuid))
        return;
    {
        const std::lock_guard<std::mutex> lock (collectionMutex);
        const auto found = sampleCollections.find (uuid);
        // An unknown collection gets no entry, and a repeated notice changes nothing. In both
        // cases the listeners are not called, so they hear of real changes alone.
        if (found == sampleCollections.end() || found->second.preload == preload)
            return;
        found->second.preload = preload;
    }
    callListeners ([this, &uuid, preload] (Listener& listener) { listener.sampleCollectionPreloadChanged (*this, uuid, preload); });
}
} // namespace Corvane
