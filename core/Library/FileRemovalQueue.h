#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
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
    do for it. They yield only while few files wait and the disk could take as much again as
    they are about to free, so that writers that never pause cannot make the files pile up; and a
    deletion that finds the backlog full waits for room, so that the removals keep pace with
    whatever deletes. */
class FileRemovalQueue
{
public:
    /** A queue whose removals yield for this long after each `holdBack`, and whose deletions
        wait for room while more than `backlogLimit` files are queued. */
    explicit FileRemovalQueue (std::chrono::milliseconds holdTime = std::chrono::milliseconds (100),
                               std::size_t backlogLimit = defaultBacklogLimit);
    /** Stops as `stop` does: what is still queued stays for the next start's sweep. */
    ~FileRemovalQueue();

    FileRemovalQueue (const FileRemovalQueue&) = delete;
    FileRemovalQueue& operator= (const FileRemovalQueue&) = delete;

    /** Queues these files for removal; empty paths are passed by. While the backlog is full the
        caller first waits for the removals to make room (not once the queue stops). */
    void remove (std::vector<std::string> paths);

    /** Queues these files without waiting for room: what a start found left over. */
    void removeLater (std::vector<std::string> paths);

    /** A writer is at work: removals wait until none came for a short while, unless the disk
        would then be short of space or the backlog grows. */
    void holdBack();

    /** From now until `stop`, deletions queue their files without waiting for room: a stopping
        program's requests must end at once. */
    void releaseWaiting() noexcept;

    /** Waits until every file queued so far has been removed; removals no longer yield meanwhile. */
    void waitUntilDone();

    /** Ends the thread once the removal in hand is done, and forgets what is still queued: those
        files keep their temporary names for the next start's sweep. A later `remove` starts
        the thread again. */
    void stop();

    /** Space that stays free beyond what the queued files hold before removals yield. */
    static constexpr std::uint64_t spareBytes = 16 * 1024 * 1024;
    /** Removals yield to writers only while fewer files than this wait. */
    static constexpr std::size_t yieldLimit = 1000;
    /** The backlog beyond which a deletion waits for the removals. */
    static constexpr std::size_t defaultBacklogLimit = 4000;

private:
    struct Queued
    {
        std::string path;
        /** Its size, or -1 until the thread looked. */
        std::int64_t bytes = -1;
    };

    void queue (std::vector<std::string> paths, bool waitForRoom);
    void run();
    /** Whether the next removal waits for the writers; with the mutex held, which it lets go
        while it looks at the queued files' sizes and the disk's free space. */
    bool mayYield (std::unique_lock<std::mutex>& lock);
    /** Whether removals go on without yielding, with the mutex held. */
    bool mustHurry() const;
    /** Whether a deletion may queue its files, with the mutex held. */
    bool hasRoom() const;

    const std::chrono::milliseconds holdTime;
    const std::size_t backlogLimit;
    std::mutex mutex;
    std::condition_variable changed;
    /** Told when a removal made room, for deletions that wait for it. */
    std::condition_variable roomMade;
    std::deque<Queued> paths;
    /** Bytes of the queued files whose size is known. */
    std::uint64_t queuedBytes = 0;
    std::chrono::steady_clock::time_point heldUntil {};
    /** Callers of `waitUntilDone`, for whom nothing yields. */
    int numWaiting = 0;
    /** Deletions waiting for room, for whom nothing yields either. */
    int numWaitingForRoom = 0;
    /** Set by `releaseWaiting` until `stop`. */
    bool released = false;
    std::thread thread;
    bool removing = false;
    bool stopping = false;
};
} // namespace Corvane
