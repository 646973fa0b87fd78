// Work handed to an engine whose periods a test renders in steps: it waits for the steps while
// the test's thread holds the engine, and runs in place once nobody will step (the driver has
// gone) or while the stepping thread waits for the lock that the waiting caller holds.
#include "RunningRoot.h"

#include "Object/SynchronousCallQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using CorvaneTest::RunningRoot;

/** Waits for `done` up to the event deadline; renders periods afterwards, so that a failed case
    still ends. */
bool endsWithoutAStep (RunningRoot<>& root, std::future<void>& done)
{
    const bool ended = done.wait_for (CorvaneTest::eventDeadline) == std::future_status::ready;
    while (done.wait_for (0s) != std::future_status::ready && root.driver != nullptr)
        root.driver->renderPeriods (1);
    return ended;
}
} // namespace

TEST (SteppedEngineCall, WhileTheTestStepsTheWorkWaitsForItsStepsAndRunsOnItsThread)
{
    RunningRoot<> root;
    root.start();
    auto& queue = root.context->getSynchronousCallQueue();
    std::mutex seen;
    std::set<std::thread::id> ranOn;
    std::atomic<int> calls { 0 };
    std::atomic<bool> stop { false };
    auto caller = std::async (std::launch::async, [&] {
        while (! stop)
            queue.callAndWait ([&] {
                const std::lock_guard<std::mutex> lock (seen);
                ranOn.insert (std::this_thread::get_id());
                ++calls;
            });
    });
    while (calls < 50)
        root.driver->renderPeriods (1);
    stop = true;
    while (caller.wait_for (0s) != std::future_status::ready)
        root.driver->renderPeriods (1);
    const std::lock_guard<std::mutex> lock (seen);
    EXPECT_EQ (ranOn, std::set<std::thread::id> { std::this_thread::get_id() }) << "the test's thread is the engine";
}

TEST (SteppedEngineCall, ATimerHoldingTheTreeLockIsServedWhileTheTestWaitsForThatLock)
{
    // As the sound transitions' timer does: the tree lock held while waiting for the engine.
    RunningRoot<> root;
    root.start();
    std::promise<void> locked;
    std::atomic<int> ran { 0 };
    auto timer = std::async (std::launch::async, [&] {
        RunningRoot<>::Lock lock (root.context->getObjectTreeLock());
        locked.set_value();
        root.context->getSynchronousCallQueue().callOnEngine ([&] { ++ran; });
        root.context->getSynchronousCallQueue().callAndWait ([&] { ++ran; });
    });
    locked.get_future().wait();
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return root.context->getSynchronousCallQueue().hasPendingCalls(); }));
    EXPECT_EQ (ran, 0) << "it waits for the next step";

    auto edit = std::async (std::launch::async, [&] { root.editLocked ([&] { ++ran; }); });
    EXPECT_TRUE (endsWithoutAStep (root, edit));
    EXPECT_TRUE (endsWithoutAStep (root, timer));
    EXPECT_EQ (ran, 3);
}

TEST (SteppedEngineCall, ACallWaitingWhenTheDriverGoesIsServedInPlace)
{
    RunningRoot<> root;
    root.start();
    auto& queue = root.context->getSynchronousCallQueue();
    std::atomic<bool> ran { false };
    auto caller = std::async (std::launch::async, [&] { queue.callAndWait ([&] { ran = true; }); });
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return queue.hasPendingCalls(); }));
    EXPECT_FALSE (ran) << "it waits for the next step";

    // The fixture's teardown does this before it takes the tree lock.
    root.driver.reset();
    EXPECT_TRUE (endsWithoutAStep (root, caller));
    EXPECT_TRUE (ran);

    // From now on calls run on their callers' threads at once.
    std::thread::id ranOn;
    queue.callOnEngine ([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ (ranOn, std::this_thread::get_id());
    EXPECT_FALSE (queue.isStalled());
}
