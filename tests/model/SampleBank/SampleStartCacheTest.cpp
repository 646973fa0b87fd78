/*
 * Covers the in-memory beginnings of samples: their byte ranges, their loading and eviction, and
 * the pool that holds them. Callers ask in frames, while caches store byte ranges with an
 * inclusive last byte, so the tests convert by the frame size of the source. A source finds the
 * cache for a frame and counts its users; the background loader fills an on-demand cache, and
 * after its last release it waits on the idle list until memory is wanted.
 */
#include "SampleBankBuilder.h"
#include "SampleBankTestOwner.h"

#include "SampleBank/SampleBankFlat.h"
#include "SampleBank/SampleBankMetadata.h"
#include "SampleBank/SampleStartCache.h"

#include <gtest/gtest.h>

#include <new>

using namespace Corvane;
using namespace SampleBankTest;

namespace
{
/** A data source whose layout the test sets; caches are added by the test. */
class TestSource : public SampleDataSourceBase
{
public:
    TestSource (int bytes, int channelCount) : bytesPerSample (bytes), channels (channelCount) {}
    int getHeaderSize() const override { return 64; }
    std::uint32_t getDataStart() const override { return 0; }
    std::uint32_t getNumFrames() const override { return 100000; }
    int getNumChannels() const override { return channels; }
    int getBytesPerSample() const override { return bytesPerSample; }
    std::int32_t getPitchOffset() const override { return 0; }
    std::uint32_t getSampleRate() const override { return 48000; }
    bool isEncoded() const override { return false; }
    void getCodecCoefficients (int, std::int32_t& a, std::int32_t& b) const override { a = b = 0; }
    // Makes the base's method public here, so a test can attach a cache without building a bank.
    float getChannelGain (int) const override { return 1.0f; }
    using SampleDataSourceBase::addStartCache;

    int bytesPerSample, channels;
};

/** A bank of one 16-bit mono sample with on-demand caches over bytes 0..99 and 200..299. */
struct OnDemandBank
{
    OnDemandBank()
    {
        builder.samples[0].source.caches = { { 0, 0, 99 }, { 132, 200, 299 } };
        builder.write (folder.string());
        bank = std::make_unique<SampleBankFlat> (owner, SampleBankMetadata::load (builder.metadataPath (folder.string()), true),
                                                 builder.folder (folder.string()), false);
    }
    SampleDataSourceBase& source() { return *bank->getSample (0)->getDataSource(); }

    TemporaryFolder folder;
    BankBuilder builder;
    // Member order matters: the owner is built from the folder, and on destruction the bank goes
    // first, then the owner with its loader, and the files last.
    TestOwner owner { folder.string() };
    std::unique_ptr<SampleBankFlat> bank;
};
} // namespace

TEST (SampleStartCache, RangesAndLookups)
{
    std::uint8_t bytes[200] = {};
    TestSource source (2, 1);
    // The pointer belongs to byte 100 of the sample, not to byte 0. Byte 149, the last one in the
    // range, therefore lies at offset 49 with one byte left.
    source.addStartCache (std::make_unique<SampleStartCache> (source, bytes, 100, 149, false));
    auto& cache = *source.getStartCaches()[0];
    EXPECT_TRUE (cache.overlaps (0, 100));
    EXPECT_TRUE (cache.overlaps (149, 300));
    EXPECT_FALSE (cache.overlaps (0, 99));
    EXPECT_FALSE (cache.overlaps (150, 300));
    EXPECT_EQ (cache.getSize(), 50);
    EXPECT_EQ (cache.getUseCount(), 1);
    EXPECT_EQ (cache.getLoadStatus(), PoolObject::loaded);

    std::int32_t count = 0;
    EXPECT_EQ (cache.dataAt (149, count), bytes + 49);
    EXPECT_EQ (count, 1);
    EXPECT_EQ (source.findStartCache (74, false), &cache); // byte 148
    EXPECT_EQ (source.findStartCache (75, false), nullptr);
    EXPECT_EQ (source.findStartCache (74, true), nullptr);
    std::int32_t frames = 0;
    // At 2 bytes a frame, frame 50 is byte 100, the start of the cache. The 50 bytes up to 149
    // give 25 frames.
    EXPECT_EQ (source.getStartData (50, frames, false), bytes);
    EXPECT_EQ (frames, 25);

    // A second release at 0 stays at 0 (preloaded caches have no owner to evict through).
    cache.release (nullptr, false);
    cache.release (nullptr, false);
    EXPECT_EQ (cache.getUseCount(), 0);
}

