#include "BenchProduct.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPoolManager.h"
#include "Pool/PoolObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Corvane;

namespace
{
/** An object outside any pool: evicting it only takes it off the list, so the figure is the
    manager's own. */
class IdleObject : public PoolObject
{
public:
    std::int32_t load (const std::atomic<bool>*) override { return loaded; }
};

/** One million manager calls, touch and evictOne alternating, over a list of range(0) idle
    objects: the least-recently-used bookkeeping every pool release and sample reclaim goes
    through. Target: under 100 ms per million. */
void poolTouchAndEvictMillion (benchmark::State& state)
{
    BenchProduct product;
    product.getSynchronousCallQueue().shutdown();
    BackgroundLoader loader (product);
    DynamicObjectPoolManager manager (product, loader);
    std::vector<std::unique_ptr<IdleObject>> objects (std::size_t (state.range (0)));
    for (auto& object : objects)
    {
        object = std::make_unique<IdleObject>();
        manager.touch (object.get());
    }

    constexpr std::int64_t calls = 1000000;
    std::size_t next = 0;
    for (auto _ : state)
    {
        for (std::int64_t i = 0; i < calls; i += 2)
        {
            manager.touch (objects[next].get());
            next = next + 1 == objects.size() ? 0 : next + 1;
            benchmark::DoNotOptimize (manager.evictOne (nullptr));
        }
    }
    state.SetItemsProcessed (std::int64_t (state.iterations()) * calls);
    for (auto& object : objects)
        manager.remove (object.get());
    loader.stop();
}
BENCHMARK (poolTouchAndEvictMillion)->Arg (256)->Arg (65536)->Unit (benchmark::kMillisecond);
} // namespace
