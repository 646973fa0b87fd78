// The engine's audio period on the null audio driver: an idle period rendered back to back on
// one thread and on the five threads in step, and the driver's rate over ten seconds.

#include "Engine/AudioThreadManager.h"
#include "Engine/Engine.h"
#include "Engine/NullAudioDriver.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Object/ProductContext.h"
#include "Thread/CpuInfo.h"
#include "Thread/TimeCounters.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace
{
struct BenchContext : Corvane::ProductContext
{
};

// The members are declared in the order they need one another: `engine` takes `context` and
// `timers`, `manager` takes `engine`, `renderer` and `multiThreaded`, and `driver` takes
// `manager`. C++ constructs them in that order and destroys them in reverse, so moving a
// declaration changes what its users are handed.
struct Runtime
{
    explicit Runtime (bool runMultiThreaded) : multiThreaded (runMultiThreaded)
    {
        auto& cpu = Corvane::CpuInfo::getInstance();
        // `CpuInfo` is one instance for the process, while a `Runtime` is built for each run, so
        // only the first one spends time measuring the clock.
        if (! cpu.isInitialised())
            cpu.initialise (Corvane::measureTimeStampCounterMegahertz(), 2);
        Corvane::Engine::StartOptions options;
        options.usesPreferencesFile = false;
        engine.start (options);
        manager.initialiseBarriers();
    }

    ~Runtime()
    {
        // The driver stops first, as it renders through `manager`, which refers to the engine.
        // This also runs where `startDriver` was never called, or after an earlier `stopDriver`.
        driver.stopDriver();
        engine.stop();
    }

    bool multiThreaded;
    BenchContext context;
    Corvane::SharedTimerThreadManager timers;
    Corvane::Engine engine { context, timers };
    Corvane::AudioThreadManager::Renderer renderer;
    Corvane::AudioThreadManager manager { engine, renderer, multiThreaded };
    Corvane::NullAudioDriver driver { manager };
};

void renderIdlePeriods (benchmark::State& state, bool multiThreaded)
{
    Runtime runtime (multiThreaded);
    // One iteration is one period, rendered from the benchmark's own thread; building the runtime
    // stays outside the timing.
    for (auto _ : state)
        runtime.driver.renderPeriods (1);
    state.counters["periods"] = static_cast<double> (runtime.driver.getPeriodsRendered());
}

void BM_IdleRenderPeriodSingleThreaded (benchmark::State& state)
{
    renderIdlePeriods (state, false);
}

void BM_IdleRenderPeriodMultiThreaded (benchmark::State& state)
{
    renderIdlePeriods (state, true);
}

void BM_DriverRateOverTenSeconds (benchmark::State& state)
{
    for (auto _ : state)
    {
        Runtime runtime (true);
        runtime.driver.startDriver();
        // Waiting for the first period keeps the driver's start-up out of the rate.
        while (runtime.driver.getPeriodsRendered() == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        const auto start = std::chrono::steady_clock::now();
        const auto before = runtime.driver.getPeriodsRendered();
        std::this_thread::sleep_for (std::chrono::seconds (10));
        // The count is read before the clock, and the time actually elapsed is the divisor: 7500
        // periods in 10.002 s would give 749.85 a second.
        const auto periods = runtime.driver.getPeriodsRendered() - before;
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        runtime.driver.stopDriver();

        state.counters["periods_per_second"] = static_cast<double> (periods) / seconds;
        state.counters["largest_lateness_periods"] = runtime.driver.getLargestLateness();
        state.counters["lost_periods"] = static_cast<double> (runtime.driver.getLostPeriods());
    }
}
} // namespace

BENCHMARK (BM_IdleRenderPeriodSingleThreaded)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_IdleRenderPeriodMultiThreaded)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DriverRateOverTenSeconds)->Iterations (1)->Unit (benchmark::kSecond);
