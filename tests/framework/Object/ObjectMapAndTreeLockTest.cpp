/*
 * Exercises the lookup of objects by id in a shared map, and the order in which a recursive shared
 * mutex lets owners, writers and readers in. The map tests create and delete Node objects and ask
 * the CurrentObjectMap singleton what it still finds. The lock tests run the competing takes on
 * separate threads that report back through atomic flags. A flag that has to become set is awaited
 * with eventually, while a flag that has to stay unset is checked after a fixed pause.
 */
#include "LiveTree.h"
#include "WaitFor.h"

#include "Object/RecursiveSharedMutex.h"
#include "Thread/DeletedAtShutdown.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace CorvaneTest;
using Corvane::CurrentObjectMap;
using Corvane::DeletedAtShutdown;
using Corvane::RecursiveSharedMutex;

namespace
{
// Gives another thread time to reach the lock it should block on. The test of waiting writers also
// depends on it for order: its writer must already be waiting when the late reader arrives.
constexpr auto settle = std::chrono::milliseconds (50);

// Waits until the flag is set, failing the test after a generous limit.
bool eventually (const std::atomic<bool>& flag)
{
    return CorvaneTest::waitFor ([&flag] { return flag.load(); });
}
} // namespace

TEST (ObjectMap, IdsGrowAndAreNeverReused)
{
    // On the heap, so its life can end in the middle of the test while second keeps the following
    // id.
    auto* first = new Node ("First");
    Node second ("Second");
    const auto firstId = first->getId();
    // Other objects in the same process may have taken ids before, so only the lower bound is
    // fixed and the later ids are checked relative to this one.
    EXPECT_GE (firstId, 2);
    EXPECT_EQ (second.getId(), firstId + 1);

    auto* map = CurrentObjectMap::getInstance();
    EXPECT_EQ (map->find (firstId), first);
    delete first;
    EXPECT_EQ (map->find (firstId), nullptr);

    // The id of first is free again by now, yet the count goes on: if first had 7 and second 8,
    // third gets 9.
    Node third ("Third");
    EXPECT_EQ (third.getId(), firstId + 2);
}

TEST (ObjectMap, TheFirstObjectOfAFreshMapGetsIdTwoAndDyingObjectsDoNotRecreateIt)
{
    // Takes the map away together with the other registered singletons. Asking through
    // getInstanceIfAlive does not bring it back; the next Node does, and numbering starts over at
    // 2.
    DeletedAtShutdown::deleteAll();
    EXPECT_EQ (CurrentObjectMap::getInstanceIfAlive(), nullptr);

    auto* early = new Node ("Early");
    EXPECT_EQ (early->getId(), 2);
    Node next ("Next");
    EXPECT_EQ (next.getId(), 3);

    // The map goes while early and next are still alive. If the destructor of early asked for the
    // map in a way that creates one, the check below would find a new instance. next dies only
    // after that check.
    DeletedAtShutdown::deleteAll();
    delete early;
    EXPECT_EQ (CurrentObjectMap::getInstanceIfAlive(), nullptr);
}

TEST (ObjectMap, DestructionWaitsWhileALookupHoldsTheMap)
{
    auto* object = new Node ("Looked Up");
    // Copied before the threads start, so the last lookup needs nothing from the deleted object.
    const auto id = object->getId();
    std::atomic<bool> locked { false }, release { false }, destroyed { false };

    std::thread lookup ([&]
    {
        auto* map = CurrentObjectMap::getInstance();
        // Held across both lookups. This is what keeps the object alive between them, since the
        // delete on the other thread has to wait for the map.
        const CurrentObjectMap::ScopedLock lock (*map);
        EXPECT_EQ (map->find (id), object);
        locked.store (true);

        while (! release.load())
            std::this_thread::yield();

        EXPECT_EQ (map->find (id), object) << "still alive while the lookup holds the map";
    });

    // The destroyer may start only once the map is held; otherwise the delete could come first and
    // the first lookup would find nothing.
    ASSERT_TRUE (eventually (locked));
    std::thread destroyer ([&] { delete object; destroyed.store (true); });
    std::this_thread::sleep_for (settle);
    EXPECT_FALSE (destroyed.load());
    release.store (true);
    lookup.join();
    destroyer.join();
    EXPECT_EQ (CurrentObjectMap::getInstance()->find (id), nullptr);
}

//==============================================================================
TEST (ObjectTreeLock, OwnerReentersAndOthersWaitForTheLastRelease)
{
    RecursiveSharedMutex lock;
    lock.lock();
    lock.lock();
    // Three takes need three releases: after two unlocks one level is left, and the other thread
    // must still be waiting.
    lock.lock();
    EXPECT_TRUE (lock.isLockedByCurrentThread());

    std::atomic<bool> acquired { false };
    std::thread other ([&] { lock.lock(); acquired.store (true); lock.unlock(); });

    lock.unlock();
    lock.unlock();
    std::this_thread::sleep_for (settle);
    EXPECT_FALSE (acquired.load());

    lock.unlock();
    EXPECT_TRUE (eventually (acquired));
    other.join();
}

