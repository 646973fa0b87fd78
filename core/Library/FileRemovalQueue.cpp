/*
 * Hands file paths from callers to one worker thread that unlinks them in order, with one mutex
 * over the shared state. Callers append to a deque and start the worker when it is first needed;
 * the worker takes the front path and lets the lock go for the unlink. Before each removal it
 * weighs recent writers against waiting callers, the backlog's length and free space, and may
 * sleep instead. `changed` wakes both the worker and `waitUntilDone`, `roomMade` the deletions
 * held up by a full backlog.
 */
#include "Library/FileRemovalQueue.h"

#include <algorithm>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Corvane
{
FileRemovalQueue::FileRemovalQueue (std::chrono::milliseconds hold, std::size_t limit)
    : holdTime (hold), backlogLimit (std::max<std::size_t> (limit, 1))
{
}

FileRemovalQueue::~FileRemovalQueue() { stop(); }

void FileRemovalQueue::remove (std::vector<std::string> queued) { queue (std::move (queued), true); }

void FileRemovalQueue::removeLater (std::vector<std::string> queued) { queue (std::move (queued), false); }

void FileRemovalQueue::queue (std::vector<std::string> queued, bool waitForRoom)
{
    {
        std::unique_lock lock (mutex);
        // A stopping queue leaves the files under their temporary names for the next start.
        if (stopping)
            return;
        // Room is checked before the batch goes in, so a batch may overshoot: at a limit of 4000,
        // 4000 queued files still admit 3000 more, and the next caller waits until 4000 are left.
        // Without a thread nobody would make room, hence `joinable`.
        if (waitForRoom && ! released && ! hasRoom() && thread.joinable())
        {
            ++numWaitingForRoom;
            // Wakes a worker that is yielding: the count just raised makes `mustHurry` true.
            changed.notify_all();
            roomMade.wait (lock, [this] { return stopping || released || hasRoom(); });
            --numWaitingForRoom;
            if (stopping)
                return;
        }
        for (auto& path : queued)
            if (! path.empty())
                paths.push_back ({ std::move (path) });
        if (paths.empty())
            return;
        // Started here rather than in the constructor: most libraries never delete many sounds.
        if (! thread.joinable())
            thread = std::thread ([this] { run(); });
    }
    changed.notify_all();
}

void FileRemovalQueue::holdBack()
{
    const std::lock_guard lock (mutex);
    heldUntil = std::chrono::steady_clock::now() + holdTime;
}

void FileRemovalQueue::releaseWaiting() noexcept
{
    {
        const std::lock_guard lock (mutex);
        released = true;
    }
    roomMade.notify_all();
}

void FileRemovalQueue::waitUntilDone()
{
    std::unique_lock lock (mutex);
    ++numWaiting;
    changed.notify_all();
    // `removing` covers the file already taken off the queue but not yet unlinked.
    changed.wait (lock, [this] { return paths.empty() && ! removing; });
    --numWaiting;
}

void FileRemovalQueue::stop()
{
    std::thread ending;
    {
        const std::lock_guard lock (mutex);
        stopping = true;
        // Joined outside the lock, because `run` needs the mutex to see `stopping` and return.
        ending = std::move (thread);
    }
    changed.notify_all();
    roomMade.notify_all();
    if (ending.joinable())
        ending.join();

    const std::lock_guard lock (mutex);
    paths.clear();
    queuedBytes = 0;
    stopping = false;
    released = false;
    changed.notify_all();
}

bool FileRemovalQueue::mustHurry() const
{
    return stopping || numWaiting > 0 || numWaitingForRoom > 0 || paths.size() >= std::min (yieldLimit, backlogLimit);
}

bool FileRemovalQueue::hasRoom() const { return paths.size() <= backlogLimit; }

bool FileRemovalQueue::mayYield (std::unique_lock<std::mutex>& lock)
{
    if (mustHurry() || std::chrono::steady_clock::now() >= heldUntil)
        return false;

    // Sizes are looked at on this thread, so that a deletion answers without them.
    std::vector<std::string> unsized;
    for (const auto& queued : paths)
        if (queued.bytes < 0)
            unsized.push_back (queued.path);
    // Copied while locked; the queue must not be empty here, which `run` ensures.
    const auto folder = paths.front().path;
    lock.unlock();
    std::vector<std::int64_t> sizes;
    sizes.reserve (unsized.size());
    for (const auto& path : unsized)
    {
        struct stat status {};
        // `st_blocks` counts units of 512 bytes, so 8 blocks are 4096 bytes. A file that is gone
        // counts as 0 and is not looked at again.
        sizes.push_back (::lstat (path.c_str(), &status) == 0 ? static_cast<std::int64_t> (status.st_blocks) * 512 : 0);
    }
    struct statvfs disk {};
    const bool measured = ::statvfs (folder.c_str(), &disk) == 0;
    lock.lock();

    // The queue may have moved meanwhile: sizes go to the paths they were taken of.
    std::size_t next = 0;
    // One pass in order is enough: new files join only at the end, and only this thread takes from
    // the front.
    for (auto& queued : paths)
        if (queued.bytes < 0 && next < unsized.size() && queued.path == unsized[next])
        {
            queued.bytes = sizes[next++];
            queuedBytes += static_cast<std::uint64_t> (queued.bytes);
        }
    const auto available = static_cast<std::uint64_t> (disk.f_bavail) * static_cast<std::uint64_t> (disk.f_frsize);
    // With 100 MiB queued, more than 116 MiB must be available. The other conditions are asked
    // again because they may have changed while the mutex was free.
    return measured && available > queuedBytes + spareBytes && ! mustHurry() && std::chrono::steady_clock::now() < heldUntil;
}

void FileRemovalQueue::run()
{
    std::unique_lock lock (mutex);
    for (;;)
    {
        changed.wait (lock, [this] { return stopping || ! paths.empty(); });
        // What is left keeps its temporary name: the next start's sweep removes it.
        if (stopping)
            return;
        if (mayYield (lock))
        {
            // A `holdBack` during the sleep wakes nobody; the next round reads the later time and
            // sleeps again.
            const auto until = heldUntil;
            changed.wait_until (lock, until, [this] { return mustHurry(); });
            continue;
        }
        const auto next = std::move (paths.front());
        paths.pop_front();
        if (next.bytes > 0)
            queuedBytes -= static_cast<std::uint64_t> (next.bytes);
        removing = true;
        lock.unlock();
        // A file that cannot go stays under its temporary name for the next start's sweep.
        ::unlink (next.path.c_str());
        lock.lock();
        removing = false;
        if (numWaitingForRoom > 0 && hasRoom())
            roomMade.notify_all();
        if (paths.empty())
            changed.notify_all();
    }
}
} // namespace Corvane