TEST (SampleStartCache, EnsureCoversAtMost8192FramesAndExtends)
{
    TestSource stereo (2, 2);
    // A stereo frame of 16-bit samples takes 4 bytes. The request for 20001 frames is cut to 8192,
    // so the last byte is 8192 x 4 - 1 = 32767.
    stereo.ensureStartCache (0, 20000, false, false);
    ASSERT_EQ (stereo.getStartCaches().size(), 1u);
    EXPECT_EQ (stereo.getStartCaches()[0]->getFirst(), 0);
    EXPECT_EQ (stereo.getStartCaches()[0]->getLast(), 32767);
    EXPECT_TRUE (stereo.getStartCaches()[0]->isOnDemand());

    // Frame 8000 starts at byte 32000, inside the first cache. That cache grows to byte 36003 and
    // no second one appears, so it may end up longer than the limit for a single request.
    stereo.ensureStartCache (8000, 9000, false, false); // overlaps: extended
    EXPECT_EQ (stereo.getStartCaches().size(), 1u);
    EXPECT_EQ (stereo.getStartCaches()[0]->getLast(), 4 * 9001 - 1);
    stereo.ensureStartCache (20000, 30000, false, true); // unlimited, apart: a second cache
    ASSERT_EQ (stereo.getStartCaches().size(), 2u);
    EXPECT_EQ (stereo.getStartCaches()[1]->getLast(), 4 * 30001 - 1);
    stereo.ensureStartCache (0, 10, true, false); // reverse: nothing
    EXPECT_EQ (stereo.getStartCaches().size(), 2u);
}

TEST (SampleStartCache, MemoryPool)
{
    // Without create the pool has no block of its own. It still hands out memory but reports 0
    // free bytes, so callers must not take 0 as a sign that allocation will fail.
    SampleMemoryPool heap;
    void* p = heap.allocate (1000, 16);
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (heap.getFreeBytes(), 0);
    heap.release (p);

    SampleMemoryPool tooSmall;
    EXPECT_FALSE (tooSmall.create (64));
    EXPECT_FALSE (tooSmall.hasBlock());

    SampleMemoryPool pool;
    ASSERT_TRUE (pool.create (1 << 16));
    EXPECT_EQ (pool.getLowWaterMark(), pool.getCapacity() / 64);
    const auto before = pool.getFreeBytes();
    void* a = pool.allocate (1000, 1);
    void* b = pool.allocate (1000, 4);
    ASSERT_TRUE (a != nullptr && b != nullptr);
    EXPECT_EQ (std::uintptr_t (b) % 4, 0u);
    // The free count drops by more than the 2000 bytes asked for, because bookkeeping takes space
    // as well.
    EXPECT_LT (pool.getFreeBytes(), before - 2000);
    // A request for the whole free count fails by exception, since the bookkeeping would no longer
    // fit.
    EXPECT_THROW (pool.allocate (std::size_t (before), 1), std::bad_alloc);
    pool.release (a);
    pool.release (b);
    // Releasing null is allowed and does not count as a release, which is why the count below is
    // 2.
    pool.release (nullptr);
    EXPECT_EQ (pool.getFreeBytes(), before);
    EXPECT_EQ (pool.getAllocationCount(), 2); // the refused request never reached the allocator
    EXPECT_EQ (pool.getReleaseCount(), 2);
}

