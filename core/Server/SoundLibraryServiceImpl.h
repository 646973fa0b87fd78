#pragma once

#include "API/Message/SoundLibraryMessages.rpcz.h"
#include "Library/SoundDatabaseViewBase.h"
#include "Library/SoundLibraryBase.h"
#include "Server/ServerListener.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace Corvane
{
class HeldFolders;
class Server;
class SoundLibrary;

/** The instrument side of the sound-library service: database views a client creates, counts
    and reads a page at a time, the reading of records and the library's queries; every change of
    the library and of each view is published to all clients.

    A view id is a number from a counter, never reused and only looked up in the service's table.
    A view belongs to the admitted client that made it and goes when that client's admission
    ends (`Remove` or a closed connection); a client holds at most `maxViewsPerClient` views, and
    to any other client its id names no view.

    Paths from clients (imports and exports) are taken from the data folder when relative and
    must lie inside it and outside its "Internal" folder, links resolved; anything else answers
    RESULT_FILE_IO_ERROR with nothing read or written.

    Collection and remapping requests whose UUIDs are not 16 bytes answer RESULT_WRONG_PARAMETER
    and change nothing; a library exception answers RESULT_GENERIC_FAILURE.

    Requests naming a set of row ids cost what the rows there are cost, whatever span of ids the
    set covers; edits, deletions and exports of more rows than a limit are refused, and so is
    every request whose list of names, columns or data types is past its bound (the log says
    which). */
class SoundLibraryServiceImpl : public ZubiProtocolMessage::SoundLibraryService,
                                public SoundLibraryBase::Listener,
                                public SoundDatabaseViewBase::Listener,
                                public ServerListener
{
public:
    /** A set of row ids. */
    using RowIdSet = SoundLibraryBase::RowIdSet;

    /** The views one client may hold at once. */
    static constexpr std::size_t maxViewsPerClient = 64;
    /** The most rows one request may change, delete or export through a set of row ids (each may
        mean a stored file written or removed), and the most entries of the lists that
        DuplicateSound, ExportToBuffer and UpdateObjectInfo take: more is answered
        RESULT_WRONG_PARAMETER with nothing done, so that no request holds a worker for long. */
    static constexpr std::int64_t maxRowsPerRequest = 250;
    /** The most stored performances one UpdateProgramInPerformance reloads, in the same way. */
    static constexpr std::int64_t maxPerformancesPerUpdate = 32;
    /** The most separate runs a set of row ids or indices that a request reads may hold, and
        (`maxRowsPerRequest`) one that a request changes: the runs cost queries whether or not
        they hold a row, so more is answered RESULT_WRONG_PARAMETER at once. Also the most UUIDs
        one GetRowIdsForUuids looks up, one query each. */
    static constexpr std::size_t maxRunsPerSet = 16384;
    /** The most entries of a list of names one request may hold: the tags AddTag and RemoveTag
        take, each list of an object information (tags, genres, categories, song titles and
        artists, additional types), the bank names and the columns or data types a request
        names. A sound's tags show as a row of buttons in the librarian and its other lists hold
        a few entries each, so no editor request comes near; more is answered
        RESULT_WRONG_PARAMETER with nothing done. */
    static constexpr int maxNamesPerList = 1024;
    /** The most bytes the names of one such list may hold together (about 16 a name). A tag
        added to many rows is written into each row and its stored file, so this bounds what a
        request of `maxRowsPerRequest` rows writes. */
    static constexpr std::size_t maxNameBytesPerList = 16384;

    /** A service of this server over the library; it listens to the library and the server. */
    SoundLibraryServiceImpl (Server& server, SoundLibrary& library);
    /** Leaves the library and the server, then destroys every view. */
    ~SoundLibraryServiceImpl() override;

    /** Makes a view for the calling client; RESULT_WRONG_PARAMETER when it holds the most views. */
    void CreateView (const ZubiProtocolMessage::CreateViewRequest& request, rpcz::reply<ZubiProtocolMessage::CreateViewResponse> reply) override;
    /** Destroys a view; RESULT_NO_OBJECT for an unknown id. */
    void DeleteView (const ZubiProtocolMessage::DeleteViewRequest& request, rpcz::reply<ZubiProtocolMessage::DeleteViewResponse> reply) override;
    /** Replaces a view's read columns. */
    void SetReadColumns (const ZubiProtocolMessage::SetReadColumnsRequest& request,
                         rpcz::reply<ZubiProtocolMessage::SetReadColumnsResponse> reply) override;
    /** Replaces a view's sort condition. */
    void SetSortCondition (const ZubiProtocolMessage::SetSortConditionRequest& request,
                           rpcz::reply<ZubiProtocolMessage::SetSortConditionResponse> reply) override;
    /** Replaces a view's search condition. */
    void SetSearchCondition (const ZubiProtocolMessage::SetSearchConditionRequest& request,
                             rpcz::reply<ZubiProtocolMessage::SetSearchConditionResponse> reply) override;
    /** A view's number of rows. */
    void CountResults (const ZubiProtocolMessage::CountResultsRequest& request, rpcz::reply<ZubiProtocolMessage::CountResultsResponse> reply) override;
    /** The records of `limit` rows of a view from `offset` on. */
    void ReadRecords (const ZubiProtocolMessage::ReadRecordsRequest& request, rpcz::reply<ZubiProtocolMessage::ReadRecordsResponse> reply) override;
    /** The indexes of the rows of a row-id set that are in a view. */
    void GetIndexOfRowID (const ZubiProtocolMessage::GetIndexOfRowIDRequest& request,
                          rpcz::reply<ZubiProtocolMessage::GetIndexOfRowIDResponse> reply) override;
    /** The row ids at a set of indexes, as a set. */
    void GetRowIDOfIndex (const ZubiProtocolMessage::GetRowIDOfIndexRequest& request,
                          rpcz::reply<ZubiProtocolMessage::GetRowIDOfIndexResponse> reply) override;
    /** The row ids at a set of indexes, one per index in index order. */
    void GetRowIDVectorOfIndex (const ZubiProtocolMessage::GetRowIDVectorOfIndexRequest& request,
                                rpcz::reply<ZubiProtocolMessage::GetRowIDVectorOfIndexResponse> reply) override;
    /** One record by row id or UUID. */
    void ReadRecord (const ZubiProtocolMessage::ReadRecordRequest& request, rpcz::reply<ZubiProtocolMessage::ReadRecordResponse> reply) override;
    /** The records of the existing rows of a row-id set. */
    void ReadMultipleRecords (const ZubiProtocolMessage::ReadMultipleRecordsRequest& request,
                              rpcz::reply<ZubiProtocolMessage::ReadMultipleRecordsResponse> reply) override;
    /** The record of a set's first row and the asked columns whose values all its rows share. */
    void GetExampleRecord (const ZubiProtocolMessage::GetExampleRecordRequest& request,
                           rpcz::reply<ZubiProtocolMessage::GetExampleRecordResponse> reply) override;
    /** The bytes the stored files of a set's rows take; RESULT_FILE_IO_ERROR when one is missing. */
    void GetStorageSize (const ZubiProtocolMessage::GetStorageSizeRequest& request,
                         rpcz::reply<ZubiProtocolMessage::GetStorageSizeResponse> reply) override;
    /** One row id per UUID in order; 0 for a UUID no row holds and for an entry that is not 16 bytes.
        More UUIDs than `maxRunsPerSet` answer RESULT_WRONG_PARAMETER. */
    void GetRowIdsForUuids (const ZubiProtocolMessage::GetRowIdsForUuidsRequest& request,
                            rpcz::reply<ZubiProtocolMessage::GetRowIdsForUuidsResponse> reply) override;
    /** The rows of any of the data types. */
    void GetIdsMatchingDataTypes (const ZubiProtocolMessage::GetIdsMatchingDataTypesRequest& request,
                                  rpcz::reply<ZubiProtocolMessage::GetIdsMatchingDataTypesResponse> reply) override;
    /** The distinct texts of a column, over the rows of a data type or all rows. */
    void GetUniqueStringValues (const ZubiProtocolMessage::GetUniqueStringValuesRequest& request,
                                rpcz::reply<ZubiProtocolMessage::GetUniqueStringValuesResponse> reply) override;
    /** The collection names of the rows of the data types. */
    void GetCollectionNames (const ZubiProtocolMessage::GetCollectionNamesRequest& request,
                             rpcz::reply<ZubiProtocolMessage::GetCollectionNamesResponse> reply) override;
    /** The preset instrument categories, then those the rows of a data type add. */
    void GetInstruments (const ZubiProtocolMessage::GetInstrumentsRequest& request,
                         rpcz::reply<ZubiProtocolMessage::GetInstrumentsResponse> reply) override;

    /** Imports one file of the data folder (not of its "Internal" folder). */
    void ImportFile (const ZubiProtocolMessage::ImportFileRequest& request, rpcz::reply<ZubiProtocolMessage::ImportFileResponse> reply) override;
    /** Imports every file below a folder of the data folder (not of its "Internal" folder). */
    void ImportFolder (const ZubiProtocolMessage::ImportFolderRequest& request,
                       rpcz::reply<ZubiProtocolMessage::ImportFolderResponse> reply) override;
    /** Imports stored sounds sent in the request, stopping at the first that is not taken. */
    void ImportFromBuffer (const ZubiProtocolMessage::ImportFromBufferRequest& request,
                           rpcz::reply<ZubiProtocolMessage::ImportFromBufferResponse> reply) override;
    /** Replaces the object information of sounds by UUID, under the object-tree lock. */
    void UpdateObjectInfo (const ZubiProtocolMessage::UpdateObjectInfoRequest& request,
                           rpcz::reply<ZubiProtocolMessage::UpdateObjectInfoResponse> reply) override;
    /** Exports every exportable sound below a folder of the data folder. */
    void ExportAll (const ZubiProtocolMessage::ExportAllRequest& request, rpcz::reply<ZubiProtocolMessage::ExportAllResponse> reply) override;
    /** Exports the rows of a set (at most `maxRowsPerRequest`) below a folder of the data folder. */
    void ExportLibrary (const ZubiProtocolMessage::ExportLibraryRequest& request,
                        rpcz::reply<ZubiProtocolMessage::ExportLibraryResponse> reply) override;
    /** The stored files of rows, one buffer each, up to and including the first that fails. */
    void ExportToBuffer (const ZubiProtocolMessage::ExportToBufferRequest& request,
                         rpcz::reply<ZubiProtocolMessage::ExportToBufferResponse> reply) override;
    /** Rebuilds the database from the library's files and answers the counts. */
    void RebuildDatabase (const ZubiProtocolMessage::RebuildDatabaseRequest& request,
                          rpcz::reply<ZubiProtocolMessage::RebuildDatabaseResponse> reply) override;
    /** Gives the chosen columns of the rows the example record's values (at most `maxRowsPerRequest` rows). */
    void UpdateMetadata (const ZubiProtocolMessage::UpdateMetadataRequest& request,
                         rpcz::reply<ZubiProtocolMessage::UpdateMetadataResponse> reply) override;
    /** Adds tags (at most `maxNamesPerList`, `maxNameBytesPerList` bytes) to the rows (at most `maxRowsPerRequest`). */
    void AddTag (const ZubiProtocolMessage::AddTagRequest& request, rpcz::reply<ZubiProtocolMessage::AddTagResponse> reply) override;
    /** Removes tags (bounded as `AddTag`'s) from the rows (at most `maxRowsPerRequest`). */
    void RemoveTag (const ZubiProtocolMessage::RemoveTagRequest& request, rpcz::reply<ZubiProtocolMessage::RemoveTagResponse> reply) override;
    /** Deletes the rows and their stored files (at most `maxRowsPerRequest`). */
    void DeleteSound (const ZubiProtocolMessage::DeleteSoundRequest& request, rpcz::reply<ZubiProtocolMessage::DeleteSoundResponse> reply) override;
    /** Deletes every sound of the data types. */
    void DeleteAllSoundsForType (const ZubiProtocolMessage::DeleteAllSoundsForTypeRequest& request,
                                 rpcz::reply<ZubiProtocolMessage::DeleteAllSoundsForTypeResponse> reply) override;
    /** Copies sounds to new rows and files. */
    void DuplicateSound (const ZubiProtocolMessage::DuplicateSoundRequest& request,
                         rpcz::reply<ZubiProtocolMessage::DuplicateSoundResponse> reply) override;

    /** The UUID and name of every multisample of the named banks. */
    void GetCollectionMultiSampleList (const ZubiProtocolMessage::GetCollectionMultiSampleListRequest& request,
                                       rpcz::reply<ZubiProtocolMessage::GetCollectionMultiSampleListResponse> reply) override;
    /** The table a remapping would use, with its log; no lock. */
    void GetMultiSampleRemapTable (const ZubiProtocolMessage::GetMultiSampleRemapTableRequest& request,
                                   rpcz::reply<ZubiProtocolMessage::GetMultiSampleRemapTableResponse> reply) override;
    /** Remaps the stored sounds' multisample references under the object-tree lock; answers the
        log and the number of references changed. */
    void RemapMultiSampleReferences (const ZubiProtocolMessage::RemapMultiSampleReferencesRequest& request,
                                     rpcz::reply<ZubiProtocolMessage::RemapMultiSampleReferencesResponse> reply) override;
    /** The first collection of exactly this name; the null UUID when none has it. */
    void GetSampleCollectionUuid (const ZubiProtocolMessage::GetSampleCollectionUuidRequest& request,
                                  rpcz::reply<ZubiProtocolMessage::GetSampleCollectionUuidResponse> reply) override;
    /** Name, UUID, preload flag and sizes of every collection, in UUID order. */
    void GetAllSampleCollectionInfo (const ZubiProtocolMessage::GetAllSampleCollectionInfoRequest& request,
                                     rpcz::reply<ZubiProtocolMessage::GetAllSampleCollectionInfoResponse> reply) override;
    /** The library's wave-motion data size (0 on the instrument). */
    void GetTotalWaveMotionDataSize (const ZubiProtocolMessage::GetTotalWaveMotionDataSizeRequest& request,
                                     rpcz::reply<ZubiProtocolMessage::GetTotalWaveMotionDataSizeResponse> reply) override;
    /** Sets a collection's preload flag; the library saves its preferences. */
    void SetSampleCollectionPreload (const ZubiProtocolMessage::SetSampleCollectionPreloadRequest& request,
                                     rpcz::reply<ZubiProtocolMessage::SetSampleCollectionPreloadResponse> reply) override;

    /** Reloads the programs inside stored performances (at most `maxPerformancesPerUpdate`, with
        backups when asked), each under the object-tree lock; one record per performance handled. */
    void UpdateProgramInPerformance (const ZubiProtocolMessage::UpdateProgramInPerformanceRequest& request,
                                     rpcz::reply<ZubiProtocolMessage::UpdateProgramInPerformanceResponse> reply) override;
    /** Runs one of the product's conversion tasks; answers the rows it changed. */
    void PerformSoundConversionTasks (const ZubiProtocolMessage::PerformSoundConversionTasksRequest& request,
                                      rpcz::reply<ZubiProtocolMessage::PerformSoundConversionTasksResponse> reply) override;
    /** The product's report of a type. */
    void GenerateReport (const ZubiProtocolMessage::GenerateReportRequest& request,
                         rpcz::reply<ZubiProtocolMessage::GenerateReportResponse> reply) override;

    /** Publishes the registered collections (names and text UUIDs). */
    void sampleCollectionAdded (SoundLibraryBase& library, const std::map<Uuid, std::string>& collections) override;
    /** Publishes the deleted collections (names and text UUIDs). */
    void sampleCollectionRemoved (SoundLibraryBase& library, const std::map<Uuid, std::string>& collections) override;
    /** Publishes a collection's new preload flag. */
    void sampleCollectionPreloadChanged (SoundLibraryBase& library, const Uuid& collection, bool preload) override;
    /** Publishes the added rows. */
    void soundsAdded (SoundLibraryBase& library, const RowIdSet& rowIds) override;
    /** Publishes the removed rows. */
    void soundsRemoved (SoundLibraryBase& library, const RowIdSet& rowIds) override;
    /** Publishes the changed rows. */
    void soundsChanged (SoundLibraryBase& library, const RowIdSet& rowIds) override;
    /** Forgets the library, which is going. */
    void soundLibraryDeleted (SoundLibraryBase& library) override;
    /** Publishes that a view's rows may have changed; takes no lock of the view table. */
    void viewUpdated (SoundDatabaseViewBase& view) override;
    /** Destroys the views of a client whose admission ended. */
    void serverClientEnded (std::int32_t clientId) override;

    /** The number of views the service holds. */
    std::size_t getNumViews();

private:
    struct ViewEntry
    {
        std::int32_t owner = 0;
        std::unique_ptr<SoundDatabaseViewBase> view;
    };

    Server& server;
    std::atomic<SoundLibrary*> library;

    std::mutex viewTableMutex;
    std::map<std::int64_t, ViewEntry> views;
    std::int64_t nextViewId = 1;

    // The id of each live view, for its notifications, which must not take the table's mutex.
    std::mutex viewIdMutex;
    std::unordered_map<const SoundDatabaseViewBase*, std::int64_t> viewIds;

    template <typename Request, typename Response, typename Work>
    void withView (const char* method, const Request& request, rpcz::reply<Response>& reply, Work&& work);
    void forgetViewId (const SoundDatabaseViewBase* view);
    void publishRows (const RowIdSet& rowIds, int kind);
    SoundLibrary& requireLibrary() const;
    /** A client's path as a path of the data folder (nothing when it lies outside it or inside
        "Internal"); every method that takes a client's path goes through it. */
    std::optional<std::string> resolveClientPath (const std::string& path) const;
    /** The folder at a path that `resolveClientPath` gave, opened beneath the data folder with no
        link followed and held for an import's walk ("Internal" left out of the data folder's);
        null when it cannot be opened so. */
    std::unique_ptr<HeldFolders> holdClientFolder (const std::string& resolvedPath) const;
    /** The import options of a request's common fields. */
    template <typename Request>
    SoundLibraryBase::ImportOptions importOptionsOf (const Request& request);
    /** Runs a library edit of the rows of a set (or of no set); RESULT_WRONG_PARAMETER when the set
        holds more than `maxRowsPerRequest` rows or runs, RESULT_FILE_IO_ERROR when the edit failed. */
    template <typename Response, typename Edit>
    void editLibrary (const char* method, rpcz::reply<Response>& reply, const RowIdSet* rowIds, Edit&& edit);
    template <typename Response, typename Request>
    void exportToFolder (const char* method, const Request& request, rpcz::reply<Response>& reply, bool exportAll);
};
} // namespace Corvane
