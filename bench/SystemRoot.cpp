// The system root built and torn down whole: 64 MiB of sample memory, every manager, the engine
// started or not, no server port. The first root of the process
// also makes and ends the process-wide objects each time.

#include "System/Context.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
void buildAndTearDown (benchmark::State& state, bool startsEngine)
{
    const auto folder = std::filesystem::temp_directory_path() / ("bench-system-root-" + std::to_string (::getpid()));
    std::filesystem::create_directories (folder);

    Corvane::Context::Options options;
    options.sampleMemoryMiB = 64;
    options.dataRootFolder = folder.string();
    options.startsEngine = startsEngine;

    for (auto _ : state)
    {
        Corvane::Context root (options);
        benchmark::DoNotOptimize (root.isReady());
    }

    std::filesystem::remove_all (folder);
}

void BM_RootWith64MiBBuiltAndTornDown (benchmark::State& state)
{
    buildAndTearDown (state, true);
}

void BM_RootWith64MiBWithoutEngineStart (benchmark::State& state)
{
    buildAndTearDown (state, false);
}
} // namespace

BENCHMARK (BM_RootWith64MiBBuiltAndTornDown)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (BM_RootWith64MiBWithoutEngineStart)->Unit (benchmark::kMillisecond)->MinTime (2.0);
