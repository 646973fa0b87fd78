#include "Engine/AudioThreadManager.h"
#include "Engine/Engine.h"
#include "Engine/LoadBalancer.h"
#include "Engine/NullAudioDriver.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Object/ProductContext.h"
#include "Thread/AudioThreadRegistry.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <set>
#include <thread>
#include <vector>

namespace Corvane
{
namespace
{
using namespace std::chrono_literals;
using Node = LoadBalancer::VectorNode;

struct TestContext : ProductContext
{
};

// Records every step of the period and which threads rendered the phases.
struct RecordingRenderer : AudioThreadManager::Renderer
{
    void processTracks (std::int32_t slot) override { record ("tracks", slot); }
    void prepareTracksForSynthesis() override { record ("tracks", -1); }
    void renderPhase (std::int32_t phase, std::int32_t thread) override
    {
        record ("phase" + std::to_string (phase), thread);
        const std::lock_guard<std::mutex> lock (mutex);
        threadIds.insert (std::this_thread::get_id());
    }
    void mixPerformances() override
    {
        record ("mix", 0);
    }
    bool needsWorkers() override { return working.load(); }

    void record (const std::string& step, std::int32_t index)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        steps.insert ({ step, index });
    }

    std::mutex mutex;
    std::set<std::pair<std::string, std::int32_t>> steps;
    std::set<std::thread::id> threadIds;
    std::atomic<bool> working { true };
};

// How often a thread of this process has been switched in and out: a thread blocked on its
// barrier is never switched.
long contextSwitchesOf (std::uint64_t threadId)
{
    std::ifstream status ("/proc/self/task/" + std::to_string (threadId) + "/status");
    long total = 0;
    for (std::string line; std::getline (status, line);)
        if (line.find ("ctxt_switches:") != std::string::npos)
            total += std::stol (line.substr (line.find (':') + 1));
    return total;
}

struct EngineFixture
{
    TestContext context;
    SharedTimerThreadManager timers;
    Engine engine { context, timers };
};

// A context whose engine is the one that work is handed to, so that its period thread may rest.
struct WakingContext : ProductContext
{
    EngineBase* getEngine() override { return engine; }
    EngineBase* engine = nullptr;
};

// Says whether the period thread may rest, and notes when each period ran.
struct RestingRenderer : AudioThreadManager::Renderer
{
    void mixPerformances() override { lastPeriod.store (std::chrono::steady_clock::now().time_since_epoch().count()); }
    bool mayRest() override { return resting.load(); }

    std::atomic<bool> resting { true };
    std::atomic<std::chrono::steady_clock::rep> lastPeriod { 0 };
};
} // namespace

TEST (LoadBalancer, RebalanceMovesCheapVectorsAndEndsWhenNothingMoves)
{
    LoadBalancer balancer;
    EXPECT_EQ (balancer.findLeastLoadedSynthesisThread(), 0); // equal loads

    // Thread 0: 100, 300, 600; thread 2 empty: a gap of 1000, allowance 500.
    Node a, b, c;
    a.cost = 600;
    b.cost = 100;
    c.cost = 300;
    for (auto* node : { &a, &b, &c })
        balancer.assignVoiceVector (*node, 0);
    EXPECT_EQ (balancer.getFirstVector (0), &b);
    EXPECT_EQ (balancer.getLoad (0), 1000);
    EXPECT_EQ (balancer.countThreadsAtMostVectors(), 1);

    balancer.rebalance();
    EXPECT_EQ (b.threadIndex, 1); // 100 and 300 go to the idlest, lowest-numbered thread
    EXPECT_EQ (c.threadIndex, 1);
    EXPECT_EQ (a.threadIndex, 0);
    EXPECT_EQ (balancer.getLoad (0), 600);
    EXPECT_EQ (balancer.getLoad (1), 400);

    // Every vector of the busiest thread costs more than half the gap: nothing moves.
    LoadBalancer stuck;
    Node big;
    big.cost = 1000;
    stuck.assignVoiceVector (big, 2);
    stuck.rebalance();
    EXPECT_EQ (big.threadIndex, 2);

    // Vectors of cost 0 on equal loads: the rebalancing ends.
    LoadBalancer idle;
    Node zeros[3];
    for (std::int32_t i = 0; i < 3; ++i)
        idle.assignVoiceVector (zeros[i], i);
    idle.rebalance();
    EXPECT_EQ (idle.countThreadsAtMostVectors(), 3);
}

