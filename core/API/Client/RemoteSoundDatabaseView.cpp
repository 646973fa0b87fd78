/*
 * Mirrors a view that lives on the instrument. Construction sends the columns and conditions held
 * by the base class and receives a view id, which the later requests carry. Requests pass through
 * one helper that refuses to send once the session recorded at construction is over. Row sets and
 * index sets travel as repeated number fields, which the set classes encode and decode. Update
 * notifications come back under the same view id and are passed on through the base class.
 */
#include "API/Client/RemoteSoundDatabaseView.h"

#include "API/Client/BlockingCall.h"
#include "API/Client/Client.h"
#include "API/Message/ServerMessages.pb.h"
#include "API/Message/SoundLibraryMessages.rpcz.h"
#include "Object/Object.h"

#include <limits>

namespace Corvane
{
namespace
{
using namespace ZubiProtocolMessage;

template <typename Call>
bool callService (const RemoteSoundDatabaseView& view, Client& client, std::int32_t deadline, Call&& call)
{
    // The session is tested before the service is fetched, so a view that outlived its session
    // costs no wait, and its old id is not sent to a later session, where it could name another
    // view.
    if (view.isSessionGone())
        return false;

    return callBlocking (client.getSoundLibraryService(), deadline, std::forward<Call> (call));
}

template <typename Field>
void addColumns (Field* field, const std::vector<std::int32_t>& columns)
{
    for (const auto column : columns)
        field->Add (column);
}
} // namespace

RemoteSoundDatabaseView::RemoteSoundDatabaseView (Client& owner, Object* list)
    : client (owner), soundList (list), session (owner.getSessionNumber())
{
    // `session` has to be set by now, because the helper used in `create` compares it with the
    // client's current session number.
    create();
}

RemoteSoundDatabaseView::RemoteSoundDatabaseView (Client& owner, Object* list, const std::vector<std::int32_t>& readColumns,
                                                  const SortCondition& sort, const SearchCondition& search)
    : SoundDatabaseViewBase (readColumns, sort, search), client (owner), soundList (list), session (owner.getSessionNumber())
{
    create();
}

void RemoteSoundDatabaseView::create()
{
    CreateViewRequest request;
    addColumns (request.mutable_read_column(), getReadColumns());
    *request.mutable_sort_condition() = getSortCondition();
    *request.mutable_search_condition() = getSearchCondition();
    // Without a sound list the field stays unset, and the view then covers the library's rows.
    if (soundList != nullptr)
        request.set_sound_list_object_id (soundList->getId());
    CreateViewResponse response;
    if (! callService (*this, client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.CreateView (request, &response, deadline); }))
        return;

    viewId = response.view_id();
    // An id of 0 means no view was made, so there is nothing to listen for. `registered` records
    // this for the destructor, which must undo the registration just when it took place.
    if (viewId != 0)
    {
        client.addServerMessageListener (viewId, this);
        registered = true;
    }
}

RemoteSoundDatabaseView::~RemoteSoundDatabaseView()
{
    deleteCache();
    // The listener leaves the registry before the instrument is asked to delete the view, so the
    // wait below does not run with this half-destroyed object still registered.
    if (registered)
        client.removeServerMessageListener (viewId, this);

    DeleteViewRequest request;
    request.set_view_id (viewId);
    DeleteViewResponse response;
    // The short deadline bounds how long closing a view can block. The outcome is not looked at,
    // since a destructor has nobody to report it to.
    callService (*this, client, deleteViewDeadlineMs, [&] (auto& stub, std::int32_t deadline) { stub.DeleteView (request, &response, deadline); });
}

int RemoteSoundDatabaseView::countResults()
{
    CountResultsRequest request;
    request.set_view_id (viewId);
    CountResultsResponse response;
    if (! callService (*this, client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.CountResults (request, &response, deadline); }))
        return 0;
    return static_cast<int> (response.count());
}

void RemoteSoundDatabaseView::readRecords (Records& records, int count, int startIndex)
{
    ReadRecordsRequest request;
    request.set_view_id (viewId);
    // Offset and limit select a window in the view's sorted order: a `startIndex` of 100 with a
    // `count` of 50 asks for positions 100 to 149.
    request.set_offset (startIndex);
    request.set_limit (count);
    ReadRecordsResponse response;
    if (callService (*this, client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.ReadRecords (request, &response, deadline); }))
        records.Swap (response.mutable_record());
}

