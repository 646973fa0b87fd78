/*
 * Checks when a queue that removes files in the background puts its work off and when it must not.
 * The tests write small files into a temporary folder, hand their paths to remove() and count what
 * is still on the disk; where a writer is needed, holdBack() plays it. A yield time of one hour
 * outlasts every wait in here, so files that go under it went for another reason: somebody waited,
 * too many were queued, or the disk was small. The remaining tests cover the limit that makes
 * remove() itself wait, and what stop() and the destructor leave behind.
 */
#include "Library/FileRemovalQueue.h"

#include "SmallDisk.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Corvane::FileRemovalQueue;

// The names depend on the index alone, so a second call for the same folder would write the same
// paths again. Each stream is a temporary that closes at the end of its statement, so the file is
// complete before its path is handed out.
std::vector<std::string> writeFiles (const fs::path& folder, int count, std::size_t bytes)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
    {
        const auto path = (folder / ("removed-" + std::to_string (i))).string();
        std::ofstream (path, std::ios::binary) << std::string (bytes, 'x');
        paths.push_back (path);
    }
    return paths;
}

int countLeft (const std::vector<std::string>& paths)
{
    int left = 0;
    for (const auto& path : paths)
        left += fs::exists (path) ? 1 : 0;
    return left;
}

// Polls the disk instead of calling waitUntilDone(), because that call ends the yielding and would
// hide whether the queue went on by itself. The last count decides, also after the deadline.
bool waitUntilGone (const std::vector<std::string>& paths)
{
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (countLeft (paths) > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for (5ms);
    return countLeft (paths) == 0;
}

TEST (FileRemovalQueue, RemovalsYieldToAWriterUntilSomebodyWaitsForThem)
{
    CorvaneTest::TemporaryFolder folder;
    const auto paths = writeFiles (folder.path(), 20, 4096);
    FileRemovalQueue queue (1h);

    queue.holdBack();
    queue.remove (paths);
    // Gives a queue that does not yield ample time to remove something; the count below would then
    // be under 20.
    std::this_thread::sleep_for (200ms);
    EXPECT_EQ (countLeft (paths), 20) << "removed while a writer was at work";

    // Closing the library waits for them: they no longer yield.
    queue.waitUntilDone();
    EXPECT_EQ (countLeft (paths), 0);
}

TEST (FileRemovalQueue, RemovalsGoOnceTheWritesPause)
{
    CorvaneTest::TemporaryFolder folder;
    const auto paths = writeFiles (folder.path(), 20, 4096);
    FileRemovalQueue queue (50ms);

    queue.holdBack();
    queue.remove (paths);
    EXPECT_TRUE (waitUntilGone (paths));
}

TEST (FileRemovalQueue, RemovalsYieldOnlyWhileFewFilesWaitForWritersThatNeverPause)
{
    CorvaneTest::TemporaryFolder folder;
    // With 300 files above the limit, at least 301 have to go before the count falls below
    // yieldLimit and the loop ends.
    const int count = static_cast<int> (FileRemovalQueue::yieldLimit) + 300;
    const auto paths = writeFiles (folder.path(), count, 16);
    FileRemovalQueue queue (1h);

    queue.holdBack();
    queue.remove (paths);
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (countLeft (paths) >= static_cast<int> (FileRemovalQueue::yieldLimit) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for (5ms);
    EXPECT_LT (countLeft (paths), static_cast<int> (FileRemovalQueue::yieldLimit)) << "the backlog grows for as long as writers come";
}

TEST (FileRemovalQueue, ADeletionThatFindsTheBacklogFullWaitsUntilTheRemovalsMadeRoom)
{
    CorvaneTest::TemporaryFolder folder;
    constexpr std::size_t limit = 200, batch = 50;
    // 40 batches of 50 make 2000 files against a limit of 200, so the writer must be made to wait
    // many times.
    const auto paths = writeFiles (folder.path(), 40 * batch, 16);
    // Removals would yield for an hour, and the writer never pauses.
    FileRemovalQueue queue (1h, limit);
    std::size_t mostLeft = 0;
    for (std::size_t start = 0; start < paths.size(); start += batch)
    {
        queue.holdBack();
        // The end of this batch: the range before it is what remove() gets, and everything from
        // the beginning up to it is what has been queued so far.
        const auto queued = paths.begin() + static_cast<std::ptrdiff_t> (start + batch);
        queue.remove ({ queued - static_cast<std::ptrdiff_t> (batch), queued });
        // Counted right after remove() returns, so it shows the backlog that a deletion leaves.
        // The largest count allowed is 200 + 50 + 1 = 251.
        mostLeft = std::max (mostLeft, static_cast<std::size_t> (countLeft ({ paths.begin(), queued })));
    }
    // What was queued, and the one in hand.
    EXPECT_LE (mostLeft, limit + batch + 1);
}

TEST (FileRemovalQueue, OnceReleasedDeletionsNoLongerWaitForRoomUntilTheQueueStops)
{
    CorvaneTest::TemporaryFolder folder;
    constexpr std::size_t limit = 10, batch = 50;
    const auto paths = writeFiles (folder.path(), 20 * batch, 16);
    FileRemovalQueue queue (1h, limit);
    // Called before the first removal, so no batch below has to wait although the limit of 10 is
    // smaller than one batch.
    queue.releaseWaiting();
    for (std::size_t start = 0; start < paths.size(); start += batch)
        queue.remove ({ paths.begin() + static_cast<std::ptrdiff_t> (start), paths.begin() + static_cast<std::ptrdiff_t> (start + batch) });
    // The bound is 10 + 50 + 1 = 61 of 1000 files. More than that are left only if the loop ran
    // ahead of the removals.
    EXPECT_GT (countLeft (paths), static_cast<int> (limit + batch + 1)) << "a stopping program's deletion waited for the removals";

    // After a stop, deletions wait again.
    queue.stop();
    // A folder of its own, since writeFiles() would otherwise reuse the names of files that the
    // stop left behind.
    fs::create_directories (folder.path() / "later");
    const auto later = writeFiles (folder.path() / "later", 20 * batch, 16);
    std::size_t mostLeft = 0;
    for (std::size_t start = 0; start < later.size(); start += batch)
    {
        const auto queued = later.begin() + static_cast<std::ptrdiff_t> (start + batch);
        queue.remove ({ queued - static_cast<std::ptrdiff_t> (batch), queued });
        mostLeft = std::max (mostLeft, static_cast<std::size_t> (countLeft ({ later.begin(), queued })));
    }
    EXPECT_LE (mostLeft, limit + batch + 1);
}

TEST (FileRemovalQueue, AStopLeavesWhatIsQueuedAtOnceAndALaterRemovalStartsAgain)
{
    CorvaneTest::TemporaryFolder folder;
    const auto left = writeFiles (folder.path(), 20, 4096);
    {
        // The inner scope ends the queue's life before the last count, so that count also covers
        // the destructor.
        FileRemovalQueue queue (1h);
        queue.holdBack();
        queue.remove (left);
        std::this_thread::sleep_for (50ms);

        const auto started = std::chrono::steady_clock::now();
        queue.stop();
        EXPECT_LT (std::chrono::steady_clock::now() - started, 1s);
        EXPECT_EQ (countLeft (left), 20) << "the next start's sweep removes them";

        std::vector<std::string> later;
        for (int i = 0; i < 5; ++i)
        {
            later.push_back ((folder.path() / ("later-" + std::to_string (i))).string());
            std::ofstream (later.back()) << "x";
        }
        queue.remove (later);
        queue.waitUntilDone();
        EXPECT_EQ (countLeft (later), 0);

        // Going, the queue stops as well.
        queue.holdBack();
        // The same 20 files are queued once more: the stop dropped them from the queue but left
        // them on the disk.
        queue.remove (left);
    }
    EXPECT_EQ (countLeft (left), 20);
}

TEST (FileRemovalQueue, RemovalsDoNotYieldWhereTheDiskCouldNotTakeWhatTheyFreeAgain)
{
    // Where such a disk cannot be set up, the test ends here and passes without checking anything.
    if (! CorvaneTest::SmallDisk::runsHere())
        return;
    CorvaneTest::TemporaryFolder place;
    CorvaneTest::SmallDisk disk (place.path(), 8 << 20);
    ASSERT_TRUE (disk.isMounted());
    // Four files of 1 MiB take half of the 8 MiB disk.
    const auto paths = writeFiles (disk.path(), 4, 1 << 20);
    FileRemovalQueue queue (1h);

    queue.holdBack();
    queue.remove (paths);
    EXPECT_TRUE (waitUntilGone (paths)) << "a writer held back the removals the disk needs";
}
} // namespace
