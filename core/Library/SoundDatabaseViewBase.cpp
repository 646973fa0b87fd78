/*
 * Holds what views of the sound database share: conditions, read columns, listeners and one row
 * cache. Row id and index lookups here are built on the few queries a derived view implements.
 * Each setter stores its value, drops cached rows and then calls the derived view's hook, so the
 * hook starts without rows of the old condition. The mutex guards the cache pointer alone, and
 * caches are created and destroyed outside it.
 */
#include "Library/SoundDatabaseViewBase.h"

#include "Library/SoundDatabaseViewCache.h"

#include <limits>
#include <utility>

namespace Corvane
{
SoundDatabaseViewBase::SoundDatabaseViewBase() = default;

SoundDatabaseViewBase::SoundDatabaseViewBase (std::vector<std::int32_t> columns, const SortCondition& sort, const SearchCondition& search)
    : readColumns (std::move (columns)),
      sortCondition (sort),
      searchCondition (search)
{
}

// After a derived destructor has already called deleteCache, this call finds null and does
// nothing.
SoundDatabaseViewBase::~SoundDatabaseViewBase() { deleteCache(); }

//==============================================================================
void SoundDatabaseViewBase::getIndicesOfRowIds (const RowIdSet& rowIds, IndexSet& indices)
{
    // Range ends are exclusive: ids 5 to 7 are stored as 5 and 8. Each id costs one lookup, so
    // wide ranges are slow even when few ids are in the view.
    for (std::size_t r = 0; r < rowIds.getNumRanges(); ++r)
        for (auto rowId = rowIds.getRangeStart (r); rowId < rowIds.getRangeEnd (r); ++rowId)
            if (const int index = getIndexOfRowId (rowId); index >= 0)
                indices.addValue (index);
}

std::int64_t SoundDatabaseViewBase::getRowIdOfIndex (int index)
{
    IndexSet indices;
    // The largest int has no successor to end its run.
    if (index != std::numeric_limits<int>::max())
        indices.addValue (index);
    RowIdSet rowIds;
    getRowIdsOfIndices (indices, rowIds);
    // An index without a row leaves the set empty and gives 0.
    return rowIds.size() == 1 ? rowIds.getRangeStart (0) : 0;
}

void SoundDatabaseViewBase::getAllRowIds (RowIdSet& rowIds)
{
    IndexSet indices;
    if (const int count = countResults(); count > 0)
        indices.addRange (0, count);
    getRowIdsOfIndices (indices, rowIds);
}

//==============================================================================
void SoundDatabaseViewBase::setReadColumns (const std::vector<std::int32_t>& columns)
{
    // The getter hands out a reference to this very member, so a caller may pass it back to
    // refresh the view.
    if (&columns != &readColumns)
        readColumns = columns;
    resetCache();
    applyReadColumns();
}

void SoundDatabaseViewBase::setSortCondition (const SortCondition& sort)
{
    if (&sort != &sortCondition)
        sortCondition.CopyFrom (sort);
    resetCache();
    applySortCondition();
}

void SoundDatabaseViewBase::setSearchCondition (const SearchCondition& search)
{
    if (&search != &searchCondition)
        searchCondition.CopyFrom (search);
    resetCache();
    applySearchCondition();
}

SoundDatabaseViewBase::Cache* SoundDatabaseViewBase::getCache (int pageSize, int pageCount)
{
    if (pageSize < 1 || pageCount < 2)
        return nullptr;
    {
        std::lock_guard lock (cacheMutex);
        if (cache != nullptr)
        {
            // An existing cache is reset in place, so pointers handed out before stay valid.
            cache->reset (pageSize, pageCount);
            return cache.get();
        }
    }
    // Made outside the lock: registering with the library takes the library's listener lock.
    auto made = std::make_unique<Cache> (getSoundLibrary(), *this, pageSize, pageCount);
    // Declared before the lock, so a cache that another thread stored meanwhile is destroyed after
    // the mutex is released.
    std::unique_ptr<Cache> replaced;
    std::lock_guard lock (cacheMutex);
    replaced = std::exchange (cache, std::move (made));
    return cache.get();
}

void SoundDatabaseViewBase::notifyViewUpdated()
{
    resetCache();
    // The cache mutex is free again here; it is not recursive, so a listener calling getCache
    // would otherwise deadlock.
    listeners.call ([this] (Listener& listener) { listener.viewUpdated (*this); });
}

void SoundDatabaseViewBase::deleteCache()
{
    // Outlives the inner block, so the cache's destructor, which leaves the library's listeners,
    // runs without the mutex.
    std::unique_ptr<Cache> gone;
    {
        std::lock_guard lock (cacheMutex);
        gone = std::move (cache);
    }
}

void SoundDatabaseViewBase::resetCache()
{
    std::lock_guard lock (cacheMutex);
    if (cache != nullptr)
        cache->dropPages();
}
} // namespace Corvane
