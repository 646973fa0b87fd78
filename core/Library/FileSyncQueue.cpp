#include "Library/FileSyncQueue.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane
{
namespace
{
std::mutex observerMutex;
std::function<bool (const std::string&)> syncObserver;
} // namespace

bool FileSyncQueue::Ticket::wait()
{
    std::unique_lock lock (mutex);
    finished.wait (lock, [this] { return state == State::synced || state == State::failed; });
    return state == State::synced;
}

bool FileSyncQueue::Ticket::waitUntilOpen()
{
    std::unique_lock lock (mutex);
    finished.wait (lock, [this] { return state != State::pending; });
    return state != State::failed;
}

FileSyncQueue::FileSyncQueue (int count) : numThreads (count > 0 ? count : 1) {}

FileSyncQueue::~FileSyncQueue()
{
    {
        const std::lock_guard lock (mutex);
        stopping = true;
    }
    wake.notify_all();
    for (auto& thread : threads)
        thread.join();
}

void FileSyncQueue::setSyncObserver (std::function<bool (const std::string&)> observer)
{
    const std::lock_guard lock (observerMutex);
    syncObserver = std::move (observer);
}

bool FileSyncQueue::syncNow (const std::string& path)
{
    Ticket unwatched;
    return runJob (path, unwatched);
}

int FileSyncQueue::openForSync (const std::string& path)
{
    int descriptor = -1;
    do
        descriptor = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

bool FileSyncQueue::runJob (const std::string& path, Ticket& ticket, int descriptor)
{
    {
        const std::lock_guard lock (observerMutex);
        if (syncObserver && ! syncObserver (path))
        {
            if (descriptor >= 0)
                ::close (descriptor);
            return false;
        }
    }
    if (descriptor < 0)
        descriptor = openForSync (path);
    if (descriptor < 0)
        return false;
    {
        const std::lock_guard lock (ticket.mutex);
        ticket.state = Ticket::State::open;
    }
    ticket.finished.notify_all();
    // A file's data (its size counts as data); a folder's entries are its metadata.
    struct stat status {};
    const bool isFolder = ::fstat (descriptor, &status) == 0 && S_ISDIR (status.st_mode);
    const bool synced = (isFolder ? ::fsync (descriptor) : ::fdatasync (descriptor)) == 0;
    ::close (descriptor);
    return synced;
}

void FileSyncQueue::queue (Job job)
{
    {
        const std::lock_guard lock (mutex);
        queueLocked (std::move (job));
    }
    wake.notify_one();
}

void FileSyncQueue::queueLocked (Job job)
{
    // Started here rather than in the constructor: most libraries never sync a file.
    if (threads.empty())
        for (int i = 0; i < numThreads; ++i)
            threads.emplace_back ([this] { run(); });
    jobs.push_back (std::move (job));
}

std::shared_ptr<FileSyncQueue::Ticket> FileSyncQueue::sync (std::string path)
{
    std::shared_ptr<Ticket> ticket;
    {
        const std::lock_guard lock (mutex);
        // A folder that a thousand new files enter in one transaction is synced a few times, not a thousand.
        auto& queued = queuedByPath[path];
        if (ticket = queued.lock(); ticket != nullptr)
            return ticket;
        ticket = std::make_shared<Ticket>();
        queued = ticket;
        queueLocked ({ std::move (path), ticket, -1 });
    }
    wake.notify_one();
    return ticket;
}

std::shared_ptr<FileSyncQueue::Ticket> FileSyncQueue::syncOpened (std::string path)
{
    auto ticket = std::make_shared<Ticket>();
    const int descriptor = openForSync (path);
    ticket->state = descriptor >= 0 ? Ticket::State::open : Ticket::State::failed;
    if (descriptor >= 0)
        queue ({ std::move (path), ticket, descriptor });
    return ticket;
}

void FileSyncQueue::run()
{
    for (;;)
    {
        Job job;
        {
            std::unique_lock lock (mutex);
            wake.wait (lock, [this] { return stopping || ! jobs.empty(); });
            if (jobs.empty())
                return;
            job = std::move (jobs.front());
            jobs.pop_front();
            // Begun: a later change to the path needs a sync of its own.
            const auto queued = queuedByPath.find (job.path);
            if (queued != queuedByPath.end() && ! queued->second.owner_before (job.ticket) && ! job.ticket.owner_before (queued->second))
                queuedByPath.erase (queued);
        }
        auto ticket = job.ticket.lock();
        if (ticket == nullptr)
        {
            if (job.descriptor >= 0)
                ::close (job.descriptor);
            continue;
        }
        const bool synced = runJob (job.path, *ticket, job.descriptor);
        {
            const std::lock_guard lock (ticket->mutex);
            ticket->state = synced ? Ticket::State::synced : Ticket::State::failed;
        }
        ticket->finished.notify_all();
    }
}
} // namespace Corvane
