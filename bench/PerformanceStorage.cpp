// A default performance written into a buffer and read back from it.

#include "Object/ProductContext.h"
#include "Performance/Performance.h"

#include <benchmark/benchmark.h>

using namespace Corvane;

static void defaultPerformanceWriteAndRead (benchmark::State& state)
{
    ProductContext product;
    Performance performance ("Performance", product);
    performance.loadDefaultSettings();
    std::string bytes;

    for (auto _ : state)
    {
        // Emptied first, so that each read gets exactly one written performance.
        bytes.clear();
        performance.writeToBuffer (bytes);
        // Read back into the same performance that wrote it, so every pass starts from the same
        // settings.
        benchmark::DoNotOptimize (performance.readFromBuffer (bytes));
    }

    // Shut down while both the performance and the product still exist.
    product.getSynchronousCallQueue().shutdown();
}
BENCHMARK (defaultPerformanceWriteAndRead)->Unit (benchmark::kMicrosecond);