TEST (LoadBalancer, AForcedThreadTakesEveryPatchAndStopsRebalancing)
{
    LoadBalancer::PatchAccumulator free;
    EXPECT_EQ (LoadBalancer::assignPatchThread (free, 500), 0);
    EXPECT_EQ (LoadBalancer::assignPatchThread (free, 300), 1);
    EXPECT_EQ (LoadBalancer::assignPatchThread (free, 100), 2);
    EXPECT_EQ (LoadBalancer::assignPatchThread (free, 100), 2);

    LoadBalancer::PatchAccumulator forced;
    forced.forcedThread = 1;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (LoadBalancer::assignPatchThread (forced, 500), 1);

    LoadBalancer balancer;
    balancer.setForcedThread (0);
    Node node;
    node.cost = 100;
    balancer.assignVoiceVector (node, 0);
    balancer.rebalance();
    EXPECT_EQ (node.threadIndex, 0);
}

TEST (AudioThreadManager, WorkerLoadIsThePlainMeanThenTheSixteenthRule)
{
    EngineFixture fixture;
    RecordingRenderer renderer;
    AudioThreadManager manager (fixture.engine, renderer, true);
    auto& thread = manager.getSynthesisThread (0);

    EXPECT_EQ (thread.getLoadAverage(), 0u);
    for (std::uint32_t i = 1; i <= 16; ++i)
    {
        thread.addLoad (i * 100);
        EXPECT_EQ (thread.getLoadAverage(), (i + 1) * 50) << i; // mean of 100 .. i x 100
    }
    thread.addLoad (3450);
    EXPECT_EQ (thread.getLoadAverage(), (3450u + 15u * 850u) / 16u);
}

TEST (AudioThreadManager, SingleAndMultiThreadedPeriodsRunTheSamePhasesAndReachTheOutput)
{
    struct Run
    {
        std::set<std::pair<std::string, std::int32_t>> steps;
        float signal = 0.0f;
        std::size_t threads = 0;
        std::int32_t periods = 0;
    };

    auto runPeriods = [] (bool multiThreaded) {
        EngineFixture fixture;
        RecordingRenderer renderer;
        AudioThreadManager manager (fixture.engine, renderer, multiThreaded);
        fixture.engine.getTestSignalGenerator().setEnabled (true); // written by the mixer's step
        manager.stop(); // before start: nothing
        NullAudioDriver driver (manager);
        driver.renderPeriods (20);
        Run run { renderer.steps, driver.getOutput()[1][0], renderer.threadIds.size(), manager.getPeriodCount() };
        driver.stopDriver();
        EXPECT_FALSE (manager.isStarted());
        return run;
    };

    const auto single = runPeriods (false);
    const auto multi = runPeriods (true);

    EXPECT_NE (single.signal, 0.0f);
    EXPECT_EQ (multi.signal, single.signal);
    EXPECT_EQ (single.threads, 1u);
    EXPECT_EQ (multi.threads, 3u);
    EXPECT_EQ (single.periods, 20);
    EXPECT_EQ (multi.periods, 20);

    // The same phases of the same threads; tracks per worker slot instead of all at once.
    auto withoutTracks = [] (std::set<std::pair<std::string, std::int32_t>> steps) {
        std::erase_if (steps, [] (const auto& step) { return step.first == "tracks"; });
        return steps;
    };
    EXPECT_EQ (withoutTracks (multi.steps), withoutTracks (single.steps));
    for (std::int32_t slot = 0; slot < 4; ++slot)
        EXPECT_TRUE (multi.steps.count ({ "tracks", slot })) << slot;
}

TEST (AudioThreadManager, WorkersReportTheirLoadAndAreKnownAsEngineThreads)
{
    EngineFixture fixture;
    RecordingRenderer renderer;
    AudioThreadManager manager (fixture.engine, renderer, true, &fixture.context.getAudioThreadRegistry());
    NullAudioDriver driver (manager);
    driver.renderPeriods (4);

    EXPECT_TRUE (fixture.context.getAudioThreadRegistry().isEngineThread()); // the period thread
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_GT (manager.getSynthesisThread (i).takeReportedLoad(), 0u) << i;
    EXPECT_GT (manager.getMixerThread().takeReportedLoad(), 0u);
    driver.stopDriver();
    EXPECT_FALSE (fixture.context.getAudioThreadRegistry().isRunning());
}

