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
#include <unordered_map>

namespace Corvane
{
class Server;
class SoundLibrary;

/** The instrument side of the sound-library service: database views a client creates, counts
    and reads a page at a time, the reading of records and the library's queries; every change of
    the library and of each view is published to all clients.

    A view id is a number from a counter, never reused and only looked up in the service's table.
    A view belongs to the admitted client that made it and goes when that client's admission
    ends (`Remove` or a closed connection); a client holds at most `maxViewsPerClient` views.

    Stand-in in part: the import, export, edit and collection methods come with the library's
    edits and sample collections; until then the generated base answers them "not implemented". */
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
    /** One row id per UUID in order; 0 for a UUID no row holds and for an entry that is not 16 bytes. */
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
};
} // namespace Corvane
