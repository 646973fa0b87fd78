#include "Library/FileRemovalQueue.h"

#include "SmallDisk.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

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

TEST (FileRemovalQueue, RemovalsDoNotYieldWhereTheDiskCouldNotTakeWhatTheyFreeAgain)
{
    if (! CorvaneTest::SmallDisk::runsHere())
        return;
    CorvaneTest::TemporaryFolder place;
    CorvaneTest::SmallDisk disk (place.path(), 8 << 20);
    ASSERT_TRUE (disk.isMounted());
    const auto paths = writeFiles (disk.path(), 4, 1 << 20);
    FileRemovalQueue queue (1h);

    queue.holdBack();
    queue.remove (paths);
    EXPECT_TRUE (waitUntilGone (paths)) << "a writer held back the removals the disk needs";
}
} // namespace
