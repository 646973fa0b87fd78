#include "LiveTree.h"
#include "WaitFor.h"

#include <Poco/Semaphore.h>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace CorvaneTest;
using Corvane::SynchronousCallQueue;

namespace
{
constexpr auto settle = std::chrono::milliseconds (50);
} // namespace

TEST (SynchronousCallQueue, CallsRunOnTheProcessingThreadAndTheCallerWaits)
{
    TestProductContext product;
    auto& queue = product.getSynchronousCallQueue();
    EngineTicker ticker (product);
    ticker.start();

    std::uint32_t ranOn = 0;
    int order = 0;
    std::vector<int> sequence;
    queue.callAndWait ([&] { ranOn = Thread::getCurrentThreadId(); sequence.push_back (++order); });
    queue.callAndWait ([&] { sequence.push_back (++order); });

    EXPECT_EQ (ranOn, static_cast<std::uint32_t> (ticker.getThreadId()));
    EXPECT_EQ (sequence, (std::vector<int> { 1, 2 }));
    EXPECT_FALSE (queue.isStalled());

    EXPECT_THROW (queue.callAndWait ([] { throw std::runtime_error ("engine-side failure"); }), std::runtime_error)
        << "the caller hears of a failure instead of waiting for ever";
}

TEST (SynchronousCallQueue, ACallFromTheEngineThreadRunsInlineInsteadOfWaitingOnItself)
{
    TestProductContext product;
    auto& queue = product.getSynchronousCallQueue();
    EngineTicker ticker (product);
    ticker.start();

    std::vector<int> sequence;
    queue.callAndWait ([&]
    {
        sequence.push_back (1);
        queue.callAndWait ([&] { sequence.push_back (2); });
        sequence.push_back (3);
    });
    EXPECT_EQ (sequence, (std::vector<int> { 1, 2, 3 }));
    EXPECT_FALSE (queue.isStalled());
}

TEST (SynchronousCallQueue, ADirectCallWithNothingPendingRunsAtOnce)
{
    TestProductContext product;
    auto& queue = product.getSynchronousCallQueue();
    std::uint32_t ranOn = 0;
    queue.callDirectly ([&] { ranOn = Thread::getCurrentThreadId(); });
    EXPECT_EQ (ranOn, Thread::getCurrentThreadId());
    EXPECT_FALSE (queue.isStalled());
    EXPECT_FALSE (queue.isBypassed());
}

TEST (SynchronousCallQueue, ADirectCallTakesOverFromAnEngineThatDoesNotProcess)
{
    TestProductContext product;
    auto& queue = product.getSynchronousCallQueue();
    std::atomic<bool> pendingRan { false }, callerReturned { false };
    std::atomic<std::uint32_t> pendingRanOn { 0 };

    std::thread caller ([&]
    {
        queue.callAndWait ([&] { pendingRanOn.store (Thread::getCurrentThreadId()); pendingRan.store (true); });
        callerReturned.store (true);
    });

    ASSERT_TRUE (waitFor ([&] { return queue.hasPendingCalls(); }));
    std::this_thread::sleep_for (settle);
    EXPECT_FALSE (callerReturned.load());

    std::vector<std::string> order;
    queue.callDirectly ([&] { order.push_back (pendingRan.load() ? "own after pending" : "own before pending"); });
    EXPECT_EQ (order, std::vector<std::string> { "own after pending" });
    EXPECT_EQ (pendingRanOn.load(), Thread::getCurrentThreadId()) << "the stalled call ran on the direct caller's thread";
    EXPECT_TRUE (queue.isStalled());
    caller.join();
    EXPECT_TRUE (callerReturned.load());

    // From now on every call runs on its caller's thread, with nobody processing.
    std::uint32_t ranOn = 0;
    queue.callAndWait ([&] { ranOn = Thread::getCurrentThreadId(); });
    EXPECT_EQ (ranOn, Thread::getCurrentThreadId());
    EXPECT_TRUE (queue.isStalled()) << "a stalled queue stays stalled while nobody serves it";

    // An engine that comes late serves the queue again: calls go back to the engine thread.
    EngineTicker ticker (product);
    ticker.start();
    ASSERT_TRUE (waitFor ([&] { return ! queue.isStalled(); }));
    queue.callAndWait ([&] { ranOn = Thread::getCurrentThreadId(); });
    EXPECT_EQ (ranOn, static_cast<std::uint32_t> (ticker.getThreadId()));
}

TEST (SynchronousCallQueue, ShutdownRunsWhatIsPendingAndBypassesLaterCalls)
{
    TestProductContext product;
    auto& queue = product.getSynchronousCallQueue();
    std::atomic<bool> pendingRan { false };
    std::thread caller ([&] { queue.callAndWait ([&] { pendingRan.store (true); }); });
    ASSERT_TRUE (waitFor ([&] { return queue.hasPendingCalls(); }));

    queue.shutdown();
    EXPECT_TRUE (pendingRan.load());
    caller.join();
    EXPECT_TRUE (queue.isBypassed());

    std::uint32_t ranOn = 0;
    queue.callAndWait ([&] { ranOn = Thread::getCurrentThreadId(); });
    EXPECT_EQ (ranOn, Thread::getCurrentThreadId());
    EXPECT_FALSE (queue.isStalled());
}

TEST (SynchronousCallQueue, AFullRingMakesTheNextCallerWait)
{
    TestProductContext product;
    auto& queue = product.getSynchronousCallQueue();
    std::vector<SynchronousCallQueue::PendingCall> calls (SynchronousCallQueue::numSlots);

    for (int i = 0; i < SynchronousCallQueue::numSlots - 1; ++i)
        queue.enqueue (&calls[static_cast<std::size_t> (i)]);

    std::atomic<bool> lastQueued { false };
    std::thread last ([&] { queue.enqueue (&calls.back()); lastQueued.store (true); });
    std::this_thread::sleep_for (settle);
    EXPECT_FALSE (lastQueued.load()) << "255 calls fill the ring";

    SynchronousCallQueue::PendingCall* taken = nullptr;
    ASSERT_TRUE (queue.tryDequeue (taken));
    EXPECT_EQ (taken, &calls[0]);
    EXPECT_TRUE (waitFor ([&] { return lastQueued.load(); }));
    last.join();

    int remaining = 0;

    while (queue.tryDequeue (taken))
        ++remaining;

    EXPECT_EQ (remaining, SynchronousCallQueue::numSlots - 1);
    EXPECT_EQ (taken, &calls.back());
}

TEST (SynchronousCallQueue, ManyCallersAndOneEngineRunEveryCallOnce)
{
    TestProductContext product;
    auto& queue = product.getSynchronousCallQueue();
    EngineTicker ticker (product);
    ticker.start();

    std::atomic<int> runs { 0 };
    std::vector<std::thread> callers;

    for (int t = 0; t < 8; ++t)
        callers.emplace_back ([&]
        {
            for (int i = 0; i < 50; ++i)
                queue.callAndWait ([&] { runs.fetch_add (1); });
        });

    // A direct call racing with the engine may stall the queue; either way nothing runs twice.
    queue.callDirectly ([] {});

    for (auto& caller : callers)
        caller.join();

    EXPECT_EQ (runs.load(), 400);
}
