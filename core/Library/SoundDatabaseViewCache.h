#pragma once

#include "Library/SoundDatabaseViewBase.h"
#include "Library/SoundLibraryBase.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace Corvane
{
/** Pages of records of one view, so that a list box reading row by row costs one `readRecords`
    per missing page. Reading a row also reads its two neighbouring pages ahead; buffers are
    reused in turn, never the one holding the page being read. Every change of the library's
    sounds drops what is cached. */
class SoundDatabaseViewBase::Cache : public SoundLibraryBase::Listener
{
public:
    /** A cache of `pageCount` buffers of `pageSize` rows of the view, listening to the library
        (may be null). Throws std::invalid_argument for a page size below 1 or fewer than 2 buffers. */
    Cache (SoundLibraryBase* library, SoundDatabaseViewBase& view, int pageSize, int pageCount);
    /** Leaves the library's listeners. */
    ~Cache() override;

    Cache (const Cache&) = delete;
    Cache& operator= (const Cache&) = delete;

    /** Forgets every cached page and the row count and takes the new sizes; false, with nothing
        changed, for a page size below 1 or fewer than 2 buffers. */
    bool reset (int pageSize, int pageCount);
    /** Forgets every cached page and the row count, keeping the sizes. */
    void dropPages();
    /** The view's row count, counted once until the next reset. */
    int getNumRows();
    /** The cached record of a row, reading its page (and the neighbouring ones) when needed; null
        for a row outside the view. Valid until its buffer is reused or the cache is reset. */
    const Record* getRecord (int row);

    /** The rows per page. */
    int getPageSize() const noexcept { return pageSize; }
    /** The number of page buffers. */
    int getPageCount() const noexcept { return static_cast<int> (buffers.size()); }

    /** Drops what is cached. */
    void soundsAdded (SoundLibraryBase& library, const RowIdSet& rowIds) override;
    /** Drops what is cached. */
    void soundsRemoved (SoundLibraryBase& library, const RowIdSet& rowIds) override;
    /** Drops what is cached. */
    void soundsChanged (SoundLibraryBase& library, const RowIdSet& rowIds) override;
    /** Forgets the library and drops what is cached; the view still owns this cache. */
    void soundLibraryDeleted (SoundLibraryBase& library) override;

private:
    std::atomic<SoundLibraryBase*> library;
    SoundDatabaseViewBase& view;
    int pageSize = 1;
    // The row count (plus one; 0 while unknown) in the low half, the number of drops in the high
    // half: a count asked for before a drop must not be kept after it.
    std::atomic<std::uint64_t> countState { 0 };
    std::vector<Records> buffers;
    std::map<int, int> bufferOfPage;
    std::vector<int> pageOfBuffer;
    int nextBuffer = 0;
    int currentPage = -1;
    std::mutex mutex;

    void resetLocked (int newPageSize, int newPageCount);
    void forgetCount();
    Records* loadPage (int page, int rowCount);
};
} // namespace Corvane
