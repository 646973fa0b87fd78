#pragma once

#include "Library/SoundLibraryBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane
{
// The batched forms of a sound library's list operations. Each cuts its list into consecutive
// batches of `batchSize` (at least 1) and makes one call of the library's one-call form per
// batch, in order, so that no request grows with the user's selection. The first failed batch
// ends it with false; what earlier batches did and added to the outputs stays. An empty list
// makes no call and succeeds. They are the same for every library, so they are written once
// over the interface.

/** Imports the buffers in batches; each batch's records imported and updated are added to
    `result`'s counts and its imported records appended. */
bool importFromBuffers (SoundLibraryBase& library, const std::vector<std::string>& buffers, const SoundLibraryBase::ImportOptions& options,
                        SoundLibraryBase::ImportResult& result, std::int32_t batchSize);

/** Exports the rows in batches; `buffers` is emptied first, then holds one buffer per row in
    order. A batch answered with another number of buffers than rows fails. */
bool exportToBuffers (SoundLibraryBase& library, const std::vector<std::int64_t>& rowIds, std::vector<std::string>& buffers,
                      bool excludeRating, std::int32_t batchSize);

/** Replaces object information in batches; `updated` is emptied first, then gathers the rows each
    batch changed. */
bool updateObjectInfos (SoundLibraryBase& library, const std::vector<SoundLibraryBase::ObjectInfo>& infos, SoundLibraryBase::RowIdSet& updated,
                        std::int32_t batchSize);

/** Copies the sounds in batches; each batch's new ids, failed ids and new UUIDs are appended to
    `result`. */
bool duplicateSounds (SoundLibraryBase& library, const std::vector<std::int64_t>& sourceIds, const SoundLibraryBase::DuplicateOptions& options,
                      SoundLibraryBase::DuplicateResult& result, std::int32_t batchSize);
} // namespace Corvane