void RemoteSoundDatabaseView::getIndicesOfRowIds (const RowIdSet& rowIds, IndexSet& indices)
{
    GetIndexOfRowIDRequest request;
    request.set_view_id (viewId);
    rowIds.toRepeatedField (request.mutable_row_id());
    GetIndexOfRowIDResponse response;
    if (callService (*this, client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetIndexOfRowID (request, &response, deadline); }))
        indices.fromRepeatedField (response.index());
}

int RemoteSoundDatabaseView::getIndexOfRowId (std::int64_t rowId)
{
    // The largest id has no successor to end its run with, and names no row.
    if (rowId == std::numeric_limits<std::int64_t>::max())
        return -1;

    GetIndexOfRowIDRequest request;
    request.set_view_id (viewId);
    // A row goes out as a half-open run, its id and the id after it: row 42 is sent as 42, 43.
    request.add_row_id (rowId);
    request.add_row_id (rowId + 1);
    GetIndexOfRowIDResponse response;
    if (! callService (*this, client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetIndexOfRowID (request, &response, deadline); })
        || response.index_size() == 0)
        return -1;
    // The answer is in run form as well, so its first number is the position of the row.
    return response.index (0);
}

void RemoteSoundDatabaseView::getRowIdVectorOfIndices (const IndexSet& indices, std::vector<std::int64_t>& rowIds)
{
    GetRowIDVectorOfIndexRequest request;
    request.set_view_id (viewId);
    indices.toRepeatedField (request.mutable_index());
    GetRowIDVectorOfIndexResponse response;
    // The vector takes the ids in the order of the answer, whereas `getRowIdsOfIndices` decodes
    // runs into a set, which suits callers that need membership and not order.
    if (callService (*this, client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetRowIDVectorOfIndex (request, &response, deadline); }))
        rowIds.assign (response.row_id().begin(), response.row_id().end());
}

void RemoteSoundDatabaseView::getRowIdsOfIndices (const IndexSet& indices, RowIdSet& rowIds)
{
    GetRowIDOfIndexRequest request;
    request.set_view_id (viewId);
    indices.toRepeatedField (request.mutable_index());
    GetRowIDOfIndexResponse response;
    if (callService (*this, client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetRowIDOfIndex (request, &response, deadline); }))
        rowIds.fromRepeatedField (response.row_id());
}

bool RemoteSoundDatabaseView::isSessionGone() const noexcept
{
    // Both tests are needed. After a reconnect the client is connected again, but its session
    // number differs: a view made in session 3 is gone once the client is in session 4.
    return client.isDisconnected() || client.getSessionNumber() != session;
}

SoundLibraryBase* RemoteSoundDatabaseView::getSoundLibrary()
{
    return client.getSoundLibrary();
}

void RemoteSoundDatabaseView::applyReadColumns()
{
    // Like the two methods below, this sends the value the base class already holds. No result is
    // returned, so a caller cannot tell from here whether the instrument took it.
    SetReadColumnsRequest request;
    request.set_view_id (viewId);
    addColumns (request.mutable_read_column(), getReadColumns());
    SetReadColumnsResponse response;
    callService (*this, client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.SetReadColumns (request, &response, deadline); });
}

void RemoteSoundDatabaseView::applySortCondition()
{
    SetSortConditionRequest request;
    request.set_view_id (viewId);
    *request.mutable_sort_condition() = getSortCondition();
    SetSortConditionResponse response;
    callService (*this, client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.SetSortCondition (request, &response, deadline); });
}

void RemoteSoundDatabaseView::applySearchCondition()
{
    SetSearchConditionRequest request;
    request.set_view_id (viewId);
    *request.mutable_search_condition() = getSearchCondition();
    SetSearchConditionResponse response;
    callService (*this, client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.SetSearchCondition (request, &response, deadline); });
}

void RemoteSoundDatabaseView::handleServerMessage (const ServerPublishMessage& message)
{
    // A later session's view of the same id is another view.
    if (message.server_message_type_case() == ServerPublishMessage::kSoundDatabaseViewUpdated && ! isSessionGone())
        notifyViewUpdated();
}
} // namespace Corvane
