#pragma once

#include "Library/SoundLibrary.h"

#include <cstdint>
#include <memory>

namespace Corvane
{
class DynamicObjectPoolBase;

/** A steady reading of the library (`SoundLibrary::readBeforeTheTree`) for a pooled object that
    loads on the calling thread under the object tree, begun before the tree is taken, so that the
    load waits for no sync there. It is taken only when the pool's acquire of the key would load
    and the thread does not hold the tree yet.

    Its rows are those of its start, and the pool may be told of later changes before the tree is
    taken: `keepIfCurrent`, called under the tree before the load, ends it when the pool was told
    of a change meanwhile, so that the load reads the rows as they stand (and waits for their
    syncs) rather than keep an older row than the pool knows of. */
class PooledLoadReading
{
public:
    /** Begins the reading for a load of key from pool (nothing without a pool). */
    PooledLoadReading (DynamicObjectPoolBase* pool, std::int64_t key);
    /** With `always`, the reading is taken whether or not the object is loaded (for work that
        reads the key's rows under the tree anyway). */
    PooledLoadReading (DynamicObjectPoolBase* pool, std::int64_t key, bool always);

    PooledLoadReading (const PooledLoadReading&) = delete;
    PooledLoadReading& operator= (const PooledLoadReading&) = delete;

    /** Under the tree: ends the reading when the pool was told of a change since it began. */
    void keepIfCurrent() noexcept;

private:
    DynamicObjectPoolBase* pool;
    std::uint64_t changesTold = 0;
    std::unique_ptr<SoundLibrary::ReadingBeforeTheTree> reading;
};
} // namespace Corvane
