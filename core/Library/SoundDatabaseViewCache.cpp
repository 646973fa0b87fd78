/*
 * Serves single rows of a view from page buffers that are filled in turn. getRecord takes the
 * mutex, checks the row against the count and has loadPage find or read the row's page and its
 * neighbours. Two tables, page to buffer and buffer to page, must agree whenever the mutex is
 * free. A change in the library ends in resetLocked, which empties both tables and makes the row
 * count unknown again.
 */
#include "Library/SoundDatabaseViewCache.h"

#include <stdexcept>

namespace Corvane
{
namespace
{
bool isValidShape (int pageSize, int pageCount) { return pageSize >= 1 && pageCount >= 2; }

constexpr std::uint64_t dropStep = std::uint64_t { 1 } << 32;
constexpr std::uint64_t countMask = dropStep - 1;
} // namespace

SoundDatabaseViewBase::Cache::Cache (SoundLibraryBase* owningLibrary, SoundDatabaseViewBase& cachedView, int rowsPerPage, int pageCount)
    : library (owningLibrary),
      view (cachedView)
{
    if (! isValidShape (rowsPerPage, pageCount))
        throw std::invalid_argument ("a view cache needs pages of at least 1 row and at least 2 buffers");
    // Sized before the listener is added, because a change may be heard from then on.
    resetLocked (rowsPerPage, pageCount);
    if (owningLibrary != nullptr)
        owningLibrary->addListener (this);
}

SoundDatabaseViewBase::Cache::~Cache()
{
    // The exchange hands the pointer to one taker only: if soundLibraryDeleted came first, this
    // finds null and does not touch the library that is gone.
    if (auto* owner = library.exchange (nullptr))
        owner->removeListener (this);
}

bool SoundDatabaseViewBase::Cache::reset (int newPageSize, int newPageCount)
{
    if (! isValidShape (newPageSize, newPageCount))
        return false;
    std::lock_guard lock (mutex);
    resetLocked (newPageSize, newPageCount);
    return true;
}

void SoundDatabaseViewBase::Cache::forgetCount()
{
    auto state = countState.load();
    // One atomic step clears the low half and adds a drop to the high half: 3 drops with 41 rows
    // (stored as 42) become 4 drops with the count unknown.
    while (! countState.compare_exchange_weak (state, (state & ~countMask) + dropStep))
    {
    }
}

// Expects the mutex to be held, except in the constructor.
void SoundDatabaseViewBase::Cache::resetLocked (int newPageSize, int newPageCount)
{
    forgetCount();
    pageSize = newPageSize;
    buffers.resize (static_cast<std::size_t> (newPageCount));
    pageOfBuffer.assign (static_cast<std::size_t> (newPageCount), -1);
    bufferOfPage.clear();
    nextBuffer = 0;
    currentPage = -1;
}

int SoundDatabaseViewBase::Cache::getNumRows()
{
    auto state = countState.load();
    if ((state & countMask) != 0)
        return static_cast<int> ((state & countMask) - 1);

    // Counted without the lock: a change heard while the count is on its way drops the cache
    // meanwhile, and the count, older than the change, then answers only this caller.
    const int count = view.countResults();
    // Fails when a drop raised the high half since state was read. The plus one keeps an empty
    // view (stored as 1) apart from an unknown count (0); a negative count is passed on but not
    // stored.
    if (count >= 0)
        countState.compare_exchange_strong (state, (state & ~countMask) | (static_cast<std::uint64_t> (count) + 1));
    return count;
}

const SoundDatabaseViewBase::Record* SoundDatabaseViewBase::Cache::getRecord (int row)
{
    std::lock_guard lock (mutex);
    const int count = getNumRows();
    if (row < 0 || row >= count)
        return nullptr;

    const int page = row / pageSize;
    const int offset = row % pageSize;
    // Rounded up: 25 rows in pages of 10 give (25 + 9) / 10 - 1 = 2, the page of rows 20 to 24.
    const int lastPage = (count + pageSize - 1) / pageSize - 1;
    // Set before loading, because loadPage spares this page's buffer; a neighbour's rows could
    // otherwise overwrite it.
    currentPage = page;

    auto* buffer = loadPage (page, count);
    if (page > 0)
        loadPage (page - 1, count);
    if (page < lastPage)
        loadPage (page + 1, count);

    if (buffer == nullptr || offset >= buffer->size())
        return nullptr;
    return &buffer->Get (offset);
}

SoundDatabaseViewBase::Records* SoundDatabaseViewBase::Cache::loadPage (int page, int rowCount)
{
    const auto start = static_cast<std::int64_t> (page) * pageSize;
    if (start >= rowCount)
        return nullptr;
    if (const auto found = bufferOfPage.find (page); found != bufferOfPage.end())
        return &buffers[static_cast<std::size_t> (found->second)];

    const int bufferCount = static_cast<int> (buffers.size());
    // With 2 buffers and page 1 just read into buffer 0, page 0 goes into buffer 1; the turn comes
    // back to buffer 0, moves on, and page 2 replaces page 0.
    if (pageOfBuffer[static_cast<std::size_t> (nextBuffer)] == currentPage)
        nextBuffer = (nextBuffer + 1) % bufferCount;

    const auto reused = static_cast<std::size_t> (nextBuffer);
    if (const int oldPage = pageOfBuffer[reused]; oldPage >= 0)
        bufferOfPage.erase (oldPage);
    pageOfBuffer[reused] = -1;
    auto& buffer = buffers[reused];
    view.readRecords (buffer, pageSize, static_cast<int> (start));
    // Entered only once filled: a failed read leaves the buffer to no page.
    bufferOfPage[page] = nextBuffer;
    pageOfBuffer[reused] = page;

    nextBuffer = (nextBuffer + 1) % bufferCount;
    return &buffer;
}

void SoundDatabaseViewBase::Cache::dropPages()
{
    std::lock_guard lock (mutex);
    resetLocked (pageSize, static_cast<int> (buffers.size()));
}

void SoundDatabaseViewBase::Cache::soundsAdded (SoundLibraryBase&, const RowIdSet&) { dropPages(); }
void SoundDatabaseViewBase::Cache::soundsRemoved (SoundLibraryBase&, const RowIdSet&) { dropPages(); }
void SoundDatabaseViewBase::Cache::soundsChanged (SoundLibraryBase&, const RowIdSet&) { dropPages(); }

void SoundDatabaseViewBase::Cache::soundLibraryDeleted (SoundLibraryBase& gone)
{
    // The library may go on its own thread (a client's, when the session ends) while a list
    // reads this cache on another: the cache stays, forgets the library and its rows.
    if (library.exchange (nullptr) != nullptr)
        gone.removeListener (this);
    dropPages();
}
} // namespace Corvane
