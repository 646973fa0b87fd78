/*
 * Splits large import, export, update and duplicate requests into consecutive batches, so that
 * each library call handles a bounded number of elements. Every function passes a lambda to one
 * shared loop, which slices the input, calls the library and merges the batch's result into the
 * caller's. The first failing batch ends the run; what earlier batches did and merged stays in
 * place.
 */
#include "Library/SoundLibraryBatches.h"

#include <algorithm>
#include <iterator>

namespace Corvane
{
namespace
{
/** Calls `run (first, last)` for each batch of `batchSize` (at least 1) of `count` elements in
    order; false at the first batch that fails. */
template <typename Run>
bool forEachBatch (std::size_t count, std::int32_t batchSize, Run&& run)
{
    // A size of 0 would never advance the loop and a negative one would convert to a huge value,
    // hence the minimum of 1. Ten elements in batches of 4 run as 0 to 4, 4 to 8 and 8 to 10; no
    // elements means no call and true.
    const auto size = static_cast<std::size_t> (std::max<std::int32_t> (batchSize, 1));
    for (std::size_t first = 0; first < count; first += size)
        if (! run (first, std::min (count, first + size)))
            return false;
    return true;
}

template <typename Element>
std::vector<Element> slice (const std::vector<Element>& all, std::size_t first, std::size_t last)
{
    // Copies the elements, since the library's operations take whole vectors; last is exclusive.
    return { all.begin() + static_cast<std::ptrdiff_t> (first), all.begin() + static_cast<std::ptrdiff_t> (last) };
}

template <typename Element>
void append (std::vector<Element>& to, std::vector<Element>& from)
{
    // Leaves the source elements moved from, which suits the callers' batch results, discarded
    // right afterwards.
    std::move (from.begin(), from.end(), std::back_inserter (to));
}
} // namespace

bool importFromBuffers (SoundLibraryBase& library, const std::vector<std::string>& buffers, const SoundLibraryBase::ImportOptions& options,
                        SoundLibraryBase::ImportResult& result, std::int32_t batchSize)
{
    // The result is added to, not reset, so counts and records already in it are kept.
    return forEachBatch (buffers.size(), batchSize, [&] (std::size_t first, std::size_t last) {
        SoundLibraryBase::ImportResult batch;
        if (! library.importFromBuffer (slice (buffers, first, last), options, batch))
            return false;
        result.numRecordsImported += batch.numRecordsImported;
        result.numRecordsUpdated += batch.numRecordsUpdated;
        append (result.importedRecords, batch.importedRecords);
        return true;
    });
}

bool exportToBuffers (SoundLibraryBase& library, const std::vector<std::int64_t>& rowIds, std::vector<std::string>& buffers,
                      bool excludeRating, std::int32_t batchSize)
{
    buffers.clear();
    return forEachBatch (rowIds.size(), batchSize, [&] (std::size_t first, std::size_t last) {
        std::vector<std::string> batch;
        // The size check keeps buffers[i] paired with rowIds[i]; one missing buffer would shift
        // all those after it.
        if (! library.exportToBuffer (slice (rowIds, first, last), batch, excludeRating) || batch.size() != last - first)
            return false;
        append (buffers, batch);
        return true;
    });
}

bool updateObjectInfos (SoundLibraryBase& library, const std::vector<SoundLibraryBase::ObjectInfo>& infos, SoundLibraryBase::RowIdSet& updated,
                        std::int32_t batchSize)
{
    updated.clear();
    return forEachBatch (infos.size(), batchSize, [&] (std::size_t first, std::size_t last) {
        SoundLibraryBase::RowIdSet batch;
        if (! library.updateObjectInfo (slice (infos, first, last), batch))
            return false;
        // Merging by range spares a step per row, and a row reported by two batches appears once.
        for (std::size_t r = 0; r < batch.getNumRanges(); ++r)
            updated.addRange (batch.getRangeStart (r), batch.getRangeEnd (r));
        return true;
    });
}

bool duplicateSounds (SoundLibraryBase& library, const std::vector<std::int64_t>& sourceIds, const SoundLibraryBase::DuplicateOptions& options,
                      SoundLibraryBase::DuplicateResult& result, std::int32_t batchSize)
{
    return forEachBatch (sourceIds.size(), batchSize, [&] (std::size_t first, std::size_t last) {
        SoundLibraryBase::DuplicateResult batch;
        if (! library.duplicateSound (slice (sourceIds, first, last), options, batch))
            return false;
        // Batches run in source order, so new ids and UUIDs keep the order of sourceIds across
        // batch borders.
        append (result.resultIds, batch.resultIds);
        append (result.failedIds, batch.failedIds);
        append (result.resultUuids, batch.resultUuids);
        return true;
    });
}
} // namespace Corvane