TEST (AudioThreadManager, WhileNothingNeedsTheWorkersTheyStayParkedAndThePeriodThreadRendersAlone)
{
    EngineFixture fixture;
    RecordingRenderer renderer;
    renderer.working = false;
    AudioThreadManager manager (fixture.engine, renderer, true);
    fixture.engine.getTestSignalGenerator().setEnabled (true); // written by the mixer's step
    NullAudioDriver driver (manager);
    driver.renderPeriods (1);
    ASSERT_TRUE (manager.isStarted());

    std::vector<std::uint64_t> workers { manager.getMixerThread().getThreadId() };
    for (std::int32_t i = 0; i < 3; ++i)
        workers.push_back (manager.getSynthesisThread (i).getThreadId());
    // Every worker has gone to sleep at the start barrier once none of them is switched in or out
    // for a while; a busy machine may take far longer than usual to let them get there.
    const auto switchesOfWorkers = [&] {
        std::vector<long> switches;
        for (auto id : workers)
            switches.push_back (contextSwitchesOf (id));
        return switches;
    };
    std::vector<long> switchesBefore = switchesOfWorkers();
    int unchanged = 0;
    for (const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds (CorvaneTest::eventDeadlineMs);
         unchanged < 4 && std::chrono::steady_clock::now() < giveUp;)
    {
        std::this_thread::sleep_for (50ms);
        const auto now = switchesOfWorkers();
        unchanged = now == switchesBefore ? unchanged + 1 : 0;
        switchesBefore = now;
    }
    ASSERT_EQ (unchanged, 4) << "the workers never settled";

    driver.renderPeriods (300);

    for (std::size_t i = 0; i < workers.size(); ++i)
        EXPECT_EQ (contextSwitchesOf (workers[i]), switchesBefore[i]) << "worker " << i << " woke";
    EXPECT_EQ (manager.getParkedPeriods(), 301);
    EXPECT_EQ (manager.getPeriodCount(), 301);
    EXPECT_EQ (renderer.threadIds, (std::set<std::thread::id> { std::this_thread::get_id() }));
    for (std::int32_t phase = 1; phase <= 3; ++phase)
        for (std::int32_t thread = 0; thread < 3; ++thread)
            EXPECT_TRUE (renderer.steps.count ({ "phase" + std::to_string (phase), thread })) << phase << " " << thread;
    EXPECT_TRUE (renderer.steps.count ({ "mix", 0 }));
    EXPECT_NE (driver.getOutput()[1][0], 0.0f);
    EXPECT_EQ (manager.getMixerThread().takeReportedLoad(), 0u);

    // The first period that needs them runs on the workers again.
    renderer.working = true;
    driver.renderPeriods (2); // the first period's reports are in before the second starts
    EXPECT_EQ (manager.getParkedPeriods(), 301);
    EXPECT_EQ (renderer.threadIds.size(), 4u);
    EXPECT_GT (manager.getMixerThread().takeReportedLoad(), 0u);
    driver.stopDriver();
    EXPECT_FALSE (manager.isStarted());
}

TEST (NullAudioDriver, DeadlinesAreAbsoluteAndTheDriverKeepsTheRate)
{
    EXPECT_EQ (NullAudioDriver::deadlineOf (0, 3), 4000000);
    EXPECT_EQ (NullAudioDriver::deadlineOf (0, 750), 1000000000);
    EXPECT_EQ (NullAudioDriver::deadlineOf (1000, 1), 1000 + 1333333);
    EXPECT_EQ (NullAudioDriver::deadlineOf (0, 750000000), 1000000000000000); // no drift, no overflow

    // With the workers in step every period, and with them parked while nothing sounds.
    for (const bool working : { true, false })
    {
        SCOPED_TRACE (working ? "workers in step" : "workers parked");
        EngineFixture fixture;
        RecordingRenderer renderer;
        renderer.working = working;
        AudioThreadManager manager (fixture.engine, renderer, true);
        NullAudioDriver driver (manager);
        std::atomic<bool> first { false };
        driver.setFirstPeriodCallback ([&] { first.store (true); });

        driver.startDriver();
        while (! first.load())
            std::this_thread::sleep_for (1ms);

        const auto start = std::chrono::steady_clock::now();
        // Periods skipped after falling far behind (a loaded machine) count as time passed.
        const auto renderedBefore = driver.getPeriodsRendered() + driver.getLostPeriods();
        std::this_thread::sleep_for (400ms);
        const auto rendered = driver.getPeriodsRendered() + driver.getLostPeriods() - renderedBefore;
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        driver.stopDriver();

        EXPECT_TRUE (first.load());
        // Loose: a loaded machine starves the driver now and then; the benchmark measures the rate.
        EXPECT_NEAR (static_cast<double> (rendered), seconds * 750.0, seconds * 750.0 * 0.08);
        EXPECT_TRUE (fixture.engine.isFirstPeriod() == false);
        EXPECT_EQ (manager.getParkedPeriods() > 0, ! working);
        EXPECT_EQ (driver.getRestsTaken(), 0) << "a renderer that does not say so never rests";
    }
}

