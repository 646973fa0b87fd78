/*
 * Checks how edits are queued by any thread and run later, in order, by whoever drains the queue.
 * A ring is tested alone for its capacity; then the FIFO, which picks a ring by the pushing
 * thread, is drained by hand with processAll; and finally the edit thread drains it while other
 * threads push. In the hand-drained tests the transactions run on the test's own thread, so their
 * results need no lock, while the tests with an edit thread share theirs through a mutex or
 * atomics.
 */
#include "LiveTree.h"

#include "WaitFor.h"

#include "Object/EditTransactionFifo.h"
#include "Object/EditTransactionRing.h"
#include "Object/EngineBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

using namespace CorvaneTest;
using Corvane::EditTransactionFifo;
using Corvane::EditTransactionRing;

TEST (EditTransactionFifo, ARingKeepsAtMost255Transactions)
{
    TestProductContext product;
    EditTransactionRing ring ("test ring");
    std::vector<int> ran;

    // The 256 slots hold 255 transactions, so the loop fills the ring exactly.
    for (int i = 0; i < EditTransactionRing::numSlots - 1; ++i)
        EXPECT_TRUE (ring.push (&product, nullptr, [&ran, i] { ran.push_back (i); }));

    EXPECT_FALSE (ring.push (&product, nullptr, [&ran] { ran.push_back (-1); })) << "the 256th is dropped";

    ring.processAll();
    ASSERT_EQ (ran.size(), 255u);
    EXPECT_EQ (ran.front(), 0);
    // The last entry is 254 and not -1: the refused transaction never ran.
    EXPECT_EQ (ran.back(), 254);

    EXPECT_TRUE (ring.push (&product, nullptr, [&ran] { ran.push_back (255); })) << "room again after a drain";
}

TEST (EditTransactionFifo, TransactionsOfDeletedTargetsAreSkipped)
{
    TestProductContext product;
    auto& fifo = product.getEditTransactionFifo();
    std::vector<std::string> ran;
    Node kept ("Kept");
    // Held by a plain pointer, so that it can be deleted between the push and the drain.
    auto* doomed = new Node ("Doomed");

    fifo.push (doomed, [&] { ran.push_back ("doomed"); });
    fifo.push (&kept, [&] { ran.push_back ("kept"); });
    // Null means that there is no target to check, which is not the same as a deleted one.
    fifo.push (nullptr, [&] { ran.push_back ("no target"); });
    delete doomed;

    fifo.processAll();
    EXPECT_EQ (ran, (std::vector<std::string> { "kept", "no target" }));
}

TEST (EditTransactionFifo, TransactionsRunUnderTheTreeLockAndMayPushMore)
{
    TestProductContext product;
    auto& fifo = product.getEditTransactionFifo();
    std::vector<std::string> ran;
    bool heldExclusively = false;

    fifo.push (nullptr, [&]
    {
        // Read inside the transaction, as the lock is held for the drain only.
        heldExclusively = product.getObjectTreeLock().isLockedByCurrentThread();
        ran.push_back ("outer");
        fifo.push (nullptr, [&] { ran.push_back ("inner"); });
    });

    fifo.processAll();
    EXPECT_TRUE (heldExclusively);
    EXPECT_FALSE (product.getObjectTreeLock().isLockedByCurrentThread());
    EXPECT_EQ (ran, (std::vector<std::string> { "outer", "inner" })) << "a transaction pushed while draining runs in the same drain";
}

TEST (EditTransactionFifo, DrainOrderIsMainRingThenThreadRingsThenFallback)
{
    TestProductContext product;
    auto& fifo = product.getEditTransactionFifo();
    std::vector<std::string> ran;

    // This thread has no ring of its own and is not the owner thread, so its pushes go to the
    // fallback. The sources push in the reverse of the expected order, one after the other, so the
    // result cannot come from the time of the pushes.
    std::thread other ([&]
    {
        fifo.push (nullptr, [&] { ran.push_back ("fallback 1"); });
        fifo.push (nullptr, [&] { ran.push_back ("fallback 2"); });
    });
    other.join();

    std::thread worker ([&]
    {
        // The ring belongs to the thread that calls this, yet its transaction must survive the
        // thread, which has ended before the drain.
        fifo.createThreadLocalFifo();
        fifo.push (nullptr, [&] { ran.push_back ("thread-local"); });
    });
    worker.join();

    // From here on this thread counts as the owner, and its push goes to the main ring.
    product.getAudioThreadRegistry().registerOwnerThread();
    fifo.push (nullptr, [&] { ran.push_back ("main"); });

    fifo.processAll();
    EXPECT_EQ (ran, (std::vector<std::string> { "main", "thread-local", "fallback 1", "fallback 2" }));
}