TEST (ObjectTreeLock, WritersGoBeforeReadersThatArriveWhileTheyWait)
{
    RecursiveSharedMutex lock;
    std::atomic<bool> writerIn { false }, writerDone { false }, lateReaderIn { false }, releaseWriter { false };
    std::atomic<bool> lateReaderSawWriterDone { false };

    // The test thread reads first, so the writer has to wait and the late reader arrives behind
    // it.
    lock.lockShared();

    std::thread writer ([&]
    {
        lock.lock();
        writerIn.store (true);

        // The writer stays inside until told to leave, which gives the test time to see that the
        // late reader is still out.
        while (! releaseWriter.load())
            std::this_thread::yield();

        writerDone.store (true);
        lock.unlock();
    });

    std::this_thread::sleep_for (settle); // the writer now waits for the first reader to leave

    std::thread lateReader ([&]
    {
        lock.lockShared();
        // Read while the shared lock is held. writerDone is set before the writer unlocks, so true
        // means this reader came in after the writer's whole turn.
        lateReaderSawWriterDone.store (writerDone.load());
        lateReaderIn.store (true);
        lock.unlockShared();
    });

    std::this_thread::sleep_for (settle);
    EXPECT_FALSE (writerIn.load());
    EXPECT_FALSE (lateReaderIn.load()) << "a reader arriving while a writer waits waits as well";

    lock.unlockShared();
    EXPECT_TRUE (eventually (writerIn));
    std::this_thread::sleep_for (settle);
    EXPECT_FALSE (lateReaderIn.load());

    releaseWriter.store (true);
    EXPECT_TRUE (eventually (lateReaderIn));
    EXPECT_TRUE (lateReaderSawWriterDone.load());
    writer.join();
    lateReader.join();
}

TEST (ObjectTreeLock, ATimedTakeGivesUpWhileAWriterOrAReaderHoldsAndLeavesTheLockUsable)
{
    using namespace std::chrono_literals;
    RecursiveSharedMutex lock;

    // Both rounds use the same lock, so the second one also shows that the first left it free.
    for (const bool shared : { false, true })
    {
        SCOPED_TRACE (shared ? "held by a reader" : "held by a writer");
        std::atomic<bool> held { false }, release { false };
        // The holder needs a thread of its own: in the exclusive round a take on the holding
        // thread would reenter and succeed.
        std::thread holder ([&]
        {
            shared ? lock.lockShared() : lock.lock();
            held.store (true);
            while (! release.load())
                std::this_thread::yield();
            shared ? lock.unlockShared() : lock.unlock();
        });
        ASSERT_TRUE (eventually (held));
        EXPECT_FALSE (lock.tryLockFor (10ms));
        EXPECT_FALSE (lock.isLockedByCurrentThread());

        // Giving up lets readers and writers in again.
        std::atomic<bool> readerIn { false };
        std::thread reader ([&] { const RecursiveSharedMutex::ScopedReadLock read (lock); readerIn.store (true); });
        release.store (true);
        holder.join();
        reader.join();
        EXPECT_TRUE (readerIn.load());

        // Nobody holds the lock here, so the long limit is a ceiling and not a wait. The two takes
        // are matched by the two unlocks below.
        ASSERT_TRUE (lock.tryLockFor (60s));
        EXPECT_TRUE (lock.tryLockFor (0ms)); // the owner reenters
        lock.unlock();
        lock.unlock();
    }
}

TEST (ObjectTreeLock, ReadersShareAndTheExclusiveHolderMayReadToo)
{
    RecursiveSharedMutex lock;
    std::atomic<int> inside { 0 };
    std::atomic<int> maxInside { 0 };
    std::atomic<bool> go { false };

    auto reader = [&]
    {
        const RecursiveSharedMutex::ScopedReadLock read (lock);
        const auto now = inside.fetch_add (1) + 1;
        maxInside.store (std::max (maxInside.load(), now));

        // Waits for the other reader, so the overlap needs no exact timing. go ends the wait if
        // the lock admits one reader at a time, and also frees a reader whose partner has already
        // left.
        while (! go.load() && inside.load() < 2)
            std::this_thread::yield();

        inside.fetch_sub (1);
    };

    std::thread a (reader), b (reader);
    std::this_thread::sleep_for (4 * settle);
    go.store (true);
    a.join();
    b.join();
    EXPECT_EQ (maxInside.load(), 2);

    {
        const RecursiveSharedMutex::ScopedWriteLock write (lock);
        const RecursiveSharedMutex::ScopedReadLock read (lock); // would wait for itself otherwise
        EXPECT_TRUE (lock.isLockedByCurrentThread());
    }

    EXPECT_FALSE (lock.isLockedByCurrentThread());
    std::atomic<bool> writerGotIt { false };
    // Uses a new thread because the test thread could reenter a lock it still held, which would
    // hide a missing release.
    std::thread writer ([&] { const RecursiveSharedMutex::ScopedWriteLock write (lock); writerGotIt.store (true); });
    writer.join();
    EXPECT_TRUE (writerGotIt.load());
}