TEST (NullAudioDriver, AnIdleEngineRestsThroughPeriodsKeepsTheirRateAndAWakeEndsTheRest)
{
    WakingContext context;
    SharedTimerThreadManager timers;
    Engine engine { context, timers };
    context.engine = &engine;
    RestingRenderer renderer;
    AudioThreadManager manager (engine, renderer, false);
    NullAudioDriver driver (manager);
    std::atomic<bool> first { false };
    driver.setFirstPeriodCallback ([&] { first.store (true); });
    driver.startDriver();
    while (! first.load())
        std::this_thread::sleep_for (1ms);

    // Resting: the periods still come 750 a second, a batch at each wake-up.
    const auto start = std::chrono::steady_clock::now();
    const auto renderedBefore = driver.getPeriodsRendered() + driver.getLostPeriods();
    const auto restsBefore = driver.getRestsTaken();
    const auto switchesBefore = contextSwitchesOf (driver.getThreadId());
    std::this_thread::sleep_for (600ms);
    const auto rendered = driver.getPeriodsRendered() + driver.getLostPeriods() - renderedBefore;
    const auto switches = contextSwitchesOf (driver.getThreadId()) - switchesBefore;
    const auto rests = driver.getRestsTaken() - restsBefore;
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    EXPECT_NEAR (static_cast<double> (rendered), seconds * 750.0, seconds * 750.0 * 0.08);
    EXPECT_GE (rests * NullAudioDriver::restPeriods, rendered * 3 / 4) << "most periods were slept through";
    EXPECT_LT (switches, rendered / 4) << "the thread woke far less often than once a period";

    // Work handed to the engine ends the rest rather than waiting for its end (on average 32 ms
    // away), and its period comes next. Counted, not timed: a busy machine may delay any wake-up,
    // but the thread, resting when the work comes, is woken by it. Most hand-overs find it resting.
    int endedByWake = 0;
    for (int round = 0; round < 7; ++round)
    {
        std::this_thread::sleep_for (50ms);
        const auto wakesBefore = driver.getRestsEndedByWake();
        const auto handed = std::chrono::steady_clock::now().time_since_epoch().count();
        engine.wakePeriodThread();
        while (renderer.lastPeriod.load() < handed)
            std::this_thread::yield();
        endedByWake += driver.getRestsEndedByWake() > wakesBefore ? 1 : 0;
    }
    EXPECT_GE (endedByWake, 4) << "of 7 hand-overs";

    // Busy again: every period on its deadline, no rest.
    renderer.resting = false;
    std::this_thread::sleep_for (100ms); // a rest begun before is over (64 ms)
    const auto restsWhenBusy = driver.getRestsTaken();
    std::this_thread::sleep_for (100ms);
    EXPECT_EQ (driver.getRestsTaken(), restsWhenBusy);
    driver.stopDriver();
}

TEST (NullAudioDriver, AFloodOfLossesLogsOneLineEveryTenSecondsWithWhatItHeldBack)
{
    EngineFixture fixture;
    RecordingRenderer renderer;
    AudioThreadManager manager (fixture.engine, renderer, false);
    NullAudioDriver driver (manager);

    // A starved driver re-bases twice a second for 25 s, 7 periods each time.
    std::ostringstream log;
    const auto start = LogRateLimiter::Clock::now();
    for (int i = 0; i < 50; ++i)
        driver.reportLoss (7, start + i * 500ms, log);

    std::vector<std::pair<std::int64_t, std::int64_t>> lines; // periods skipped, lines held back
    const std::regex line (R"(NullAudioDriver: fell more than 5 periods behind; (\d+) periods skipped(; (\d+) such lines held back)?\n)");
    const auto text = log.str();
    for (auto it = std::sregex_iterator (text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        lines.emplace_back (std::stoll ((*it)[1].str()), (*it)[3].matched ? std::stoll ((*it)[3].str()) : 0);

    // At 0 s, 10 s and 20 s; each later line sums the periods of the calls it held back.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected { { 7, 0 }, { 140, 19 }, { 140, 19 } };
    EXPECT_EQ (lines, expected) << text;
    EXPECT_EQ (std::count (text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_EQ (driver.getLostPeriods(), 350); // every loss counts, logged or not
}
} // namespace Corvane
