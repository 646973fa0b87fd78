// A commit whose log cannot be synced is taken back by the wait that finds the failure, before
// its writer answers: the rows of the tracked tables go back newest commit first, a row that a
// later, synced commit changed keeps that change, and the writer's own steps undo the rest.

#include "Database/SQLiteSession.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Corvane;

namespace
{
class CommitUndoLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JournalSyncer::setSyncObserver ([this] (const std::string&) { return ! failing.load(); });
        session->execute ("CREATE TABLE T(Id INTEGER PRIMARY KEY, Name VARCHAR, Rating INTEGER)");
        session->execute ("CREATE TABLE Untracked(Note VARCHAR)");
        session->execute ("INSERT INTO T VALUES(1,'a',0),(2,'b',0)");
        session->trackChangesOf ("T");
        ASSERT_TRUE (JournalSyncer::waitForCommitsOfThisThread());
    }

    void TearDown() override
    {
        JournalSyncer::setSyncObserver ({});
        JournalSyncer::waitForCommitsOfThisThread();
        JournalSyncer::takeSyncFailureOfThisThread();
    }

    /** The syncs work again. Until a wait made the log whole after failed ones, commits fail all
        the same (the log may have lost what the failed syncs were given); one such wait does. */
    void syncsWorkAgain()
    {
        failing = false;
        bool synced = false;
        for (int attempt = 0; attempt < 2 && ! synced; ++attempt)
        {
            session->execute ("INSERT INTO Untracked VALUES('once the syncs work')");
            synced = JournalSyncer::waitForCommitsOfThisThread();
        }
        EXPECT_TRUE (synced) << "the log is not made whole";
        JournalSyncer::takeSyncFailureOfThisThread();
    }

    /** Every row as "id name rating", in id order. */
    std::vector<std::string> rows()
    {
        std::vector<std::string> texts;
        session->selectStrings ("SELECT Id || ' ' || Name || ' ' || Rating FROM T ORDER BY Id", texts);
        return texts;
    }

    CorvaneTest::TemporaryFolder folder;
    std::shared_ptr<SQLiteSession> session = SQLiteSession::getSession (folder / "t.db");
    std::atomic<bool> failing { false };
};
} // namespace

TEST_F (CommitUndoLogTest, TheWaitThatFindsTheSyncFailedTakesItsCommitsBackNewestFirst)
{
    failing = true;
    session->execute ("UPDATE T SET Name='a1' WHERE Id=1");
    session->execute ("UPDATE T SET Name='a2', Rating=2 WHERE Id=1");
    session->execute ("INSERT INTO T VALUES(3,'c',0)");
    session->execute ("DELETE FROM T WHERE Id=2");
    EXPECT_FALSE (JournalSyncer::waitForCommitsOfThisThread());
    EXPECT_EQ (rows(), (std::vector<std::string> { "1 a 0", "2 b 0" }));

    // The undo was no change of a writer's: a later failure leaves it, and later commits count.
    syncsWorkAgain();
    session->execute ("UPDATE T SET Rating=7 WHERE Id=2");
    EXPECT_TRUE (JournalSyncer::waitForCommitsOfThisThread());
    EXPECT_EQ (rows(), (std::vector<std::string> { "1 a 0", "2 b 7" }));
}

TEST_F (CommitUndoLogTest, CommitsAfterAFailedSyncFailTooUntilTheLogIsMadeWholeAndAreTakenBackTogether)
{
    failing = true;
    session->execute ("UPDATE T SET Name='a1' WHERE Id=1");
    session->execute ("UPDATE T SET Name='b1' WHERE Id=2");
    ASSERT_FALSE (session->getJournalSyncer()->flush());

    // Another writer commits once the syncs work again, before this thread answers for its own:
    // its commit lies behind what the disk may have lost, and is no more durable than those.
    failing = false;
    std::thread other ([this] {
        session->execute ("UPDATE T SET Rating=5 WHERE Id=1");
        session->execute ("UPDATE T SET Name='b2' WHERE Id=2");
        EXPECT_FALSE (JournalSyncer::waitForCommitsOfThisThread());
        JournalSyncer::takeSyncFailureOfThisThread();
    });
    other.join();
    EXPECT_EQ (rows(), (std::vector<std::string> { "1 a 0", "2 b 0" })) << "every commit since the failure is taken back, newest first";
    EXPECT_FALSE (JournalSyncer::waitForCommitsOfThisThread());

    // That wait made the log whole: commits count again.
    session->execute ("UPDATE T SET Name='b3' WHERE Id=2");
    EXPECT_TRUE (JournalSyncer::waitForCommitsOfThisThread());
    EXPECT_EQ (rows(), (std::vector<std::string> { "1 a 0", "2 b3 0" }));
}

TEST_F (CommitUndoLogTest, AWritersStepsUndoWhatTheRowsDoNotAndATakingBackIsKept)
{
    struct Case
    {
        const char* what;
        void (SQLiteSession::*mark)();
        std::vector<std::string> rowsAfter;
        bool stepsRun;
    };
    const Case cases[] = {
        { "an ordinary commit", nullptr, { "1 a 0", "2 b 0" }, true },
        { "one whose steps alone take it back", &SQLiteSession::undoOnlyBySteps, { "1 changed 0", "2 b 0" }, true },
        { "one that takes back an earlier change", &SQLiteSession::neverUndo, { "1 changed 0", "2 b 0" }, false },
    };
    for (const auto& each : cases)
    {
        SCOPED_TRACE (each.what);
        bool afterwards = false;
        failing = true;
        {
            const auto writing = session->lockForWriting();
            session->beginTransaction();
            if (each.mark != nullptr)
                (session.get()->*each.mark)();
            session->execute ("UPDATE T SET Name='changed' WHERE Id=1");
            session->execute ("INSERT INTO Untracked VALUES('by the commit')");
            session->addUndoStep ({ [this] { session->execute ("INSERT INTO Untracked VALUES('by the undo')"); },
                                    [&afterwards, this] {
                                        std::vector<std::string> notes;
                                        session->selectStrings ("SELECT Note FROM Untracked ORDER BY rowid", notes);
                                        afterwards = notes.size() == 2;
                                    } });
            session->endTransaction (true);
        }
        EXPECT_FALSE (JournalSyncer::waitForCommitsOfThisThread());
        EXPECT_EQ (rows(), each.rowsAfter);
        EXPECT_EQ (afterwards, each.stepsRun) << "the later step runs once the undo with the first is committed";

        syncsWorkAgain();
        session->execute ("DELETE FROM Untracked");
        session->execute ("UPDATE T SET Name='a' WHERE Id=1");
        ASSERT_TRUE (JournalSyncer::waitForCommitsOfThisThread());
        JournalSyncer::takeSyncFailureOfThisThread();
    }
}
