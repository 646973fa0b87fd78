#pragma once

#include "Database/SoundDatabase.h"
#include "Library/SoundDatabaseViewBase.h"
#include "Library/SoundLibraryBase.h"
#include "Object/Object.h"

#include <Poco/Data/AbstractExtraction.h>
#include <Poco/Data/AbstractPreparation.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Corvane
{
/** The instrument's view over the sound database: it keeps the view's row ids in memory, in view
    order, and reads the records of a page with one statement. It is the whole table, the rows
    matching a search condition in the order of a sort condition, or, given a set-list object,
    the sounds its "Items" point at in item order (until "Items" goes, then the query again).
    It follows the library's changes and, for a set list, the changes of its items. */
class SoundDatabaseView : public SoundDatabaseViewBase,
                          public SoundLibraryBase::Listener,
                          public Object::Listener
{
public:
    /** Fills a list of records from a result set, one column type handler per selected column. */
    class RepeatedRecordExtraction : public Poco::Data::AbstractExtraction
    {
    public:
        /** Extracts into `records` through the handlers, in the order of the selected columns. */
        RepeatedRecordExtraction (Records& records, const std::vector<const SoundDatabase::ColumnTypeHandler*>& handlers);
        /** The number of handlers. */
        std::size_t numOfColumnsHandled() const override;
        /** The records extracted so far. */
        std::size_t numOfRowsHandled() const override;
        /** Unlimited. */
        std::size_t numOfRowsAllowed() const override;
        /** Appends one record (reusing a cleared one) and fills it from the columns from `pos` on. */
        std::size_t extract (std::size_t pos) override;
        /** A preparation of the same handlers from `pos` on. */
        Poco::Data::AbstractPreparation::Ptr createPreparation (PreparatorPtr& preparator, std::size_t pos) override;

    private:
        Records& records;
        const std::vector<const SoundDatabase::ColumnTypeHandler*>& handlers;
    };

    /** Prepares the result columns of a record extraction. */
    class RecordPreparation : public Poco::Data::AbstractPreparation
    {
    public:
        /** The handlers' columns from `pos` on. */
        RecordPreparation (PreparatorPtr preparator, std::size_t pos, const std::vector<const SoundDatabase::ColumnTypeHandler*>& handlers);
        /** Lets each handler prepare its column. */
        void prepare() override;

    private:
        std::size_t position;
        const std::vector<const SoundDatabase::ColumnTypeHandler*>& handlers;
    };

    /** The view of every row of the table in row-id order, reading all columns. */
    SoundDatabaseView (SoundDatabase& database, SoundLibraryBase& library);
    /** The view of the rows matching `search` in the order of `sort`, reading these columns (all
        for none); with a set-list object that has "Items", the sounds of its items instead. */
    SoundDatabaseView (SoundDatabase& database, SoundLibraryBase& library, Object* soundListObject,
                       std::vector<std::int32_t> readColumns, const SortCondition& sort, const SearchCondition& search);
    /** Leaves the library and the set list's objects. */
    ~SoundDatabaseView() override;

    /** The set-list object the view was made for, or null once it is gone. */
    Object* getSoundListObject() override;
    /** The number of rows. */
    int countResults() override;
    /** The records of rows startIndex .. startIndex+count-1; nothing is run when none is asked. */
    void readRecords (Records& records, int count, int startIndex) override;
    /** As the interface, through one look-up table of the row ids. */
    void getIndicesOfRowIds (const RowIdSet& rowIds, IndexSet& indices) override;
    /** The first index holding the row id, or -1. */
    int getIndexOfRowId (std::int64_t rowId) override;
    /** Appends the row ids of the indexes inside the view. */
    void getRowIdVectorOfIndices (const IndexSet& indices, std::vector<std::int64_t>& rowIds) override;
    /** Adds the row ids of the indexes inside the view. */
    void getRowIdsOfIndices (const IndexSet& indices, RowIdSet& rowIds) override;
    /** The row id at the index, or 0 outside the view. */
    std::int64_t getRowIdOfIndex (int index) override;
    /** The library given at construction. */
    SoundLibraryBase* getSoundLibrary() override;
    /** Rebuilds the column handlers and statements and tells the listeners. */
    void applyReadColumns() override;
    /** Rebuilds the statements, reads the rows again on next use and tells the listeners. */
    void applySortCondition() override;
    /** As `applySortCondition`. */
    void applySearchCondition() override;

    /** The statement that gives the row ids in view order. */
    const std::string& getRowIdQuery() const noexcept { return rowIdQuery; }
    /** The statement a page read completes with "(ids)" and the order clause. */
    const std::string& getRecordQuery() const noexcept { return recordQuery; }
    /** " ORDER BY ..." or empty. */
    const std::string& getOrderClause() const noexcept { return orderClause; }

    /** Marks the rows for reading again and tells the listeners, unless the view follows a set list.
        A known count is carried forward by counting only the added rows. */
    void soundsAdded (SoundLibraryBase& library, const RowIdSet& rowIds) override;
    /** Marks the rows for reading again and tells the listeners. */
    void soundsRemoved (SoundLibraryBase& library, const RowIdSet& rowIds) override;
    /** Marks the rows for reading again and tells the listeners. */
    void soundsChanged (SoundLibraryBase& library, const RowIdSet& rowIds) override;
    /** Forgets the library; the view answers from what it holds. */
    void soundLibraryDeleted (SoundLibraryBase& library) override;

    /** Forgets the set-list object or its "Items" (then answers from the query). */
    void objectDeleted (Object* object) override;
    /** An item now names another sound. */
    void objectValueChanged (Object* object, std::int32_t changeType) override;
    /** An item was replaced. */
    void objectChildChanged (Object* parent, std::int32_t index, Object* replacedChild) override;
    /** Items were inserted. */
    void objectChildAdded (Object* parent, std::int32_t index, std::int32_t count) override;
    /** Items were removed. */
    void objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count) override;
    /** Items were reordered. */
    void objectChildRearranged (Object* parent, const std::vector<std::int32_t>& newOrder) override;

private:
    SoundDatabase& database;
    SoundLibraryBase* library;
    Object* soundListObject = nullptr;
    Object* itemsGroup = nullptr;
    /** The items the view listens to; one removed from the list or replaced is let go. */
    std::set<Object*> observedItems;
    std::string rowIdQuery;
    std::string countQuery;
    std::string whereClause;
    std::string recordQuery;
    std::string orderClause;
    std::vector<const SoundDatabase::ColumnTypeHandler*> columnHandlers;

    std::mutex viewMutex;
    std::vector<std::int64_t> rowIds;
    bool dirty = true;
    // The row count while the rows are not read yet; -1 when not counted either.
    int staleCount = -1;
    // The table's highest row id when the known count (`staleCount`, or the listed rows) was
    // taken, read after it; -1 when none. Rows added above it are not in that count.
    std::int64_t countedThrough = -1;
    // Counts the changes of what the view lists: a read made outside the lock is kept only if
    // none came meanwhile.
    std::uint64_t changes = 0;
    // Look-up of the first index of each row id, built on demand for getIndicesOfRowIds.
    std::unordered_map<std::int64_t, int> indexOfRowId;
    std::vector<int> indexByOffset;
    std::int64_t firstTableRowId = 0;
    bool indexTableCurrent = false;

    void buildColumnHandlers();
    void buildQueries();
    void refreshLocked();
    /** The view's lock, held, with its rows listed; the rows from the database are read outside
        it. */
    std::unique_lock<std::mutex> lockListed();
    /** While `needed` (asked under the lock) and a few times at most: `read` with `query` outside
        the lock, and `keep` of what it read under it, unless the view changed meanwhile. */
    template <typename Needed, typename Read, typename Keep>
    void readApart (std::unique_lock<std::mutex>& lock, const std::string& query, Needed needed, Read read, Keep keep);
    /** Row ids, or a count, and then the table's highest row id. */
    using Listing = std::pair<std::vector<std::int64_t>, std::int64_t>;
    using Count = std::pair<std::int64_t, std::int64_t>;
    Listing readRowIds (const std::string& query);
    Count readCount (const std::string& query);
    void keepListingLocked (Listing listing);
    void keepCountLocked (Count count);
    /** Whether the first rows asked for are read without listing every row. */
    bool takesFirstRowsLocked (int count, int startIndex) const;
    void takeFirstRows (const std::string& query, int count, int startIndex, std::vector<std::int64_t>& taken);
    void buildIndexTableLocked();
    void markDirty();
    /** Marks the rows out of date, keeping a count known without reading them (-1: unknown). */
    void markDirtyLocked (int knownCount);
    std::int64_t highestRowId();
    int countAfterAddingLocked (const RowIdSet& added);
    /** Drops removed rows from a current listing; false, with nothing changed, when the view
        must list its rows again instead. */
    bool removeListedLocked (const RowIdSet& removed);
    void changeRows (const std::function<void()>& change);
    static std::int64_t rowIdOfItem (const Object* item);
    void stopObserving();
    /** Listens to an item of the list (once). */
    void observeItem (Object* item);
    /** Lets go of the items no longer in the list. */
    void forgetItemsNotListed();
};
} // namespace Corvane