TEST (EditTransactionFifo, WaitingTransactionsDieWithTheFifoWithoutRunning)
{
    TestProductContext product;
    auto sentinel = std::make_shared<int> (0);
    bool ran = false;

    {
        auto fifo = std::make_unique<EditTransactionFifo> (product);
        fifo->push (nullptr, [sentinel, &ran] { ran = true; });
        // One count is the test's and one is held by the queued function; the latter must be gone
        // once the FIFO is destroyed.
        EXPECT_EQ (sentinel.use_count(), 2);
    }

    EXPECT_FALSE (ran);
    EXPECT_EQ (sentinel.use_count(), 1);
}

TEST (EditTransactionFifo, ConcurrentProducersAndTheEditThreadKeepEachRingsOrder)
{
    TestProductContext product;
    auto& fifo = product.getEditTransactionFifo();
    constexpr int perProducer = 300;
    constexpr int maxInFlight = 100; // per producer; the two fallback producers share one ring
    std::mutex resultMutex;
    std::vector<int> results[3];
    std::atomic<int> executed[3] = { 0, 0, 0 };

    Corvane::EngineBase::EditTransactionThread editThread (fifo);
    editThread.startThread();

    // Keeps a producer below the ring's capacity, so that nothing is dropped whatever the load.
    auto produce = [&] (int producer)
    {
        for (int i = 0; i < perProducer; ++i)
        {
            // Transaction 100 waits until the first one has run. The two fallback producers thus
            // have at most 200 waiting in their shared ring, which takes 255.
            while (i - executed[producer].load() >= maxInFlight)
                std::this_thread::yield();

            fifo.push (nullptr, [&, producer, i]
            {
                const std::lock_guard<std::mutex> lock (resultMutex);
                results[producer].push_back (i);
                executed[producer].fetch_add (1);
            });
        }
    };

    // The ring must be created on the producing thread itself, before its first push.
    std::thread worker ([&] { fifo.createThreadLocalFifo(); produce (0); });
    std::thread fallbackA ([&] { produce (1); });
    std::thread fallbackB ([&] { produce (2); });
    worker.join();
    fallbackA.join();
    fallbackB.join();

    editThread.stop(); // drains once more after the stop request

    const std::lock_guard<std::mutex> lock (resultMutex);
    std::vector<int> expected (perProducer);

    for (int i = 0; i < perProducer; ++i)
        expected[static_cast<std::size_t> (i)] = i;

    // The order is compared for each producer alone; how the three interleave is left open.
    for (const auto& result : results)
        EXPECT_EQ (result, expected);
}

namespace
{
/** The times a thread of this process has gone to sleep of its own accord. */
long voluntarySwitches (std::uint64_t threadId)
{
    std::ifstream status ("/proc/self/task/" + std::to_string (threadId) + "/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
            return std::stol (line.substr (line.find (':') + 1));
    return -1;
}
} // namespace

TEST (EditTransactionFifo, TheEditThreadSleepsUntilATransactionComesAndStopsAtOnce)
{
    TestProductContext product;
    auto& fifo = product.getEditTransactionFifo();
    Corvane::EngineBase::EditTransactionThread editThread (fifo);
    editThread.startThread();
    // The id may be set only after startThread has returned, and the status file is found by it.
    ASSERT_TRUE (waitFor ([&] { return editThread.getThreadId() != 0; }));
    const auto thread = editThread.getThreadId();

    // A thread that polled every millisecond would wake hundreds of times here.
    const auto before = voluntarySwitches (thread);
    std::this_thread::sleep_for (std::chrono::milliseconds (400));
    const auto idle = voluntarySwitches (thread) - before;
    // Two failed reads would both give -1 and a difference of 0, which would pass the next check;
    // this one rules that out.
    EXPECT_GE (before, 0);
    EXPECT_LE (idle, 5);

    std::atomic<bool> ran { false };
    fifo.push (nullptr, [&ran] { ran.store (true); });
    EXPECT_TRUE (waitFor ([&] { return ran.load(); }));

    const auto start = std::chrono::steady_clock::now();
    editThread.stop();
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (900)) << "the stop wakes the wait";
}
