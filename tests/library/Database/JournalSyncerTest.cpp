/*
 * Checks when the write-ahead log of a database reaches the disk and who has to wait for it. A
 * commit is noted for the thread that made it, and that thread's wait ends with the result of the
 * sync covering its commits. Commits made while a sync is running share the next one. The later
 * tests put a gate into the sync to hold it or make it fail, which turns the timing into something
 * a test can assert.
 */
#include "Database/SQLiteSession.h"

#include "JournalSyncGate.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

using namespace Corvane;

namespace fs = std::filesystem;

TEST (JournalSyncer, EveryCommitIsSyncedAndTheLogIsStillCheckpointed)
{
    CorvaneTest::TemporaryFolder folder;
    const auto log = folder / "t.db-wal";
    {
        const auto session = SQLiteSession::getSession (folder / "t.db");
        auto* syncer = session->getJournalSyncer();
        ASSERT_NE (syncer, nullptr);
        session->execute ("CREATE TABLE T(x BLOB)");

        // A page or more per commit: without the checkpoints the hook ran, the log would hold
        // every one of them.
        constexpr int commits = 3 * JournalSyncer::checkpointPages;
        for (int i = 0; i < commits; ++i)
            session->execute ("INSERT INTO T VALUES(zeroblob(4000))");
        // Flushing first settles the outstanding commits, so the count read next no longer moves.
        syncer->flush();
        const auto syncs = syncer->getNumSyncs();
        EXPECT_GE (syncs, 1u);
        // Commits may share a sync, so only the limits are fixed: at least one, and at most one
        // for each insert plus one for the CREATE TABLE.
        EXPECT_LE (syncs, static_cast<std::uint64_t> (commits + 1));
        // The inserts fill three rounds of checkpointPages, and the limit allows for two. The log
        // stays below it only if checkpoints let its space be used again.
        EXPECT_LT (fs::file_size (log), 2u * JournalSyncer::checkpointPages * 4120u);

        // Commits from several threads, each synced.
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t)
            writers.emplace_back ([&] {
                for (int i = 0; i < 50; ++i)
                {
                    // The session is shared by the four threads, so each one holds the write lock
                    // until its insert has committed.
                    const auto lock = session->lockForWriting();
                    session->execute ("INSERT INTO T VALUES(x'01')");
                }
            });
        for (auto& writer : writers)
            writer.join();
        syncer->flush();
        EXPECT_GT (syncer->getNumSyncs(), syncs);
    }

    // Closed: the log was synced and removed, and every row is there.
    EXPECT_FALSE (fs::exists (log));
    const auto reopened = SQLiteSession::getSession (folder / "t.db");
    std::int64_t count = 0;
    reopened->selectInt64 ("SELECT COUNT(*) FROM T", count);
    // The three rounds of inserts plus 4 threads with 50 rows each.
    EXPECT_EQ (count, 3 * JournalSyncer::checkpointPages + 200);
}


TEST (JournalSyncer, AWriterWaitsForTheSyncOfItsOwnCommitsAndThoseThatCommitMeanwhileShareOne)
{
    CorvaneTest::TemporaryFolder folder;
    const auto session = SQLiteSession::getSession (folder / "t.db");
    session->execute ("CREATE TABLE T(x INTEGER)");
    // Waits out the CREATE TABLE, so its sync is neither held by the gate nor counted below.
    ASSERT_TRUE (JournalSyncer::waitForCommitsOfThisThread());
    CorvaneTest::JournalSyncGate gate;
    gate.close();
    const auto syncsBefore = session->getJournalSyncer()->getNumSyncs();

    // One writer's sync is held: its commit is in, but neither its wait nor a read of it is over.
    std::atomic<int> waited { 0 };
    std::atomic<int> committed { 0 };
    const auto writer = [&] {
        session->execute ("INSERT INTO T VALUES(1)");
        EXPECT_TRUE (JournalSyncer::hasCommitsOfThisThread());
        ++committed;
        EXPECT_TRUE (JournalSyncer::waitForCommitsOfThisThread());
        EXPECT_FALSE (JournalSyncer::hasCommitsOfThisThread());
        ++waited;
    };
    std::vector<std::thread> writers;
    writers.emplace_back (writer);
    // Starting the others only now makes sure that their commits come too late for the sync being
    // held.
    ASSERT_TRUE (gate.waitForSyncs (1));
    std::atomic<std::int64_t> rows { -1 };
    std::thread reader ([&] {
        std::int64_t found = 0;
        session->selectInt64 ("SELECT COUNT(*) FROM T", found);
        rows = found;
    });

    // Three more commit while that sync is held; a thread without commits does not wait.
    for (int i = 0; i < 3; ++i)
        writers.emplace_back (writer);
    while (committed.load() < 4)
        std::this_thread::yield();
    // This thread's only commit was the CREATE TABLE, whose wait is over, so the closed gate must
    // not stop it.
    EXPECT_FALSE (JournalSyncer::hasCommitsOfThisThread());
    EXPECT_TRUE (JournalSyncer::waitForCommitsOfThisThread());
    // Gives a wait or read that wrongly ends early the time to show itself. Too short a sleep
    // could only miss such an error, not invent one.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_EQ (waited.load(), 0) << "a wait ended before its sync";
    EXPECT_EQ (rows.load(), -1) << "a read ended before the sync of what it read";

    gate.release();
    for (auto& thread : writers)
        thread.join();
    reader.join();
    // The read may have run before the three later commits, so only the first row is certain.
    EXPECT_GE (rows.load(), 1);
    EXPECT_EQ (waited.load(), 4);
    // The held sync, then one for the three that came during it.
    EXPECT_EQ (session->getJournalSyncer()->getNumSyncs() - syncsBefore, 2u);
}

TEST (JournalSyncer, AFailedSyncFailsTheWaitsOfTheCommitsItHeldAndNoLaterOnes)
{
    CorvaneTest::TemporaryFolder folder;
    const auto session = SQLiteSession::getSession (folder / "t.db");
    session->execute ("CREATE TABLE T(x INTEGER)");
    ASSERT_TRUE (JournalSyncer::waitForCommitsOfThisThread());
    CorvaneTest::JournalSyncGate gate;

    gate.failNextSync();
    session->execute ("INSERT INTO T VALUES(1)");
    EXPECT_FALSE (JournalSyncer::waitForCommitsOfThisThread());
    EXPECT_FALSE (session->getJournalSyncer()->flush());
    EXPECT_TRUE (JournalSyncer::takeSyncFailureOfThisThread());
    // Taking the failure also clears it, so a second call finds nothing.
    EXPECT_FALSE (JournalSyncer::takeSyncFailureOfThisThread());

    session->execute ("INSERT INTO T VALUES(2)");
    EXPECT_TRUE (JournalSyncer::waitForCommitsOfThisThread());
    EXPECT_FALSE (JournalSyncer::takeSyncFailureOfThisThread());
}
