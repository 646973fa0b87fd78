/*
 * Exercises Thread, the time counters and DeletedAtShutdown. The Thread subclasses work in run()
 * and publish what they saw through atomics, which the tests read once waitFor or stopThread has
 * shown that the run got that far. The singleton part notes destructions in one global list and
 * compares their order.
 */
#include "Thread/DeletedAtShutdown.h"
#include "Thread/Thread.h"
#include "Thread/TimeCounters.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <chrono>
#include <string>
#include <vector>

using namespace Corvane;
using CorvaneTest::waitFor;

namespace
{
// Counts its runs and loops until asked to stop (or returns at once when told to).
class LoopingThread : public Thread
{
public:
    explicit LoopingThread (const std::string& name = "Looping") : Thread (name) {}
    // The stop belongs in this destructor: by the time the base class is destroyed, the atomics
    // that run() uses would be gone.
    ~LoopingThread() override { stopThread (-1); }

    void run() override
    {
        // Sampled before anything else, so a stop request left over from the previous run would
        // show as true.
        stopFlagAtStart.store (threadShouldExit());
        seenId.store (Thread::getCurrentThreadId());
        // Counted after the two stores above, so a test that sees the new count can read the flag
        // and the id of that same run.
        runs.fetch_add (1);

        while (! threadShouldExit() && ! returnAtOnce.load())
            Thread::sleep (1);
    }

    std::atomic<int> runs { 0 };
    // Starts as true, so that the test's EXPECT_FALSE can pass only after a run has stored false.
    std::atomic<bool> stopFlagAtStart { true };
    std::atomic<bool> returnAtOnce { false };
    std::atomic<std::uint32_t> seenId { 0 };
};
} // namespace

TEST (Thread, NamesAreCutToFifteenCharacters)
{
    // Twenty characters go in, and the first fifteen, including the space, remain.
    LoopingThread thread ("Twenty Characters!!!");
    EXPECT_EQ (thread.getThreadName(), "Twenty Characte");
    EXPECT_EQ (Thread::getCurrentThreadName(), "name lookup not implemented");
}

TEST (Thread, RunsKnowTheirIdAndRestartingStopsThePreviousRun)
{
    LoopingThread thread;
    EXPECT_FALSE (thread.isThreadRunning());
    EXPECT_EQ (thread.getThreadId(), 0u);
    EXPECT_EQ (thread.getStartArgument(), -1);

    thread.startThread (5, 2, 42);
    ASSERT_TRUE (waitFor ([&] { return thread.runs.load() == 1; }));
    EXPECT_TRUE (thread.isThreadRunning());
    EXPECT_EQ (thread.getThreadId(), thread.seenId.load()) << "the id is known before run starts";
    EXPECT_EQ (thread.getStartArgument(), 42);

    // The first run is still looping here, as returnAtOnce stays false; the restart itself has to
    // end it.
    thread.startThread();
    ASSERT_TRUE (waitFor ([&] { return thread.runs.load() == 2; }));
    EXPECT_FALSE (thread.stopFlagAtStart.load()) << "the new run starts with the stop flag cleared";

    thread.stopThread (-1);
    EXPECT_FALSE (thread.isThreadRunning());
    EXPECT_EQ (thread.getThreadId(), 0u);
}

TEST (Thread, AStopThatTimesOutStillLeavesTheObjectSafeToDelete)
{
    struct Stubborn : Thread
    {
        Stubborn() : Thread ("Stubborn") {}
        ~Stubborn() override { stopThread (-1); }
        void run() override
        {
            while (! release.load())
                Thread::sleep (1);
        }
        std::atomic<bool> release { false };
    };

    auto thread = std::make_unique<Stubborn>();
    thread->startThread();

    const auto before = getMillisecondCounter();
    // A limit of 0 requests the stop without waiting for it, and this run() does not look at the
    // stop flag, so the thread goes on.
    thread->stopThread (0);
    EXPECT_LT (getMillisecondCounter() - before, 1000);
    EXPECT_TRUE (thread->isThreadRunning()) << "there is no forced termination";

    // Must come before the reset: the destructor waits for run() to end, and only release ends it.
    thread->release.store (true);
    thread.reset(); // joins
}

TEST (Thread, PriorityCanOnlyBeSetOnTheThreadItself)
{
    struct Prioritised : Thread
    {
        Prioritised() : Thread ("Prioritised") {}
        ~Prioritised() override { stopThread (-1); }
        void run() override { fromInside.store (setPriority (4)); }
        std::atomic<bool> fromInside { false };
    };

    Prioritised thread;
    thread.startThread();
    // Waits for the run to end, so fromInside has its final value when it is read.
    thread.stopThread (-1);
    EXPECT_TRUE (thread.fromInside.load());
    EXPECT_FALSE (thread.setPriority (4));
}

TEST (Thread, SleepsAndCounters)
{
    // Below 1000 microseconds it only yields; the quickest of a few tries shows it under load.
    auto quickest = 1.0e9;

    for (int i = 0; i < 20; ++i)
    {
        const auto before = getMillisecondCounterHiRes();
        Thread::sleepMicroseconds (999);
        quickest = std::min (quickest, getMillisecondCounterHiRes() - before);
    }

    // A true sleep of 999 microseconds would take at least 0.999 milliseconds, so a try below 0.9
    // shows that it did not sleep.
    EXPECT_LT (quickest, 0.9);

    const auto start = getMillisecondCounterHiRes();

    Thread::sleep (5);
    const auto afterSleep = getMillisecondCounterHiRes();
    EXPECT_GE (afterSleep - start, 5.0);

    const auto micro = getMicrosecondCounter();
    const auto milli = getMillisecondCounter();
    // Dividing microseconds by 1000 gives milliseconds, and the two counters must then agree to
    // within 1 millisecond, which holds only if they count from the same origin.
    EXPECT_GE (static_cast<double> (micro) / 1000.0, afterSleep - 1.0);
    EXPECT_LE (static_cast<double> (milli), getMillisecondCounterHiRes());
    const auto earlier = getMillisecondCounterHiRes();
    const auto later = getMillisecondCounterHiRes();
    EXPECT_LE (earlier, later) << "never decreases";
}

//==============================================================================
namespace
{
std::vector<std::string> deletions;

struct Singleton : DeletedAtShutdown
{
    explicit Singleton (std::string singletonName, bool createsAnother = false)
        : name (std::move (singletonName)), spawns (createsAnother)
    {
    }

    ~Singleton() override
    {
        deletions.push_back (name);

        // The new object registers while deleteAll is running and is left for it to delete. The
        // child is made with spawns false, so the chain ends after one.
        if (spawns)
            new Singleton (name + " child");
    }

    std::string name;
    bool spawns;
};
} // namespace

TEST (DeletedAtShutdown, NewestFirstIncludingThoseCreatedDuringTheDeletion)
{
    // Deletes whatever was registered earlier in this process, so that the list below holds only
    // this test's names.
    DeletedAtShutdown::deleteAll();
    deletions.clear();

    new Singleton ("A");
    new Singleton ("B", true);
    DeletedAtShutdown::deleteAll();
    // B is the newest and goes first; its child, made in B's destructor, is then newer than A and
    // goes before it.
    EXPECT_EQ (deletions, (std::vector<std::string> { "B", "B child", "A" }));

    // A registry that was forgotten is made again for later singletons.
    deletions.clear();
    new Singleton ("C");
    DeletedAtShutdown::deleteAll();
    EXPECT_EQ (deletions, std::vector<std::string> { "C" });
}
