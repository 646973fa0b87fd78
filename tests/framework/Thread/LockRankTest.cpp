/*
 * Checks that locks carry a rank and that taking one against the order ends the process with a
 * message naming both locks. The death tests build a wrong order inside EXPECT_DEATH, so the abort
 * hits a child process whose error output is matched against a pattern. The plain tests hold locks
 * in a permitted order and pass by reaching their end. The death tests skip themselves where
 * LockOrder::isChecked() is false, since nothing would abort there.
 */
#include "Object/RecursiveSharedMutex.h"
#include "Thread/LockRank.h"
#include "Thread/TurnLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

using namespace Corvane;

// GTEST_SKIP returns from the test body only.
#define SKIP_UNLESS_CHECKED()                                                                                                    \
    if (! LockOrder::isChecked())                                                                                                \
    GTEST_SKIP() << "the lock order is checked in the sanitizer and debug builds only"

TEST (LockRankDeathTest, TakingTheTreeLockInTheLibrarysWriteAbortsNamingBothLocks)
{
    SKIP_UNLESS_CHECKED();
    // The threadsafe style starts the test program anew for the child instead of only forking it,
    // so threads of the parent cannot upset it.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_DEATH (
        {
            RecursiveSharedMutex tree;
            TurnLock write;
            const std::lock_guard writing (write);
            const RecursiveSharedMutex::ScopedReadLock reading (tree);
        },
        "taking the object tree lock .*while holding the sound library write lock");
}

// The Place alone, with no lock() on the write lock, must be enough for tree.lock() to abort with
// the same message as under a real hold.
TEST (LockRankDeathTest, APlaceInTheWritesLineCountsAsHoldingTheWriteLock)
{
    SKIP_UNLESS_CHECKED();
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_DEATH (
        {
            RecursiveSharedMutex tree;
            TurnLock write;
            const TurnLock::Place turn (write);
            tree.lock();
        },
        "taking the object tree lock .*while holding the sound library write lock");
}

// Pool and listeners both rank above the write lock, so either hold makes write.lock() wrong; the
// pattern accepts only the higher of the two.
TEST (LockRankDeathTest, TheHighestLockHeldIsTheOneNamed)
{
    SKIP_UNLESS_CHECKED();
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_DEATH (
        {
            TurnLock write;
            RankedMutex<std::recursive_mutex> pool (LockRank::pool, "pool lock");
            RankedMutex<std::mutex> listeners (LockRank::listeners, "listener list lock");
            const std::lock_guard pooled (pool);
            const std::lock_guard listed (listeners);
            write.lock();
        },
        "taking the sound library write lock .*while holding the listener list lock");
}

TEST (LockRank, TheOrderAndRecursiveReentryPass)
{
    // Runs in every build; in a checked one a false alarm would abort the test program here.
    RecursiveSharedMutex tree;
    TurnLock write;
    RankedMutex<std::recursive_mutex> pool (LockRank::pool, "pool lock");
    RankedMutex<std::mutex> listeners (LockRank::listeners, "listener list lock");
    {
        // First acquisitions go in rising rank: tree, write, pool, listeners.
        const RecursiveSharedMutex::ScopedWriteLock exclusive (tree);
        const std::lock_guard writing (write);
        const std::lock_guard pooled (pool);
        const std::lock_guard listed (listeners);
        // Locks held already are taken again whatever came since.
        const RecursiveSharedMutex::ScopedReadLock again (tree);
        // Write ranks below the listeners lock held by now, so this passes only because the thread
        // owns it already. The listeners lock is not taken twice, as a std::mutex is not
        // recursive.
        const std::lock_guard writingAgain (write);
        const std::lock_guard pooledAgain (pool);
    }
    {
        // What was let go no longer counts: the tree after a finished write.
        {
            const std::lock_guard writing (write);
        }
        const RecursiveSharedMutex::ScopedReadLock reading (tree);
        const TurnLock::Place turn (write);
        const std::lock_guard writing (write);
    }
    SUCCEED();
}

namespace
{
/** Takes its lock as it is destroyed. */
struct LocksAtExit
{
    RankedMutex<std::mutex> lock { LockRank::listeners, "listener list lock" };
    ~LocksAtExit() { const std::lock_guard held (lock); }
};

[[noreturn]] void exitWithALockingStatic()
{
    {
        // The destructor locks at the closing brace, so this thread has used a ranked lock before
        // the exit begins.
        const LocksAtExit before; // the thread's first lock
    }
    // A function-local static is destroyed by std::exit, so its lock is taken during the exit.
    static LocksAtExit atExit;
    std::exit (0);
}
} // namespace

TEST (LockRankDeathTest, LocksTakenByStaticsAtExitAreCheckedStillAndEndCleanly)
{
    // The destructors of statics run after the exiting thread's thread-locals are gone.
    SKIP_UNLESS_CHECKED();
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // An abort or crash in the static's destructor would replace exit code 0.
    EXPECT_EXIT (exitWithALockingStatic(), testing::ExitedWithCode (0), "");
}

TEST (LockRank, AThreadHoldingMoreLocksThanItKeepsGoesOnUnchecked)
{
    std::vector<std::unique_ptr<RankedMutex<std::mutex>>> many;
    // The 600 locks share one rank, so the test also relies on equal ranks not counting as a wrong
    // order.
    for (int i = 0; i < 600; ++i)
        many.push_back (std::make_unique<RankedMutex<std::mutex>> (LockRank::pool, "pool lock"));
    for (auto& lock : many)
        lock->lock();
    for (auto it = many.rbegin(); it != many.rend(); ++it)
        (*it)->unlock();
    // Every hold was forgotten: the order starts afresh.
    RecursiveSharedMutex tree;
    // The tree ranks below the pool, so a pool hold still on record would abort here in a checked
    // build.
    const RecursiveSharedMutex::ScopedWriteLock exclusive (tree);
    SUCCEED();
}