TEST (SampleStartCache, OnDemandCachesLoadUseAndEvict)
{
    OnDemandBank fixture;
    auto& source = fixture.source();
    ASSERT_EQ (source.getStartCaches().size(), 2u);
    auto* cache = source.findStartCache (100, false); // byte 200
    ASSERT_NE (cache, nullptr);
    EXPECT_EQ (cache->getFirst(), 200);

    int user = 0;
    EXPECT_TRUE (source.acquireStartCache (&user, 100, false, BackgroundLoader::urgent, nullptr));
    // Byte 120 lies in the gap between the ranges 0 to 99 and 200 to 299, so there is nothing to
    // acquire and nothing to release later.
    EXPECT_FALSE (source.acquireStartCache (&user, 60, false, BackgroundLoader::urgent, nullptr)); // byte 120: no cache
    ASSERT_TRUE (waitFor ([&] { return cache->getLoadStatus() == PoolObject::loaded; }));
    ASSERT_NE (cache->getData(), nullptr);
    // Loading also fills the read-ahead bytes behind the range. The file pattern is position x 7
    // in one byte: for i = 0 that is 1400, which leaves 120.
    for (int i = 0; i < 100 + SampleStartCache::readAhead; ++i)
        ASSERT_EQ (cache->getData()[i], std::uint8_t ((200 + i) * 7)) << i;

    // The last user lets go: it stays loaded and idle, then is evicted from the idle list.
    source.releaseStartCache (&user, 100, false, false);
    EXPECT_EQ (cache->getUseCount(), 0);
    EXPECT_TRUE (DynamicObjectPoolManager::isListed (cache));
    EXPECT_EQ (cache->getLoadStatus(), PoolObject::loaded);
    // Only an idle cache can be evicted here. Its data pointer becomes null, so a reader must hold
    // a use while it works with the data.
    EXPECT_TRUE (fixture.owner.manager.evictOne (nullptr));
    EXPECT_EQ (cache->getLoadStatus(), PoolObject::notLoaded);
    EXPECT_EQ (cache->getData(), nullptr);

    // A forced release evicts at once.
    EXPECT_TRUE (source.acquireStartCache (&user, 0, false, BackgroundLoader::loadNow, nullptr));
    auto* first = source.findStartCache (0, false);
    EXPECT_EQ (first->getLoadStatus(), PoolObject::loaded);
    source.releaseStartCache (&user, 0, false, true);
    EXPECT_EQ (first->getLoadStatus(), PoolObject::notLoaded);
    EXPECT_FALSE (DynamicObjectPoolManager::isListed (first));
}

TEST (SampleStartCache, FailedLoadsLeaveTheLoaderRunning)
{
    OnDemandBank fixture;
    ASSERT_TRUE (fixture.owner.pool.create (1 << 16));
    auto& source = fixture.source();
    // Fill the pool so that the cache's 133 bytes do not fit.
    std::vector<void*> filler;
    // Halving the size from 4096 down to 16 also fills the small gaps. A null block means that no
    // piece of this size is left even though the free count allows it, and the loop goes on with
    // the next smaller size.
    for (std::size_t size = 4096; size >= 16; size /= 2)
        while (fixture.owner.pool.getFreeBytes() >= std::int32_t (size))
        {
            void* block = fixture.owner.pool.allocate (size, 1);
            if (block == nullptr)
                break;
            filler.push_back (block);
        }

    int user = 0;
    auto* cache = source.findStartCache (0, false);
    source.acquireStartCache (&user, 0, false, BackgroundLoader::background, nullptr);
    ASSERT_TRUE (waitFor ([&] { return cache->getLoadStatus() == PoolObject::notEnoughMemory; }));
    EXPECT_EQ (cache->getData(), nullptr);

    for (void* block : filler)
        fixture.owner.pool.release (block);
    // With the filler released, a second load through the same loader must succeed. This shows
    // that the failed load did not end its thread.
    auto* second = source.findStartCache (100, false);
    source.acquireStartCache (&user, 100, false, BackgroundLoader::background, nullptr);
    EXPECT_TRUE (waitFor ([&] { return second->getLoadStatus() == PoolObject::loaded; }));
    // Each acquire is paired with a release, also for the cache whose load failed.
    source.releaseStartCache (&user, 100, false, true);
    source.releaseStartCache (&user, 0, false, true);
}

TEST (SampleStartCache, RangesPastTheFileAllocateNothing)
{
    TemporaryFolder folder;
    BankBuilder builder;
    builder.samples[0].source.caches = { { 0, 3000, 5000 } }; // the data file holds 1000 bytes
    builder.write (folder.string(), 1000, false);
    TestOwner owner (folder.string());
    ASSERT_TRUE (owner.pool.create (1 << 16));
    SampleBankFlat bank (owner, SampleBankMetadata::load (builder.metadataPath (folder.string()), true), builder.folder (folder.string()), false);
    // Frame 1500 is byte 3000, the start of the cached range and already beyond the 1000 bytes of
    // the file.
    auto* cache = bank.getSample (0)->getDataSource()->findStartCache (1500, false);
    ASSERT_NE (cache, nullptr);
    const auto allocations = owner.pool.getAllocationCount();
    // The load is called directly on this thread. The range has to be compared with the file
    // before memory is requested, so the allocation count stays the same although the pool has
    // room.
    EXPECT_EQ (cache->load (nullptr), PoolObject::failed);
    EXPECT_EQ (owner.pool.getAllocationCount(), allocations);
}
