/*
 * Checks how syncs are queued, shared and run by a small pool of threads. SyncWatch hooks into the
 * queue's sync observer, counts the runs by path and can block a syncing thread at one path, which
 * lets a test fix what has begun and what still waits. The tests then compare tickets: the same
 * ticket means a shared sync, another one means a sync of its own. The observer is set for the
 * whole class and refers to the watch, so a watch has to outlive the queues it observes.
 */
#include "Library/FileSyncQueue.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace Corvane;
namespace fs = std::filesystem;

namespace
{
/** Counts the syncs that run, by path, and holds the one thread at a path until let go. */
struct SyncWatch
{
    // The observer runs on the thread that syncs. It counts the run before it blocks, so
    // waitUntilRunning() returns while the sync is still held, and its wait gives up the mutex, so
    // the test can go on calling the watch. With an empty `held`, no path is blocked.
    SyncWatch()
    {
        FileSyncQueue::setSyncObserver ([this] (const std::string& path)
                                        {
                                            std::unique_lock lock (mutex);
                                            ++runs[path];
                                            changed.notify_all();
                                            changed.wait (lock, [&] { return path != held; });
                                            return true;
                                        });
    }

    // Takes the observer away because it captures `this`. The tests declare the watch before the
    // queue, so the queue has gone by then.
    ~SyncWatch() { FileSyncQueue::setSyncObserver ({}); }

    // To be called before the path's sync is queued, or the sync may already have passed the
    // observer. One path is held at a time; a second call replaces the first.
    void hold (const std::string& path)
    {
        const std::lock_guard lock (mutex);
        held = path;
    }

    void letGo()
    {
        const std::lock_guard lock (mutex);
        held.clear();
        changed.notify_all();
    }

    // Has no deadline: a sync that never begins hangs the test. Runs are counted from the watch's
    // construction, so it returns at once for a path that has been synced before.
    void waitUntilRunning (const std::string& path)
    {
        std::unique_lock lock (mutex);
        changed.wait (lock, [&] { return runs[path] > 0; });
    }

    int runsOf (const std::string& path)
    {
        const std::lock_guard lock (mutex);
        return runs[path];
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, int> runs;
    std::string held;
};
} // namespace

TEST (FileSyncQueue, AFolderSyncNotBegunIsSharedAndOneBegunIsNot)
{
    CorvaneTest::TemporaryFolder folder;
    const auto first = (folder.path() / "first").string(), second = (folder.path() / "second").string();
    fs::create_directories (first);
    fs::create_directories (second);
    SyncWatch watch;
    {
        // With a single thread, holding the first folder is enough to keep the second's sync from
        // beginning.
        FileSyncQueue queue (1);

        // The one thread is held in the first folder's sync: the second's waits in the queue.
        watch.hold (first);
        const auto running = queue.sync (first);
        watch.waitUntilRunning (first);
        const auto queued = queue.sync (second);
        EXPECT_EQ (queue.sync (second), queued) << "a sync not begun takes in later changes";
        const auto again = queue.sync (first);
        EXPECT_NE (again, running) << "a sync begun may have missed the change";

        watch.letGo();
        EXPECT_TRUE (running->wait());
        EXPECT_TRUE (queued->wait());
        EXPECT_TRUE (again->wait());
        // The shared sync is finished by now, so its ticket may not be given out again for a later
        // change.
        const auto later = queue.sync (second);
        EXPECT_NE (later, queued);
        EXPECT_TRUE (later->wait());
    }
    // Five calls, four runs: the first folder ran for `running` and `again`, the second for the
    // shared `queued` and for `later`.
    EXPECT_EQ (watch.runsOf (first), 2);
    EXPECT_EQ (watch.runsOf (second), 2);
}

TEST (FileSyncQueue, ThreadsStartAsSyncsNeedThemUpToItsNumberAndEndOnceIdle)
{
    CorvaneTest::TemporaryFolder folder;
    std::vector<std::string> paths;
    for (const char* name : { "a", "b", "c", "d" })
    {
        paths.push_back ((folder.path() / name).string());
        fs::create_directories (paths.back());
    }
    SyncWatch watch;
    FileSyncQueue queue (2);
    EXPECT_EQ (queue.getNumThreads(), 0) << "a queue that never synced runs no thread";

    // Blocks one of the two threads, so the other three syncs must all pass through the second;
    // four tickets still start no third thread.
    watch.hold (paths[0]);
    std::vector<std::shared_ptr<FileSyncQueue::Ticket>> tickets;
    for (const auto& path : paths)
        tickets.push_back (queue.sync (path));
    watch.waitUntilRunning (paths[0]);
    EXPECT_EQ (queue.getNumThreads(), 2);
    watch.letGo();
    for (auto& ticket : tickets)
        EXPECT_TRUE (ticket->wait());

    const auto deadline = std::chrono::steady_clock::now() + FileSyncQueue::idleTime * 5;
    while (queue.getNumThreads() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    EXPECT_EQ (queue.getNumThreads(), 0) << "idle threads end";
    EXPECT_TRUE (queue.sync (paths[1])->wait()) << "and the next sync starts one again";
}

TEST (FileSyncQueue, AnOpenedFileIsSyncedOnceStartedOrWaitedForOrWhenEnoughWaitBesideIt)
{
    CorvaneTest::TemporaryFolder folder;
    const auto fileAt = [&] (int i)
    {
        const auto path = (folder.path() / ("file" + std::to_string (i))).string();
        std::ofstream (path) << "content " << i;
        return path;
    };
    SyncWatch watch;
    FileSyncQueue queue (2);

    // Held back, the file may be renamed: its sync follows the file.
    const auto started = fileAt (0), waited = fileAt (1);
    const auto first = queue.open (started), second = queue.open (waited);
    // The rename has to wait for this: before the file is open, the queue could still need its old
    // name.
    EXPECT_TRUE (first->waitUntilOpen());
    fs::rename (started, started + ".renamed");
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_EQ (watch.runsOf (started), 0) << "held back until started";
    queue.start (*first);
    EXPECT_TRUE (first->wait());
    // The watch still sees the path the file was opened under, although the file has another name
    // by now.
    EXPECT_EQ (watch.runsOf (started), 1);
    // start() was never called for this ticket; wait() alone must set its sync going, or it would
    // block for good.
    EXPECT_TRUE (second->wait()) << "a wait starts it";
    EXPECT_EQ (watch.runsOf (waited), 1);

    // A large batch's syncs run while its writer goes on.
    std::vector<std::shared_ptr<FileSyncQueue::Ticket>> batch;
    // Neither started nor waited for: reaching startAt open files must be enough. Numbering from
    // 10 keeps them apart from file0 and file1 above.
    for (int i = 0; i < static_cast<int> (FileSyncQueue::startAt); ++i)
        batch.push_back (queue.open (fileAt (10 + i)));
    for (int i = 0; i < static_cast<int> (FileSyncQueue::startAt); ++i)
        watch.waitUntilRunning ((folder.path() / ("file" + std::to_string (10 + i))).string());

    // A file that cannot be opened makes waitUntilOpen() answer false instead of blocking.
    EXPECT_FALSE (queue.open ((folder.path() / "missing").string())->waitUntilOpen());
}
