#include "Database/SQLiteSession.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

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
        syncer->flush();
        const auto syncs = syncer->getNumSyncs();
        EXPECT_GE (syncs, 1u);
        EXPECT_LE (syncs, static_cast<std::uint64_t> (commits + 1));
        EXPECT_LT (fs::file_size (log), 2u * JournalSyncer::checkpointPages * 4120u);

        // Commits from several threads, each synced.
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t)
            writers.emplace_back ([&] {
                for (int i = 0; i < 50; ++i)
                {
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
    EXPECT_EQ (count, 3 * JournalSyncer::checkpointPages + 200);
}
