// What the instrument programs cost a machine while nobody plays and no client is connected: each
// program is started on a free port, left to rest for 20 s, then watched for 60 s. Reported: its
// share of one core (user and system time from /proc, in per cent), its wake-ups a second (the
// voluntary context switches of all its threads), those of the engine's three threads that wake
// by themselves, and the machine's load average at the end, since a loaded machine makes every
// wake-up dearer. Goals: the instrument program below 1 % and below 60 wake-ups a second, the
// test instrument below 2 %. Other programs announced on the machine's DNS-SD daemon (other
// instruments under test) wake the service's threads many times a second: the figures of the
// whole program hold for a machine without them, and the engine's threads are counted apart.
//
// ZUBI_IDLE_REST_SECONDS and ZUBI_IDLE_WINDOW_SECONDS shorten the rest and the window for a quick
// look; the figures are those of the defaults.
#include "InstrumentProcess.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

double secondsFromEnvironment (const char* name, double fallback)
{
    const char* text = std::getenv (name);
    const auto seconds = text != nullptr ? std::atof (text) : 0.0;
    return seconds > 0.0 ? seconds : fallback;
}

/** The engine's threads that wake by themselves while it idles, as the kernel names them. */
const std::array<std::pair<const char*, const char*>, 3> engineThreads { { { "wakeups_timer_thread", "SharedThreadTimer" },
                                                                           { "wakeups_edit_thread", "EditTransaction" },
                                                                           { "wakeups_driver_thread", "NullAudioDriver" } } };

void measureIdle (benchmark::State& state, const std::string& program)
{
    if (program.empty())
    {
        state.SkipWithError ("the program was not built beside the benchmark");
        return;
    }
    const auto rest = std::chrono::duration<double> (secondsFromEnvironment ("ZUBI_IDLE_REST_SECONDS", 20.0));
    const auto window = std::chrono::duration<double> (secondsFromEnvironment ("ZUBI_IDLE_WINDOW_SECONDS", 60.0));

    for (auto _ : state)
    {
        CorvaneTest::TemporaryFolder data;
        int port = 0;
        auto instrument = CorvaneTest::InstrumentProcess::startOnFreePort (program, (data.path() / "Instrument").string(), port);
        if (instrument == nullptr)
        {
            state.SkipWithError ("the program did not get ready");
            return;
        }
        std::this_thread::sleep_for (rest);

        const auto start = Clock::now();
        const auto cpuAtStart = instrument->cpuSeconds();
        const auto wakeUpsAtStart = instrument->wakeUps();
        std::array<std::int64_t, engineThreads.size()> threadWakeUpsAtStart {};
        for (std::size_t i = 0; i < engineThreads.size(); ++i)
            threadWakeUpsAtStart[i] = instrument->wakeUps (engineThreads[i].second);
        std::this_thread::sleep_for (window);
        const auto seconds = std::chrono::duration<double> (Clock::now() - start).count();
        const auto cpu = instrument->cpuSeconds();
        if (cpuAtStart < 0.0 || cpu < 0.0)
        {
            state.SkipWithError ("the program's processor time could not be read: it ended");
            return;
        }

        state.SetIterationTime (seconds);
        state.counters["cpu_percent"] = 100.0 * (cpu - cpuAtStart) / seconds;
        state.counters["wakeups_per_second"] = static_cast<double> (instrument->wakeUps() - wakeUpsAtStart) / seconds;
        for (std::size_t i = 0; i < engineThreads.size(); ++i)
            state.counters[engineThreads[i].first] = static_cast<double> (instrument->wakeUps (engineThreads[i].second) - threadWakeUpsAtStart[i]) / seconds;
        // An idle engine's driver still wakes at least once a rest: none means no engine ran.
        if (state.counters["wakeups_driver_thread"] <= 0.0)
        {
            state.SkipWithError ("the program's null audio driver thread did not run");
            return;
        }
        std::array<double, 1> load {};
        if (::getloadavg (load.data(), 1) == 1)
            state.counters["machine_load"] = load[0];

        instrument->signal (SIGTERM);
        instrument->waitForExit (std::chrono::seconds (20));
    }
}

void IdleInstrumentProgram (benchmark::State& state)
{
    measureIdle (state, CorvaneTest::InstrumentProcess::programPath());
}

void IdleTestInstrument (benchmark::State& state)
{
    measureIdle (state, CorvaneTest::InstrumentProcess::testInstrumentPath());
}
} // namespace

BENCHMARK (IdleInstrumentProgram)->UseManualTime()->Unit (benchmark::kSecond)->Iterations (1);
BENCHMARK (IdleTestInstrument)->UseManualTime()->Unit (benchmark::kSecond)->Iterations (1);
