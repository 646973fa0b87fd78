/*
 * Follows a parameter change from setValue through the edit thread to the engine, which moves the
 * value over several ticks, and back to a listener. RunningTree runs the ticker and the edit
 * thread beside the test's own thread, so smoothed results are awaited through the listener's
 * events. The last test takes a bare LiveTree instead and ticks the engine by hand, to control
 * exactly when processing begins.
 */
#include "LiveTree.h"
#include "WaitFor.h"

#include "Object/EditTransactionFifo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace CorvaneTest;

namespace
{
// A live tree whose engine ticks and whose edit-transaction thread drains the FIFO.
struct RunningTree : LiveTree
{
    RunningTree()
    {
        product.smoothing.store (true);
        ticker.start();
        editThread.startThread();
        level.addListener (&listener);
    }

    ~RunningTree()
    {
        // The listener dies before the base's level, so it is taken off first. The edit thread
        // ends here, while the FIFO that it drains still exists in the base.
        level.removeListener (&listener);
        editThread.stopThread (-1);
    }

    // Gathers events until the latest one begins with "changed". If none comes in time, it returns
    // what it has, and the caller's comparison fails.
    std::vector<std::string> eventsOnceChanged()
    {
        std::vector<std::string> events;
        waitFor ([&]
        {
            for (auto& e : listener.take())
                events.push_back (e);

            return ! events.empty() && events.back().rfind ("changed", 0) == 0;
        });
        return events;
    }

    Corvane::EngineBase::EditTransactionThread editThread { product.getEditTransactionFifo() };
    RecordingListener listener;
};
} // namespace

TEST (EngineHandOff, InternalChangesOfLiveEngineParametersAreSmoothedOnTheEngine)
{
    RunningTree tree;
    // Taken before the change, so that only the stores of this change are counted.
    const int storesBefore = tree.level.numStores.load();
    tree.level.setValue (Value::makeInt (600), 1);

    EXPECT_EQ (tree.eventsOnceChanged(), (std::vector<std::string> { "aboutToChange Level", "changed Level 1" }));
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (600));
    // Counted rather than read at once after the call, which a loaded machine may delay past the last tick.
    EXPECT_GT (tree.level.numStores.load() - storesBefore, 2) << "the value moves over the following ticks";
    // The last store came from the ticker's thread, so neither the caller nor the edit thread set
    // the final value.
    EXPECT_EQ (tree.level.lastStoreThread.load(), static_cast<std::uint32_t> (tree.ticker.getThreadId()));
    EXPECT_EQ (tree.product.engine.getParameterSmoother().getNumActiveSmoothings(), 0);
}

TEST (EngineHandOff, DirectChangesAreNotSmoothedAndFlushingStoresTheTarget)
{
    RunningTree tree;
    tree.level.setValue (Value::makeInt (50), 2);
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (50));
    // Taken without waiting: a direct change has told its listeners by the time setValue returns.
    EXPECT_EQ (tree.listener.take(), (std::vector<std::string> { "aboutToChange Level", "changed Level 2" }));

    // A jump of 10 % of the range takes dozens of ticks; the flush ends it at once.
    tree.level.setValue (Value::makeInt (150), 1);
    // Called while the move from 50 to 150 may still be waiting or under way; afterwards the
    // target is stored and no smoothing is left.
    Corvane::ServerObject::flushParameterSmoothing (&tree.performance, &tree.product, true);
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (150));
    EXPECT_EQ (tree.product.engine.getParameterSmoother().getNumActiveSmoothings(), 0);
    EXPECT_EQ (tree.eventsOnceChanged(), (std::vector<std::string> { "aboutToChange Level", "changed Level 1" }));
}

TEST (EngineHandOff, NothingIsSmoothedBeforeTheEngineProcessesOrWhenNotLive)
{
    LiveTree tree;
    tree.product.smoothing.store (true);
    tree.performance.direct.store (true); // the tree may be changed from this thread meanwhile
    EXPECT_FALSE (tree.product.engine.hasBegunProcessing());
    Corvane::ServerObject::flushParameterSmoothing (nullptr, &tree.product, true); // returns at once

    tree.level.setValue (Value::makeInt (700), 1);
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (700)) << "an engine that has not begun processing smooths nothing";

    // One tick by hand makes the engine count as processing, so that the next change goes
    // unsmoothed only because the tree is not live.
    tree.product.engine.processControlTick();
    tree.performance.live.store (false);
    tree.level.setValue (Value::makeInt (100), 1);
    EXPECT_EQ (tree.level.getValue(), Value::makeInt (100));
    EXPECT_EQ (tree.product.engine.getParameterSmoother().getNumActiveSmoothings(), 0);
    EXPECT_FALSE (tree.product.getAudioThreadRegistry().isEngineThread()) << "no engine thread while the audio threads do not run";
}
