#pragma once

#include "API/Client/ServerMessageListener.h"
#include "Library/SoundDatabaseViewBase.h"
#include "Object/ObjectReference.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Corvane
{
class Client;

/** The editor's proxy of a view kept on the instrument: every operation is a blocking call of
    the sound-library service addressing the view by its id, and the instrument's view-updated
    notification becomes this view's update notification. Failed calls answer the defaults
    (0, -1, unchanged outputs) without a message. */
class RemoteSoundDatabaseView : public SoundDatabaseViewBase, public ServerMessageListener
{
public:
    /** How long the destructor waits for `DeleteView`. */
    static constexpr std::int32_t deleteViewDeadlineMs = 500;

    /** A view of every row (or of a set list's items), with no read columns and default
        conditions; creates it on the instrument. */
    RemoteSoundDatabaseView (Client& owner, Object* soundList);
    /** A view with copies of the columns and conditions; creates it on the instrument. */
    RemoteSoundDatabaseView (Client& owner, Object* soundList, const std::vector<std::int32_t>& readColumns,
                             const SortCondition& sort, const SearchCondition& search);
    /** Deletes the row cache, leaves the notifications and deletes the instrument's view. */
    ~RemoteSoundDatabaseView() override;

    /** The set list the view follows, or null. */
    Object* getSoundListObject() override { return soundList.get(); }
    /** The number of rows; 0 on failure. */
    int countResults() override;
    /** Exchanges `records` with the rows read; unchanged on failure. */
    void readRecords (Records& records, int count, int startIndex) override;
    /** Replaces `indices` by the positions of the rows; unchanged on failure. */
    void getIndicesOfRowIds (const RowIdSet& rowIds, IndexSet& indices) override;
    /** The position of a row, -1 when the view does not hold it or on failure. */
    int getIndexOfRowId (std::int64_t rowId) override;
    /** Replaces `rowIds` by the rows at the positions, in order; unchanged on failure. */
    void getRowIdVectorOfIndices (const IndexSet& indices, std::vector<std::int64_t>& rowIds) override;
    /** Replaces `rowIds` by the rows at the positions; unchanged on failure. */
    void getRowIdsOfIndices (const IndexSet& indices, RowIdSet& rowIds) override;
    /** The client's remote sound library. */
    SoundLibraryBase* getSoundLibrary() override;
    /** Sends the read columns. */
    void applyReadColumns() override;
    /** Sends the sort condition. */
    void applySortCondition() override;
    /** Sends the search condition. */
    void applySearchCondition() override;

    /** The instrument's view-updated notification. */
    void handleServerMessage (const ZubiProtocolMessage::ServerPublishMessage& message) override;

    /** The instrument's id of the view; 0 when it could not be created. */
    std::int64_t getViewId() const noexcept { return viewId; }

    /** True once the session the view was made in has ended: its id means nothing to the
        instrument of a later session (a restarted one numbers its views from 1 again), so every
        call then fails with the defaults. */
    bool isSessionGone() const noexcept;

private:
    Client& client;
    ObjectReference<Object> soundList;
    const std::uint64_t session;
    std::int64_t viewId = 0;
    bool registered = false;

    void create();
};
} // namespace Corvane
