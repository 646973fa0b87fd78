#include "SampleBank/SampleStartCache.h"

#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPoolManager.h"
#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleBankOwner.h"
#include "SampleBank/SampleDataSourceBase.h"
#include "SampleBank/SampleMemoryPool.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace Corvane
{
SampleStartCache::SampleStartCache (SampleDataSourceBase& dataSource, const std::uint8_t* bytes, std::int32_t firstByte,
                                    std::int32_t lastByte, bool reverse)
    : source (dataSource), first (firstByte), last (lastByte), reversed (reverse), onDemand (false),
      data (const_cast<std::uint8_t*> (bytes))
{
    addUse();
    // A preloaded cache is loaded from the start; no listener can be waiting yet.
    setLoadStatus (loaded);
}

SampleStartCache::SampleStartCache (SampleDataSourceBase& dataSource, std::int32_t firstByte, std::int32_t lastByte, bool reverse)
    : source (dataSource), first (firstByte), last (lastByte), reversed (reverse),
      owner (dataSource.getBank() != nullptr ? &dataSource.getBank()->getOwner() : nullptr), onDemand (true)
{
}

SampleStartCache::~SampleStartCache()
{
    if (owner == nullptr)
        return;
    owner->getBackgroundLoader().cancelAndWait (this);
    owner->getDynamicObjectPoolManager().remove (this);
    releaseData();
}

void SampleStartCache::releaseData()
{
    if (! onDemand)
        return;
    if (auto* old = data.exchange (nullptr, std::memory_order_acq_rel); old != nullptr && owner != nullptr)
        owner->getSampleMemoryPool().release (old);
}

std::int32_t SampleStartCache::load (const std::atomic<bool>* cancel)
{
    if (owner == nullptr || ! onDemand)
        return data.load (std::memory_order_acquire) != nullptr ? loaded : failed;
    if (first < 0 || last < first)
        return failed;
    const std::int64_t length = std::int64_t (last) - first + 1 + readAhead;
    const std::int64_t position = std::int64_t (source.getFileBaseOffset (source.getFileIndex())) + source.getHeaderSize() + first;
    auto failure = [cancel] { return cancel != nullptr && cancel->load() ? cancelled : failed; };

    std::FILE* file = std::fopen (source.getPcmFilePath().c_str(), "rb");
    if (file == nullptr)
        return failure();
    // The range must be in the file before memory is taken for it.
    const bool inFile = std::fseek (file, 0, SEEK_END) == 0 && std::ftell (file) >= position + length
                        && std::fseek (file, long (position), SEEK_SET) == 0;
    if (! inFile)
    {
        std::fclose (file);
        return failure();
    }
    std::uint8_t* bytes = nullptr;
    try
    {
        bytes = static_cast<std::uint8_t*> (owner->getSampleMemoryPool().allocate (std::size_t (length), 1));
    }
    catch (const std::bad_alloc&)
    {
        bytes = nullptr;
    }
    if (bytes == nullptr)
    {
        std::fclose (file);
        return notEnoughMemory;
    }
    const bool whole = readInChunks ([file] (void* to, std::int64_t count) { return std::fread (to, 1, std::size_t (count), file) == std::size_t (count); },
                                     bytes, length, [] (std::int64_t) {}, cancel);
    std::fclose (file);
    if (! whole || (cancel != nullptr && cancel->load()))
    {
        owner->getSampleMemoryPool().release (bytes);
        return failure();
    }
    releaseData();
    data.store (bytes, std::memory_order_release);
    return loaded;
}

void SampleStartCache::unload()
{
    if (getUseCount() != 0 || ! onDemand)
        return;
    releaseData();
    setLoadStatus (notLoaded);
}

void SampleStartCache::discard()
{
    if (owner == nullptr)
        return;
    owner->getDynamicObjectPoolManager().remove (this);
    if (onDemand && data.load (std::memory_order_acquire) != nullptr)
        setDiscardRequested (true);
    owner->getBackgroundLoader().cancelRequest (this, true);
}

void SampleStartCache::extend (std::int32_t a, std::int32_t b)
{
    first = std::min (first, a);
    last = std::max (last, b);
    if (getLoadStatus() == loaded && onDemand)
    {
        releaseData();
        setLoadStatus (load (nullptr));
    }
}

const std::uint8_t* SampleStartCache::dataAt (std::int64_t position, std::int32_t& count) const noexcept
{
    const std::int64_t offset = reversed ? std::int64_t (last) - position : position - first;
    count = std::int32_t (std::int64_t (last) - first - offset + 1);
    auto* bytes = data.load (std::memory_order_acquire);
    return bytes != nullptr ? bytes + offset : nullptr;
}

void SampleStartCache::acquire (void*, std::int32_t mode, LoadStatusListener* listener)
{
    if (owner != nullptr)
    {
        if (getUseCount() == 0)
            owner->getDynamicObjectPoolManager().remove (this);
        if (getLoadStatus() != loaded)
        {
            if (listener != nullptr)
                listener->watch (this);
            owner->getBackgroundLoader().requestLoad (this, mode);
        }
    }
    addUse();
}

void SampleStartCache::release (void*, bool force)
{
    releaseUse (false);
    if (getUseCount() > 0 || owner == nullptr)
        return;
    if (force || ! owner->mayStartCacheStayResident (*this, force))
    {
        discard();
        return;
    }
    touch();
}

void SampleStartCache::touch()
{
    if (owner == nullptr || getUseCount() != 0)
        return;
    const auto status = getLoadStatus();
    if (status != loading && status != loaded)
        owner->getBackgroundLoader().requestLoad (this, BackgroundLoader::backgroundAlways);
    owner->getDynamicObjectPoolManager().touch (this);
}
} // namespace Corvane
