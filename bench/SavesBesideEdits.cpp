// Knob moves (SetValue) and note pairs (NoteOn, NoteOff) of one client against the test instrument
// over loopback TCP, on a disk whose every sync takes 200 ms (an SD card's or a USB stick's), alone
// (/0) and beside another client's back-to-back saves of the current performance (/1). A move or a
// note pair comes every 5 ms, as from a knob turned by hand; each is timed from its request to its
// answer. Counters: p50_ms and p99_ms; beside the saves also their number and median (each save
// waits for at least two syncs: a median below 400 ms means the syncs were not slow) and
// p99_vs_alone, the p99 beside the saves over the p99 alone (goal: within 2).

#include "DiskSyncHooks.h"
#include "FreePort.h"
#include "InstrumentConnection.h"
#include "InstrumentProcess.h"
#include "Latencies.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace ZubiProtocolMessage;
using Clock = std::chrono::steady_clock;
using CorvaneTest::millisecondsSince;
using CorvaneTest::percentileOf;

constexpr int syncDelayMs = 200;
const std::string performance = "|Current Performance|Object";
const std::string knob = "|Current Performance|Object|Audio Outputs|Main|Volume";

/** The test instrument with slow syncs, started once for all benchmarks, and its two clients. */
struct SlowDiskInstrument
{
    SlowDiskInstrument()
    {
        const std::vector<std::string> environment { std::string (Corvane::TestInstrument::syncDelayVariable) + "="
                                                     + std::to_string (syncDelayMs * 1000) };
        for (int attempt = 0; attempt < 8 && process == nullptr; ++attempt)
        {
            port = CorvaneTest::freeLoopbackPortPair();
            auto started = std::make_unique<CorvaneTest::InstrumentProcess> (
                CorvaneTest::InstrumentProcess::testInstrumentPath(),
                std::vector<std::string> { "--port", std::to_string (port), "--data-dir", (folder.path() / "Instrument").string(),
                                           "--legacy-port", "0", CorvaneTest::InstrumentProcess::noFactoryContent },
                environment);
            if (started->waitForText ("zubi-test-instrument ready", std::chrono::minutes (2)))
                process = std::move (started);
        }
        if (process == nullptr)
            return;
        editor = std::make_unique<CorvaneServerTest::InstrumentConnection> (application, port, "Knobs", 20000);
        saver = std::make_unique<CorvaneServerTest::InstrumentConnection> (application, port, "Saves", 20000);
    }

    ~SlowDiskInstrument()
    {
        editor.reset();
        saver.reset();
        if (process != nullptr)
        {
            process->signal (SIGTERM);
            process->waitForExit (std::chrono::seconds (60));
        }
    }

    bool isReady() const
    {
        return process != nullptr && editor->isRegistered() && saver->isRegistered()
            && process->getOutput().find (Corvane::TestInstrument::syncDelayNotice) != std::string::npos;
    }

    CorvaneTest::TemporaryFolder folder;
    rpcz::application application;
    int port = 0;
    std::unique_ptr<CorvaneTest::InstrumentProcess> process;
    std::unique_ptr<CorvaneServerTest::InstrumentConnection> editor, saver;
};

SlowDiskInstrument& instrument()
{
    static SlowDiskInstrument shared;
    return shared;
}

/** The p99 of each kind of edit alone, for the figure beside the saves. */
std::map<std::string, double>& p99Alone()
{
    static std::map<std::string, double> figures;
    return figures;
}

/** Times `edit` once per iteration, every 5 ms, with back-to-back saves beside it when the
    argument is 1; sets the counters, or stops with an error when the saves or syncs were not what
    the name says. */
void measure (benchmark::State& state, const std::string& kind, const std::function<bool (CorvaneServerTest::InstrumentConnection&)>& edit)
{
    auto& shared = instrument();
    if (! shared.isReady())
        return state.SkipWithError ("the test instrument did not start with its syncs delayed");
    const bool withSaves = state.range (0) != 0;

    std::atomic<bool> saving { withSaves };
    std::vector<double> saves;
    std::atomic<int> failedSaves { 0 };
    std::thread saver;
    if (withSaves)
        saver = std::thread ([&] {
            while (saving)
            {
                const auto start = Clock::now();
                const auto answer = shared.saver->writeToDatabase (performance);
                saves.push_back (millisecondsSince (start));
                if (answer.result() != RESULT_OK)
                    ++failedSaves;
            }
        });

    std::vector<double> times;
    bool failed = false;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        failed = ! edit (*shared.editor) || failed;
        const auto took = millisecondsSince (start);
        times.push_back (took);
        state.SetIterationTime (took / 1000.0);
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    saving = false;
    if (saver.joinable())
        saver.join();

    if (failed)
        return state.SkipWithError ("an edit was not answered OK");
    const auto p99 = percentileOf (times, 0.99);
    state.counters["p50_ms"] = percentileOf (times, 0.5);
    state.counters["p99_ms"] = p99;
    if (! withSaves)
    {
        p99Alone()[kind] = p99;
        return;
    }
    const auto saveMedian = percentileOf (saves, 0.5);
    state.counters["saves"] = static_cast<double> (saves.size());
    state.counters["save_median_ms"] = saveMedian;
    if (p99Alone().count (kind) != 0 && p99Alone()[kind] > 0)
        state.counters["p99_vs_alone"] = p99 / p99Alone()[kind];
    if (failedSaves > 0)
        return state.SkipWithError ("a save was not answered OK");
    if (saves.size() < 3)
        return state.SkipWithError ("fewer than three saves ran beside the edits");
    if (saveMedian < 2 * syncDelayMs)
        return state.SkipWithError ("the saves did not wait for slow syncs: the delay did not take");
}

void KnobMovesBesideSaves (benchmark::State& state)
{
    auto value = instrument().isReady() ? instrument().editor->digest (knob).value() : Value();
    std::int64_t turn = 0;
    measure (state, "knob", [&] (CorvaneServerTest::InstrumentConnection& editor) {
        Value moved;
        moved.set_int_value (value.int_value() + static_cast<std::int32_t> (turn++ % 10));
        return editor.setValue (knob, moved) == RESULT_OK;
    });
}

void NotePairsBesideSaves (benchmark::State& state)
{
    measure (state, "note", [] (CorvaneServerTest::InstrumentConnection& editor) {
        editor.note (0, 60, 100);
        editor.note (0, 60, 0);
        return true;
    });
}
} // namespace

// Alone first, so that the figure beside the saves finds the one alone.
BENCHMARK (KnobMovesBesideSaves)->Arg (0)->Arg (1)->Iterations (600)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (NotePairsBesideSaves)->Arg (0)->Arg (1)->Iterations (600)->UseManualTime()->Unit (benchmark::kMillisecond);
