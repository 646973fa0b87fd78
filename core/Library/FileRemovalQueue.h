#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Corvane
{
/** Removes files on a thread of its own. Removing a file whose blocks are on the disk waits for
    the device to free them, so a deletion of thousands of stored files hands them here under
    temporary names (which a start removes, should the process stop first) and answers at once.

    The removals yield to writers of the library (`holdBack`): a restore deletes a category and
    at once writes it again, and thousands of removals in between double what the device has to
    do for it. They yield only while the disk could take as much again as they are about to free. */
class FileRemovalQueue
{
public:
    /** A queue whose removals yield for this long after each `holdBack`. */
    explicit FileRemovalQueue (std::chrono::milliseconds holdTime = std::chrono::milliseconds (100));
    /** Removes what is still queued, then ends the thread. */
    ~FileRemovalQueue();

    FileRemovalQueue (const FileRemovalQueue&) = delete;
    FileRemovalQueue& operator= (const FileRemovalQueue&) = delete;

    /** Queues these files for removal; empty paths are passed by. */
    void remove (std::vector<std::string> paths);

    /** A writer is at work: removals wait until none came for a short while, unless the disk
        would then be short of space. */
    void holdBack();

    /** Waits until every file queued so far has been removed; removals no longer yield meanwhile. */
    void waitUntilDone();

    /** Space that stays free beyond what the queued files hold before removals yield. */
    static constexpr std::uint64_t spareBytes = 16 * 1024 * 1024;

private:
    struct Queued
    {
        std::string path;
        /** Its size, or -1 until the thread looked. */
        std::int64_t bytes = -1;
    };

    void run();
    /** Whether the next removal waits for the writers; with the mutex held, which it lets go
        while it looks at the queued files' sizes and the disk's free space. */
    bool mayYield (std::unique_lock<std::mutex>& lock);

    const std::chrono::milliseconds holdTime;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Queued> paths;
    /** Bytes of the queued files whose size is known. */
    std::uint64_t queuedBytes = 0;
    std::chrono::steady_clock::time_point heldUntil {};
    /** Callers of `waitUntilDone`, for whom nothing yields. */
    int numWaiting = 0;
    std::thread thread;
    bool removing = false;
    bool stopping = false;
};
} // namespace Corvane
