/*
 * Times two memory paths: freeing and allocating blocks in a TLSF pool, and acquiring and
 * releasing objects by key in an object pool. Sizes and objects are prepared before the timed
 * loops, so an iteration holds little beyond the calls under test. The object pool refers to a
 * product, a loader and a manager, which are therefore built before it.
 */
#include "BenchProduct.h"
#include "Memory/Tlsf.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPool.h"
#include "Pool/DynamicObjectPoolManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace Corvane;

namespace
{
class LoadedObject : public PoolObject
{
public:
    explicit LoadedObject (const std::string&) {}
    // Reports the loaded state at once without reading anything, so the pool's figures hold no
    // loading work.
    std::int32_t load (const std::atomic<bool>*) override { return loaded; }
};

/** A pool of 64 MiB with a fixed sequence of sizes, as sample buffers of mixed length would use it. */
void allocateAndFree (benchmark::State& state)
{
    const std::size_t bytes = std::size_t (64) << 20;
    std::vector<std::uint64_t> memory (bytes / 8);
    tlsf_t tlsf = tlsf_create_with_pool (memory.data(), bytes);

    std::mt19937 random (7);
    std::vector<std::size_t> sizes (1024);
    for (auto& s : sizes)
        s = 24 + random() % std::size_t (state.range (0));
    std::vector<void*> live (256, nullptr);

    std::size_t i = 0;
    for (auto _ : state)
    {
        // A slot comes round every 256 iterations, which caps the live blocks at 256: iteration
        // 256 frees what iteration 0 took and allocates sizes[256]. The first round passes null to
        // tlsf_free, which ignores it.
        auto& slot = live[i % live.size()];
        tlsf_free (tlsf, slot);
        slot = tlsf_malloc (tlsf, sizes[i % sizes.size()]);
        benchmark::DoNotOptimize (slot);
        ++i;
    }
    state.SetItemsProcessed (std::int64_t (state.iterations()));
}
BENCHMARK (allocateAndFree)->Arg (512)->Arg (64 * 1024)->Arg (1 << 20);

/** Acquire and release of an idle, loaded pool object (the path of a repeated lookup by key). */
void poolAcquireRelease (benchmark::State& state)
{
    BenchProduct product;
    product.getSynchronousCallQueue().shutdown();
    BackgroundLoader loader (product);
    DynamicObjectPoolManager manager (product, loader);
    DynamicObjectPool<LoadedObject> pool ("Bench", product, loader, manager);
    const std::int64_t keys = state.range (0);
    // Visits each key once with loadNow, so the timed loop meets objects that exist already.
    for (std::int64_t k = 0; k < keys; ++k)
        pool.acquire (k, BackgroundLoader::loadNow, nullptr)->releaseUse (false);

    std::int64_t k = 0;
    for (auto _ : state)
    {
        PoolObject* object = pool.acquire (k, BackgroundLoader::background, nullptr);
        object->releaseUse (false);
        k = k + 1 == keys ? 0 : k + 1;
    }
    state.SetItemsProcessed (std::int64_t (state.iterations()));
    loader.stop();
}
BENCHMARK (poolAcquireRelease)->Arg (16)->Arg (1024);
} // namespace
