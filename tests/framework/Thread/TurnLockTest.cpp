/*
 * Checks TurnLock, a recursive lock that serves threads in the order in which they lined up. A
 * TurnLock::Place joins the line without locking; a later lock() on the same thread uses that
 * place, and destroying the Place unused gives it up. The tests fix the order of arrival with
 * promises and futures, and use short sleeps to give a wrong order the chance to show.
 */
#include "Thread/TurnLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace Corvane;

namespace
{
/** Who went in, in order. */
struct Entries
{
    void add (int who)
    {
        const std::lock_guard lock (mutex);
        order.push_back (who);
    }

    std::vector<int> taken()
    {
        const std::lock_guard lock (mutex);
        return order;
    }

    // Needed beside the TurnLock, because a thread that has only a place, and not the lock, adds
    // an entry too.
    std::mutex mutex;
    std::vector<int> order;
};
} // namespace

TEST (TurnLock, PlacesAreServedInTheOrderTheyWereTakenWhateverOrderTheirLocksCome)
{
    TurnLock lock;
    Entries entries;
    // Held until the four places are taken, so that nobody gets in before the line is complete.
    lock.lock();
    std::vector<std::thread> threads;
    constexpr int count = 4;
    for (int who = 0; who < count; ++who)
    {
        std::promise<void> placed;
        auto hasPlace = placed.get_future();
        threads.emplace_back ([&, who, placed = std::move (placed)] () mutable
                              {
                                  const TurnLock::Place place (lock);
                                  placed.set_value();
                                  // The last place asks for the lock first.
                                  std::this_thread::sleep_for (std::chrono::milliseconds (20 * (count - who)));
                                  // After sleeps of 80, 60, 40 and 20 milliseconds, thread 3
                                  // arrives here first and must still wait for 0, 1 and 2.
                                  const std::lock_guard held (lock);
                                  entries.add (who);
                              });
        // Waiting before the next thread starts makes the places follow the numbers 0 to 3.
        hasPlace.wait();
    }
    lock.unlock();
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ (entries.taken(), (std::vector<int> { 0, 1, 2, 3 }));
}

TEST (TurnLock, ALaterLockWaitsForAnEarlierPlaceUntilItIsUsedOrGivenUp)
{
    for (const bool used : { true, false })
    {
        SCOPED_TRACE (used ? "the place is used" : "the place is given up");
        TurnLock lock;
        Entries entries;
        std::promise<void> placed;
        std::promise<void> laterStarted;
        std::thread early ([&]
                           {
                               const TurnLock::Place place (lock);
                               placed.set_value();
                               laterStarted.get_future().wait();
                               // Gives the later thread time to reach its lock; if the place did
                               // not count, 1 would be entered first.
                               std::this_thread::sleep_for (std::chrono::milliseconds (100));
                               if (used)
                               {
                                   const std::lock_guard held (lock);
                                   entries.add (0);
                               }
                               else
                               {
                                   entries.add (2); // the place goes right after
                               }
                           });
        placed.get_future().wait();
        std::thread later ([&]
                           {
                               laterStarted.set_value();
                               const std::lock_guard held (lock);
                               entries.add (1);
                           });
        early.join();
        later.join();
        // The result is { 0, 1 } for a used place and { 2, 1 } for one given up: the later thread
        // comes last in both.
        EXPECT_EQ (entries.taken(), (std::vector<int> { used ? 0 : 2, 1 }));
    }
}

TEST (TurnLock, IsRecursiveAndAPlaceTakenInsideItOrTwiceIsNone)
{
    TurnLock lock;
    lock.lock();
    {
        // The thread holds the lock already, so this must add nobody to the line, and its end must
        // not release the hold.
        const TurnLock::Place insideHold (lock);
        lock.lock();
        lock.unlock();
    }
    // One hold is left at this point; try_lock makes it two, which the two unlocks below undo.
    EXPECT_TRUE (lock.try_lock());
    lock.unlock();
    lock.unlock();

    {
        const TurnLock::Place first (lock);
        // Destroyed before the first place, as locals go in reverse order, and must not disturb
        // the line either time.
        const TurnLock::Place second (lock);
        lock.lock(); // the first place's turn, which has come
        lock.unlock();
    }
    // Nothing is left in line: another thread gets in at once.
    bool tookIt = false;
    std::thread other ([&] { tookIt = lock.try_lock(); if (tookIt) lock.unlock(); });
    // The join orders the write to tookIt before the read below, so a plain bool is enough.
    other.join();
    EXPECT_TRUE (tookIt);
}

TEST (TurnLock, TryLockFailsWhileAnotherThreadHoldsItOrAPlaceInLine)
{
    TurnLock lock;
    // The attempt needs a thread of its own, since a holder's try_lock would succeed by recursion.
    // A lock gained is released at once, so the probe leaves the state as it was.
    const auto tryFromAnotherThread = [&]
    {
        bool took = false;
        std::thread other ([&] { took = lock.try_lock(); if (took) lock.unlock(); });
        other.join();
        return took;
    };
    EXPECT_TRUE (tryFromAnotherThread());
    {
        const TurnLock::Place place (lock);
        EXPECT_FALSE (tryFromAnotherThread());
    }
    EXPECT_TRUE (tryFromAnotherThread());
    lock.lock();
    EXPECT_FALSE (tryFromAnotherThread());
    lock.unlock();
}

TEST (TurnLock, AWaitForThoseInLineEndsWhenTheyAreServedAndNotForThoseWhoCameLater)
{
    TurnLock lock;
    EXPECT_TRUE (lock.isFree());
    // Nobody is in line, so this must return at once; otherwise the test would hang here.
    lock.waitForThoseInLine();

    std::promise<void> placed, release, laterPlaced, laterRelease;
    std::thread holder ([&] {
        const std::lock_guard held (lock);
        placed.set_value();
        release.get_future().wait();
    });
    placed.get_future().wait();
    EXPECT_FALSE (lock.isFree());

    std::atomic<bool> waited { false };
    std::thread waiter ([&] {
        lock.waitForThoseInLine();
        waited = true;
    });
    // Time for the waiter to begin its wait. The later place must be taken after that, or it would
    // be among those waited for.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    // One who comes after the wait began is not waited for.
    std::thread later ([&] {
        const TurnLock::Place place (lock);
        laterPlaced.set_value();
        laterRelease.get_future().wait();
    });
    laterPlaced.get_future().wait();
    EXPECT_FALSE (waited);
    release.set_value();
    holder.join();
    // The later thread still has its place here, so this join ends only if the wait leaves
    // newcomers out.
    waiter.join();
    EXPECT_TRUE (waited);
    // The place alone, with no hold behind it, keeps the lock from being free.
    EXPECT_FALSE (lock.isFree());
    laterRelease.set_value();
    later.join();
    EXPECT_TRUE (lock.isFree());

    // A holder waits for nobody, itself included.
    const std::lock_guard held (lock);
    lock.waitForThoseInLine();
}
