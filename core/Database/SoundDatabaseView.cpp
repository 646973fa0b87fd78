#include "Database/SoundDatabaseView.h"

#include "Database/SQLiteRows.h"
#include "Database/SoundDatabaseQueryText.h"
#include "Parameter/Value.h"

#include <Poco/Data/AbstractPreparator.h>
#include <Poco/Data/Limit.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace Corvane
{
namespace
{
constexpr int numColumns = 29;
constexpr const char* itemsName = "Items";
// The rows at the top of a list that are read without listing every row first: a list's first
// page and the page read ahead of it, with some room.
constexpr int firstRowsWithoutListing = 100;
// How often a read made outside the view's lock is made again when the view changed meanwhile.
constexpr int readsApart = 3;

bool isColumn (int column) { return column >= 0 && column < numColumns; }
} // namespace

//==============================================================================
SoundDatabaseView::RepeatedRecordExtraction::RepeatedRecordExtraction (Records& output,
                                                                      const std::vector<const SoundDatabase::ColumnTypeHandler*>& columnHandlers)
    : records (output),
      handlers (columnHandlers)
{
}

std::size_t SoundDatabaseView::RepeatedRecordExtraction::numOfColumnsHandled() const { return handlers.size(); }
std::size_t SoundDatabaseView::RepeatedRecordExtraction::numOfRowsHandled() const { return static_cast<std::size_t> (records.size()); }
std::size_t SoundDatabaseView::RepeatedRecordExtraction::numOfRowsAllowed() const { return getLimit(); }

std::size_t SoundDatabaseView::RepeatedRecordExtraction::extract (std::size_t pos)
{
    // Add() hands back a cleared element left by Clear() before allocating a new one.
    auto& record = *records.Add();
    auto extractor = getExtractor();
    for (std::size_t k = 0; k < handlers.size(); ++k)
        handlers[k]->extract (pos + k, extractor, record);
    return handlers.size();
}

Poco::Data::AbstractPreparation::Ptr SoundDatabaseView::RepeatedRecordExtraction::createPreparation (PreparatorPtr& preparator, std::size_t pos)
{
    return new RecordPreparation (preparator, pos, handlers);
}

SoundDatabaseView::RecordPreparation::RecordPreparation (PreparatorPtr preparator, std::size_t pos,
                                                         const std::vector<const SoundDatabase::ColumnTypeHandler*>& columnHandlers)
    : Poco::Data::AbstractPreparation (preparator),
      position (pos),
      handlers (columnHandlers)
{
}

void SoundDatabaseView::RecordPreparation::prepare()
{
    for (std::size_t k = 0; k < handlers.size(); ++k)
        handlers[k]->prepare (position + k, preparation());
}

//==============================================================================
SoundDatabaseView::SoundDatabaseView (SoundDatabase& table, SoundLibraryBase& soundLibrary)
    : database (table),
      library (&soundLibrary)
{
    // Ordered: without it SQLite may read a covering index, in that index's order.
    rowIdQuery = "SELECT rowid FROM " + database.getSqlTableName() + " ORDER BY rowid";
    countQuery = "SELECT count(*) FROM " + database.getSqlTableName();
    recordQuery = "SELECT * FROM " + database.getSqlTableName() + " WHERE rowid IN ";
    buildColumnHandlers();
    library->addListener (this);
}

SoundDatabaseView::SoundDatabaseView (SoundDatabase& table, SoundLibraryBase& soundLibrary, Object* soundList,
                                      std::vector<std::int32_t> columns, const SortCondition& sort, const SearchCondition& search)
    : SoundDatabaseViewBase (std::move (columns), sort, search),
      database (table),
      library (&soundLibrary),
      soundListObject (soundList)
{
    if (soundListObject != nullptr)
        itemsGroup = soundListObject->getChildByName (itemsName);
    if (itemsGroup != nullptr)
    {
        itemsGroup->addListener (this);
        for (std::int32_t i = 0; i < itemsGroup->getNumChildren(); ++i)
            observeItem (itemsGroup->getChild (i));
        soundListObject->addListener (this);
    }
    library->addListener (this);
    buildColumnHandlers();
    buildQueries();
}

SoundDatabaseView::~SoundDatabaseView()
{
    if (library != nullptr)
        library->removeListener (this);
    stopObserving();
    deleteCache();
}

void SoundDatabaseView::stopObserving()
{
    // Items that left the list may outlive the view: each one it listens to lets it go.
    for (auto* item : observedItems)
        item->removeListener (this);
    observedItems.clear();
    if (itemsGroup != nullptr)
        itemsGroup->removeListener (this);
    // Also once its items group went: the set list itself may outlive the view.
    if (soundListObject != nullptr)
        soundListObject->removeListener (this);
}

void SoundDatabaseView::observeItem (Object* item)
{
    if (item != nullptr && observedItems.insert (item).second)
        item->addListener (this);
}

void SoundDatabaseView::forgetItemsNotListed()
{
    std::set<Object*> listed;
    if (itemsGroup != nullptr)
        for (std::int32_t i = 0; i < itemsGroup->getNumChildren(); ++i)
            listed.insert (itemsGroup->getChild (i));
    for (auto item = observedItems.begin(); item != observedItems.end();)
    {
        if (listed.count (*item) != 0)
        {
            ++item;
            continue;
        }
        (*item)->removeListener (this);
        item = observedItems.erase (item);
    }
}

//==============================================================================
void SoundDatabaseView::buildColumnHandlers()
{
    columnHandlers.clear();
    for (const int column : getReadColumns())
        if (isColumn (column))
            columnHandlers.push_back (SoundDatabase::getColumnTypeHandler (column));
    // A list naming no column reads every column, as the record statement then selects "*".
    if (columnHandlers.empty())
        for (int column = 0; column < numColumns; ++column)
            columnHandlers.push_back (SoundDatabase::getColumnTypeHandler (column));
}

void SoundDatabaseView::buildQueries()
{
    const auto& table = database.getSqlTableName();
    const auto candidates = database.getKeywordCandidatesTest (getSearchCondition());
    rowIdQuery = SoundDatabaseQueryText::rowStatement (table, getSearchCondition(), getSortCondition(), candidates);
    const auto where = SoundDatabaseQueryText::whereText (getSearchCondition(), candidates);
    countQuery = "SELECT count(*) FROM " + table + (where.empty() ? "" : " WHERE " + where);
    // The rows added since the last count are few: the test runs on them alone, without the
    // keyword index's look-up of every row it may match.
    whereClause = candidates.empty() ? where : SoundDatabaseQueryText::whereText (getSearchCondition());
    recordQuery = SoundDatabaseQueryText::recordStatement (table, getReadColumns());
    orderClause = SoundDatabaseQueryText::orderByText (getSortCondition());
}

std::int64_t SoundDatabaseView::rowIdOfItem (const Object* item)
{
    if (item == nullptr)
        return 0;
    const auto value = item->getValue();
    return value.getType() == Value::Type::Int64 ? value.toInt64() : 0;
}

void SoundDatabaseView::refreshLocked()
{
    if (! dirty)
        return;
    rowIds.clear();
    indexTableCurrent = false;
    if (itemsGroup != nullptr)
    {
        // A set list's rows come from its items at every use; the view stays dirty.
        for (std::int32_t i = 0; i < itemsGroup->getNumChildren(); ++i)
            rowIds.push_back (rowIdOfItem (itemsGroup->getChild (i)));
        return;
    }
    keepListingLocked (readRowIds (rowIdQuery));
}

template <typename Needed, typename Read, typename Keep>
void SoundDatabaseView::readApart (std::unique_lock<std::mutex>& lock, const std::string& query, Needed needed, Read read, Keep keep)
{
    // A read may wait for another client's sync, and a listener told of new rows under the object
    // tree takes the lock: holding it meanwhile would hold the tree.
    for (int attempt = 0; attempt < readsApart && needed(); ++attempt)
    {
        const auto seen = changes;
        const auto statement = query;
        lock.unlock();
        auto result = std::invoke (read, this, statement);
        lock.lock();
        if (changes == seen && needed())
            std::invoke (keep, this, std::move (result));
    }
}

std::unique_lock<std::mutex> SoundDatabaseView::lockListed()
{
    std::unique_lock lock (viewMutex);
    // After a few listings that a change came during, the rows are listed under the lock.
    readApart (lock, rowIdQuery, [this] { return dirty && itemsGroup == nullptr; }, &SoundDatabaseView::readRowIds,
               &SoundDatabaseView::keepListingLocked);
    refreshLocked();
    return lock;
}

SoundDatabaseView::Listing SoundDatabaseView::readRowIds (const std::string& query)
{
    std::vector<std::int64_t> listed;
    // Straight from SQLite: through the database library's extraction, listing 100,000 ids cost
    // several times the statement itself.
    SQLiteSession::Reading reading (*database.getSession());
    forEachRow (reading.connection(), query, [&listed] (sqlite3_stmt* statement) {
        listed.push_back (sqlite3_column_int64 (statement, 0));
        return true;
    });
    return { std::move (listed), highestRowId() };
}

SoundDatabaseView::Count SoundDatabaseView::readCount (const std::string& query)
{
    std::int64_t counted = 0;
    SQLiteSession::Reading reading (*database.getSession());
    database.getSession()->selectInt64 (query, counted);
    return { counted, highestRowId() };
}

void SoundDatabaseView::keepListingLocked (Listing listing)
{
    rowIds = std::move (listing.first);
    countedThrough = listing.second;
    dirty = false;
    staleCount = -1;
    indexTableCurrent = false;
}

void SoundDatabaseView::keepCountLocked (Count count)
{
    staleCount = static_cast<int> (count.first);
    countedThrough = count.second;
}

std::int64_t SoundDatabaseView::highestRowId()
{
    std::int64_t highest = 0;
    database.getSession()->selectInt64 ("SELECT IFNULL(max(rowid),0) FROM " + database.getSqlTableName(), highest);
    return highest;
}

int SoundDatabaseView::countAfterAddingLocked (const RowIdSet& added)
{
    constexpr std::size_t maxRanges = 200;
    const int known = dirty ? staleCount : static_cast<int> (rowIds.size());
    // Only new rows above the counted ones carry the count forward, and only outside a transaction
    // (an announced row could still be taken back); otherwise the view counts again.
    if (itemsGroup != nullptr || known < 0 || countedThrough < 0 || added.isEmpty() || added.getNumRanges() > maxRanges
        || added.getRangeStart (0) <= countedThrough
        || database.getSession()->isInWriteTransaction())
        return -1;

    std::string ranges;
    for (std::size_t r = 0; r < added.getNumRanges(); ++r)
        ranges += (r == 0 ? "" : " OR ") + std::string ("rowid BETWEEN ") + std::to_string (added.getRangeStart (r)) + " AND "
                  + std::to_string (added.getRangeEnd (r) - 1);
    std::int64_t matching = 0;
    // Without NOT INDEXED SQLite prefers an index on the view's own terms (the data types) over
    // the row id ranges, and walks every row of those types for a handful of new ones.
    database.getSession()->selectInt64 ("SELECT count(*) FROM " + database.getSqlTableName() + " NOT INDEXED WHERE (" + ranges + ")"
                                            + (whereClause.empty() ? "" : " AND (" + whereClause + ")"),
                                        matching);
    countedThrough = std::max (countedThrough, added.getRangeEnd (added.getNumRanges() - 1) - 1);
    return known + static_cast<int> (matching);
}

bool SoundDatabaseView::takesFirstRowsLocked (int count, int startIndex) const
{
    // A new list shows its count and first page: both come from the database without listing
    // every row (a count, and the ordered query cut short), which waits for a call that needs
    // positions further down.
    return dirty && itemsGroup == nullptr && startIndex >= 0 && count > 0 && count <= firstRowsWithoutListing - startIndex;
}

void SoundDatabaseView::takeFirstRows (const std::string& query, int count, int startIndex, std::vector<std::int64_t>& taken)
{
    SQLiteSession::Reading reading (*database.getSession());
    forEachRow (reading.connection(), query + " LIMIT " + std::to_string (count) + " OFFSET " + std::to_string (startIndex),
                [&] (sqlite3_stmt* statement) {
                    taken.push_back (sqlite3_column_int64 (statement, 0));
                    return true;
                });
}

void SoundDatabaseView::markDirty()
{
    std::lock_guard lock (viewMutex);
    markDirtyLocked (-1);
}

void SoundDatabaseView::markDirtyLocked (int knownCount)
{
    ++changes;
    dirty = true;
    staleCount = knownCount;
    if (knownCount < 0)
        countedThrough = -1;
    indexTableCurrent = false;
}

void SoundDatabaseView::changeRows (const std::function<void()>& change)
{
    {
        std::lock_guard lock (viewMutex);
        change();
        ++changes;
        indexTableCurrent = false;
    }
    notifyViewUpdated();
}

//==============================================================================
Object* SoundDatabaseView::getSoundListObject() { return soundListObject; }

int SoundDatabaseView::countResults()
{
    std::unique_lock lock (viewMutex);
    const auto uncounted = [this] { return dirty && itemsGroup == nullptr && staleCount < 0; };
    // Counted outside the lock, as rows are listed (`lockListed`).
    readApart (lock, countQuery, uncounted, &SoundDatabaseView::readCount, &SoundDatabaseView::keepCountLocked);
    if (uncounted())
        keepCountLocked (readCount (countQuery));
    if (dirty && itemsGroup == nullptr)
        return staleCount;
    refreshLocked();
    return static_cast<int> (rowIds.size());
}

void SoundDatabaseView::readRecords (Records& records, int count, int startIndex)
{
    std::vector<std::int64_t> taken;
    bool fromItems = false;
    std::string firstRowsQuery;
    {
        std::lock_guard lock (viewMutex);
        fromItems = itemsGroup != nullptr;
        if (takesFirstRowsLocked (count, startIndex))
            firstRowsQuery = rowIdQuery;
    }
    if (! firstRowsQuery.empty())
        takeFirstRows (firstRowsQuery, count, startIndex, taken);
    else
    {
        const auto lock = lockListed();
        fromItems = itemsGroup != nullptr;
        for (int i = startIndex; i >= 0 && static_cast<int> (taken.size()) < count && i < static_cast<int> (rowIds.size()); ++i)
            taken.push_back (rowIds[static_cast<std::size_t> (i)]);
    }
    records.Clear();
    if (fromItems)
    {
        for (const auto rowId : taken)
            database.readRecordWhereInt (database.getPrimaryKeyColumn(), rowId, *records.Add());
        return;
    }
    if (taken.empty())
        return;
    std::string sql = recordQuery + "(";
    for (std::size_t i = 0; i < taken.size(); ++i)
        sql += (i == 0 ? "" : ",") + std::to_string (taken[i]);
    sql += ")" + orderClause;
    database.getSession()->execute (sql, new RepeatedRecordExtraction (records, columnHandlers));
}

void SoundDatabaseView::buildIndexTableLocked()
{
    indexOfRowId.clear();
    indexByOffset.clear();
    firstTableRowId = 0;
    indexTableCurrent = true;
    if (rowIds.empty())
        return;
    const auto [low, high] = std::minmax_element (rowIds.begin(), rowIds.end());
    // Row ids are mostly dense: a plain array over their span, unless it would be much larger
    // than the list, then a hash table.
    const auto span = static_cast<std::uint64_t> (*high) - static_cast<std::uint64_t> (*low);
    if (span < 4 * static_cast<std::uint64_t> (rowIds.size()) + 64)
    {
        firstTableRowId = *low;
        indexByOffset.assign (static_cast<std::size_t> (span) + 1, -1);
        for (std::size_t i = rowIds.size(); i-- > 0;) // backwards, so the first index of a row id stays
            indexByOffset[static_cast<std::size_t> (rowIds[i] - firstTableRowId)] = static_cast<int> (i);
        return;
    }
    indexOfRowId.reserve (rowIds.size());
    for (std::size_t i = 0; i < rowIds.size(); ++i)
        indexOfRowId.emplace (rowIds[i], static_cast<int> (i)); // keeps the first index of a row id
}

void SoundDatabaseView::getIndicesOfRowIds (const RowIdSet& wanted, IndexSet& indices)
{
    const auto lock = lockListed();
    if (! indexTableCurrent)
        buildIndexTableLocked();
    const auto tableEnd = firstTableRowId + static_cast<std::int64_t> (indexByOffset.size());
    for (std::size_t r = 0; r < wanted.getNumRanges(); ++r)
    {
        if (! indexByOffset.empty())
        {
            for (auto rowId = std::max (wanted.getRangeStart (r), firstTableRowId); rowId < std::min (wanted.getRangeEnd (r), tableEnd); ++rowId)
                if (const int index = indexByOffset[static_cast<std::size_t> (rowId - firstTableRowId)]; index >= 0)
                    indices.addValue (index);
            continue;
        }
        // A run longer than the view is answered by a pass over the view instead.
        const auto start = wanted.getRangeStart (r), end = wanted.getRangeEnd (r);
        if (static_cast<std::uint64_t> (end) - static_cast<std::uint64_t> (start) > rowIds.size())
        {
            for (const auto& [rowId, index] : indexOfRowId)
                if (rowId >= start && rowId < end)
                    indices.addValue (index);
            continue;
        }
        for (auto rowId = start; rowId < end; ++rowId)
            if (const auto found = indexOfRowId.find (rowId); found != indexOfRowId.end())
                indices.addValue (found->second);
    }
}

int SoundDatabaseView::getIndexOfRowId (std::int64_t rowId)
{
    const auto lock = lockListed();
    for (std::size_t i = 0; i < rowIds.size(); ++i)
        if (rowIds[i] == rowId)
            return static_cast<int> (i);
    return -1;
}

void SoundDatabaseView::getRowIdVectorOfIndices (const IndexSet& indices, std::vector<std::int64_t>& result)
{
    const auto lock = lockListed();
    const auto size = static_cast<std::int32_t> (rowIds.size());
    for (std::size_t r = 0; r < indices.getNumRanges(); ++r)
        for (auto i = std::max (indices.getRangeStart (r), 0); i < std::min (indices.getRangeEnd (r), size); ++i)
            result.push_back (rowIds[static_cast<std::size_t> (i)]);
}

void SoundDatabaseView::getRowIdsOfIndices (const IndexSet& indices, RowIdSet& result)
{
    const auto lock = lockListed();
    const auto size = static_cast<std::int32_t> (rowIds.size());
    for (std::size_t r = 0; r < indices.getNumRanges(); ++r)
        for (auto i = std::max (indices.getRangeStart (r), 0); i < std::min (indices.getRangeEnd (r), size); ++i)
            result.addValue (rowIds[static_cast<std::size_t> (i)]);
}

std::int64_t SoundDatabaseView::getRowIdOfIndex (int index)
{
    const auto lock = lockListed();
    return index >= 0 && index < static_cast<int> (rowIds.size()) ? rowIds[static_cast<std::size_t> (index)] : 0;
}

SoundLibraryBase* SoundDatabaseView::getSoundLibrary() { return library; }

void SoundDatabaseView::applyReadColumns()
{
    buildColumnHandlers();
    buildQueries();
    notifyViewUpdated();
}

void SoundDatabaseView::applySortCondition()
{
    buildQueries();
    markDirty();
    notifyViewUpdated();
}

void SoundDatabaseView::applySearchCondition() { applySortCondition(); }

//==============================================================================
void SoundDatabaseView::soundsAdded (SoundLibraryBase&, const RowIdSet& added)
{
    {
        // A new count of the whole view reads every row it holds: on a large library, during an
        // import in many requests, that would be the import's main cost.
        std::lock_guard lock (viewMutex);
        markDirtyLocked (countAfterAddingLocked (added));
    }
    if (soundListObject == nullptr)
        notifyViewUpdated();
}

void SoundDatabaseView::soundsRemoved (SoundLibraryBase&, const RowIdSet& removed)
{
    {
        std::lock_guard lock (viewMutex);
        if (! removeListedLocked (removed))
            markDirtyLocked (-1);
    }
    notifyViewUpdated();
}

bool SoundDatabaseView::removeListedLocked (const RowIdSet& removed)
{
    // The rows left keep their order, so a listed view drops the removed ones where they stand:
    // listing every row again after each request of a large delete was most of its time. Inside
    // a transaction the removal could still be taken back; then the view lists again.
    if (dirty || itemsGroup != nullptr || removed.isEmpty()
        || database.getSession()->isInWriteTransaction())
        return false;
    rowIds.erase (std::remove_if (rowIds.begin(), rowIds.end(), [&removed] (std::int64_t rowId) { return removed.contains (rowId); }),
                  rowIds.end());
    ++changes;
    indexTableCurrent = false;
    return true;
}

void SoundDatabaseView::soundsChanged (SoundLibraryBase&, const RowIdSet&)
{
    markDirty();
    notifyViewUpdated();
}

void SoundDatabaseView::soundLibraryDeleted (SoundLibraryBase& deleted)
{
    deleted.removeListener (this);
    library = nullptr;
}

//==============================================================================
void SoundDatabaseView::objectDeleted (Object* object)
{
    observedItems.erase (object);
    if (object == soundListObject)
        soundListObject = nullptr;
    if (object == itemsGroup)
    {
        std::lock_guard lock (viewMutex);
        itemsGroup = nullptr;
        ++changes;
        dirty = true;
        indexTableCurrent = false;
    }
}

void SoundDatabaseView::objectValueChanged (Object* object, std::int32_t)
{
    if (itemsGroup == nullptr || object == nullptr || object->getParent() != itemsGroup)
        return;
    const auto index = itemsGroup->indexOfChild (object);
    const auto rowId = rowIdOfItem (object);
    changeRows ([&] {
        if (index >= 0 && index < static_cast<std::int32_t> (rowIds.size()))
            rowIds[static_cast<std::size_t> (index)] = rowId;
    });
}

void SoundDatabaseView::objectChildChanged (Object* parent, std::int32_t index, Object*)
{
    if (parent == nullptr || parent != itemsGroup)
        return;
    auto* child = parent->getChild (index);
    observeItem (child);
    forgetItemsNotListed();
    const auto rowId = rowIdOfItem (child);
    changeRows ([&] {
        if (index >= 0 && index < static_cast<std::int32_t> (rowIds.size()))
            rowIds[static_cast<std::size_t> (index)] = rowId;
    });
}

void SoundDatabaseView::objectChildAdded (Object* parent, std::int32_t index, std::int32_t count)
{
    if (parent == nullptr || parent != itemsGroup)
        return;
    std::vector<std::int64_t> added;
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* child = parent->getChild (index + i);
        observeItem (child);
        added.push_back (rowIdOfItem (child));
    }
    changeRows ([&] {
        for (std::int32_t i = 0; i < count; ++i)
            if (index >= 0 && index + i <= static_cast<std::int32_t> (rowIds.size()))
                rowIds.insert (rowIds.begin() + index + i, added[static_cast<std::size_t> (i)]);
    });
}

void SoundDatabaseView::objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count)
{
    if (parent == nullptr || parent != itemsGroup)
        return;
    forgetItemsNotListed();
    changeRows ([&] {
        if (count > 0 && index >= 0 && index + count <= static_cast<std::int32_t> (rowIds.size()))
            rowIds.erase (rowIds.begin() + index, rowIds.begin() + index + count);
    });
}

void SoundDatabaseView::objectChildRearranged (Object* parent, const std::vector<std::int32_t>& newOrder)
{
    if (parent == nullptr || parent != itemsGroup)
        return;
    changeRows ([&] {
        if (newOrder.size() != rowIds.size())
            return;
        std::vector<std::int64_t> moved (rowIds.size(), 0);
        for (std::size_t i = 0; i < newOrder.size(); ++i)
            if (newOrder[i] >= 0 && static_cast<std::size_t> (newOrder[i]) < moved.size())
                moved[static_cast<std::size_t> (newOrder[i])] = rowIds[i];
        rowIds = std::move (moved);
    });
}
} // namespace Corvane
