#include "Library/FileSyncQueue.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>

using namespace Corvane;
namespace fs = std::filesystem;

namespace
{
/** Counts the syncs that run, by path, and holds the one thread at a path until let go. */
struct SyncWatch
{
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

    ~SyncWatch() { FileSyncQueue::setSyncObserver ({}); }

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
        const auto later = queue.sync (second);
        EXPECT_NE (later, queued);
        EXPECT_TRUE (later->wait());
    }
    EXPECT_EQ (watch.runsOf (first), 2);
    EXPECT_EQ (watch.runsOf (second), 2);
}
