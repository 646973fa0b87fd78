/*
 * Translates frame numbers into byte positions and uses those to find, fill and manage the caches
 * around a sample's start points. Most cache calls go through findStartCache, so they share its
 * rules: the first matching cache in the list wins, and reverse playback has none. The list owns
 * the caches, so pointers handed out end with dropStartCaches or the destructor.
 */
#include "SampleBank/SampleDataSourceBase.h"

#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleStartCache.h"

#include <algorithm>

namespace Corvane
{
namespace
{
constexpr std::int64_t cappedFrames = 8192;
}

SampleDataSourceBase::SampleDataSourceBase() = default;

SampleDataSourceBase::~SampleDataSourceBase() = default;

std::uint64_t SampleDataSourceBase::getFileBaseOffset (int) const { return 0; }

std::string SampleDataSourceBase::getPcmFilePath() const { return bank != nullptr ? bank->getPcmFilePath (getFileIndex()) : std::string(); }

int SampleDataSourceBase::getPcmFileDescriptor() const { return bank != nullptr ? bank->getPcmFileDescriptor (getFileIndex()) : -1; }

std::int64_t SampleDataSourceBase::getBytePosition (std::int64_t frame) const
{
    // Widened to 64 bits before multiplying, so large frame numbers do not overflow. With 2 bytes,
    // 2 channels and a data start of 64, frame 100 lies at 464.
    return std::int64_t (getBytesPerSample()) * getNumChannels() * frame + getDataStart();
}

SampleStartCache* SampleDataSourceBase::findStartCache (std::int64_t frame, bool reversed) const
{
    if (reversed)
        return nullptr;
    const auto position = getBytePosition (frame);
    for (const auto& cache : startCaches)
        if (position >= cache->getFirst() && position <= cache->getLast())
            return cache.get();
    return nullptr;
}

bool SampleDataSourceBase::isStartCacheLoaded (std::int64_t frame, bool reversed) const
{
    const auto* cache = findStartCache (frame, reversed);
    return cache != nullptr && cache->getLoadStatus() == PoolObject::loaded;
}

const std::uint8_t* SampleDataSourceBase::getStartData (std::int64_t frame, std::int32_t& frames, bool reversed) const
{
    frames = 0;
    auto* cache = findStartCache (frame, reversed);
    return cache != nullptr ? getStartDataFrom (cache, frame, frames) : nullptr;
}

const std::uint8_t* SampleDataSourceBase::getStartDataFrom (SampleStartCache* cache, std::int64_t frame, std::int32_t& frames) const
{
    std::int32_t count = 0;
    const auto* bytes = cache->dataAt (getBytePosition (frame), count);
    // The minimum of 1 keeps the division valid if a source reports no sample size or channels.
    // The division drops a partial frame at the end: 10 bytes of 4-byte frames count as 2.
    const auto frameBytes = std::max (1, getBytesPerSample() * getNumChannels());
    frames = count / frameBytes;
    return bytes;
}

bool SampleDataSourceBase::acquireStartCache (void* user, std::int64_t frame, bool reversed, std::int32_t mode,
                                              PoolObject::LoadStatusListener* listener)
{
    auto* cache = findStartCache (frame, reversed);
    if (cache == nullptr)
        return false;
    cache->acquire (user, mode, listener);
    return true;
}

// Looks the cache up afresh, so pass the same frame and direction as when acquiring; without a
// match nothing happens.
void SampleDataSourceBase::releaseStartCache (void* user, std::int64_t frame, bool reversed, bool force)
{
    if (auto* cache = findStartCache (frame, reversed))
        cache->release (user, force);
}

void SampleDataSourceBase::touchStartCache (std::int64_t frame, bool reversed)
{
    if (auto* cache = findStartCache (frame, reversed))
        cache->touch();
}

void SampleDataSourceBase::ensureStartCache (std::int64_t startFrame, std::int64_t endFrame, bool reversed, bool unlimited)
{
    if (reversed || endFrame < startFrame)
        return;
    // The end frame is inclusive, hence the + 1 and - 1: frames 100 to 20000 are cut to 100 to
    // 8291, exactly 8192 frames.
    if (! unlimited && endFrame - startFrame + 1 > cappedFrames)
        endFrame = startFrame + cappedFrames - 1;
    const auto a = getBytePosition (startFrame);
    // One byte before the following frame, so the last frame is covered whole. Caches store 32-bit
    // positions, so a range beyond INT32_MAX gets no cache.
    const auto b = getBytePosition (endFrame + 1) - 1;
    if (a < 0 || b > INT32_MAX)
        return;
    for (const auto& cache : startCaches)
    {
        if (cache->overlaps (a, b))
        {
            cache->extend (std::int32_t (a), std::int32_t (b));
            return;
        }
    }
    addStartCache (std::make_unique<SampleStartCache> (*this, std::int32_t (a), std::int32_t (b), false));
}

void SampleDataSourceBase::dropStartCaches() noexcept { startCaches.clear(); }

void SampleDataSourceBase::addStartCache (std::unique_ptr<SampleStartCache> cache) { startCaches.push_back (std::move (cache)); }
} // namespace Corvane
