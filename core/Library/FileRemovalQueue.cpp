#include "Library/FileRemovalQueue.h"

#include <unistd.h>

namespace Corvane
{
FileRemovalQueue::~FileRemovalQueue()
{
    {
        const std::lock_guard lock (mutex);
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

void FileRemovalQueue::remove (std::vector<std::string> queued)
{
    {
        const std::lock_guard lock (mutex);
        for (auto& path : queued)
            if (! path.empty())
                paths.push_back (std::move (path));
        if (paths.empty())
            return;
        // Started here rather than in the constructor: most libraries never delete many sounds.
        if (! thread.joinable())
            thread = std::thread ([this] { run(); });
    }
    changed.notify_all();
}

void FileRemovalQueue::waitUntilDone()
{
    std::unique_lock lock (mutex);
    changed.wait (lock, [this] { return paths.empty() && ! removing; });
}

void FileRemovalQueue::run()
{
    std::unique_lock lock (mutex);
    for (;;)
    {
        changed.wait (lock, [this] { return stopping || ! paths.empty(); });
        if (paths.empty())
            return;
        const auto path = std::move (paths.front());
        paths.pop_front();
        removing = true;
        lock.unlock();
        // A file that cannot go stays under its temporary name for the next start's sweep.
        ::unlink (path.c_str());
        lock.lock();
        removing = false;
        if (paths.empty())
            changed.notify_all();
    }
}
} // namespace Corvane
