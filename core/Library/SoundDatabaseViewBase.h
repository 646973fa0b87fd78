#pragma once

#include "Container/ListenerList.h"
#include "Container/SparseSet.h"
#include "Database/SoundDatabaseRecord.pb.h"
#include "Database/SoundDatabaseSearchCondition.pb.h"
#include "Database/SoundDatabaseSortCondition.pb.h"

#include <google/protobuf/repeated_ptr_field.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Corvane
{
class Object;
class SoundLibraryBase;

/** A view of rows of the sound database: the rows matching a search condition in the order of a
    sort condition, or the sounds of one set list. A row is known by its row id (the record's
    `ID`) and by its row index (its 0-based place in the view's order). Implemented over the local
    database and by the editor's proxy of an instrument's view; the librarian reads views a page
    at a time through the row cache (`getCache`).

    The conditions and read columns are replaced without a lock: whoever calls the setters must
    not use the view from another thread meanwhile. */
class SoundDatabaseViewBase
{
public:
    /** A database record. */
    using Record = ZubiProtocolMessage::SoundDatabase::Record;
    /** A list of records. */
    using Records = google::protobuf::RepeatedPtrField<Record>;
    /** A set of row ids. */
    using RowIdSet = SparseSet<std::int64_t>;
    /** A set of row indexes. */
    using IndexSet = SparseSet<std::int32_t>;
    /** The sort condition. */
    using SortCondition = ZubiProtocolMessage::SoundDatabase::SortCondition;
    /** The search condition. */
    using SearchCondition = ZubiProtocolMessage::SoundDatabase::SearchCondition;

    /** Hears that a view's rows may have changed. */
    class Listener
    {
    public:
        /** Destroys the listener; it must have left its views. */
        virtual ~Listener() = default;
        /** The view's rows may have changed; cached rows are gone already. */
        virtual void viewUpdated (SoundDatabaseViewBase& view) = 0;
    };

    class Cache;

    /** A view with no read columns and default conditions. */
    SoundDatabaseViewBase();
    /** A view reading these columns (all for none) with copies of the conditions. */
    SoundDatabaseViewBase (std::vector<std::int32_t> readColumns, const SortCondition& sort, const SearchCondition& search);
    /** Deletes the row cache first, so it leaves the library's listeners. */
    virtual ~SoundDatabaseViewBase();

    SoundDatabaseViewBase (const SoundDatabaseViewBase&) = delete;
    SoundDatabaseViewBase& operator= (const SoundDatabaseViewBase&) = delete;

    //==============================================================================
    /** The set-list object whose items the view follows, or null. */
    virtual Object* getSoundListObject() = 0;
    /** The number of rows. */
    virtual int countResults() = 0;
    /** Replaces `records` with the records of rows startIndex .. startIndex+count-1 in view
        order; fewer at the end of the view. */
    virtual void readRecords (Records& records, int count, int startIndex) = 0;
    /** Adds [index, index+1) to `indices` for every row id of the set that is in the view, one
        `getIndexOfRowId` each; `indices` is not cleared first. */
    virtual void getIndicesOfRowIds (const RowIdSet& rowIds, IndexSet& indices);
    /** The row index of a row id, or -1 when the view does not hold it. */
    virtual int getIndexOfRowId (std::int64_t rowId) = 0;
    /** Appends the row id of every index of the set, in ascending index order; indexes without a
        row are skipped. */
    virtual void getRowIdVectorOfIndices (const IndexSet& indices, std::vector<std::int64_t>& rowIds) = 0;
    /** Adds the row id of every index of the set. */
    virtual void getRowIdsOfIndices (const IndexSet& indices, RowIdSet& rowIds) = 0;
    /** The row id at an index; 0 when `getRowIdsOfIndices` gives no row id or more than one. */
    virtual std::int64_t getRowIdOfIndex (int index);
    /** Adds the row id of every row. */
    virtual void getAllRowIds (RowIdSet& rowIds);
    /** The library whose rows the view shows. */
    virtual SoundLibraryBase* getSoundLibrary() = 0;
    /** Called after the read columns were replaced. */
    virtual void applyReadColumns() {}
    /** Called after the sort condition was replaced. */
    virtual void applySortCondition() {}
    /** Called after the search condition was replaced. */
    virtual void applySearchCondition() {}

    //==============================================================================
    /** Replaces the read columns, drops cached rows and calls `applyReadColumns`. */
    void setReadColumns (const std::vector<std::int32_t>& columns);
    /** Replaces the sort condition, drops cached rows and calls `applySortCondition`. */
    void setSortCondition (const SortCondition& sort);
    /** Replaces the search condition, drops cached rows and calls `applySearchCondition`. */
    void setSearchCondition (const SearchCondition& search);

    /** The columns records read through the view carry; empty means all. */
    const std::vector<std::int32_t>& getReadColumns() const noexcept { return readColumns; }
    /** The sort condition. */
    const SortCondition& getSortCondition() const noexcept { return sortCondition; }
    /** The search condition. */
    const SearchCondition& getSearchCondition() const noexcept { return searchCondition; }

    /** The view's row cache, made (or reset) for pages of `pageSize` rows in `pageCount` buffers.
        Null, with nothing changed, for a page size below 1 or fewer than 2 buffers: with one
        buffer a read-ahead would reuse the buffer of the page being read. The view owns it. */
    Cache* getCache (int pageSize, int pageCount);

    /** Drops cached rows, then tells every listener `viewUpdated`. */
    void notifyViewUpdated();
    /** Adds a listener (not twice). */
    void addListener (Listener* listener) { listeners.add (listener); }
    /** Removes a listener; one removed during a notification is not called again by it. */
    void removeListener (Listener* listener) { listeners.remove (listener); }

protected:
    /** Deletes the row cache now, so that it leaves the library while the view is still whole. */
    void deleteCache();

private:
    ListenerList<Listener> listeners;
    std::vector<std::int32_t> readColumns;
    SortCondition sortCondition;
    SearchCondition searchCondition;
    std::mutex cacheMutex;
    std::unique_ptr<Cache> cache;

    void resetCache();
};
} // namespace Corvane
