#include "Library/FileSyncQueue.h"

#include "Thread/WaitingForOthers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <shared_mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane
{
namespace
{
std::shared_mutex observerMutex;
std::function<bool (const std::string&)> syncObserver;
std::atomic<bool> syncsSkipped { false };
} // namespace

FileSyncQueue::Ticket::~Ticket()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

bool FileSyncQueue::Ticket::wait()
{
    FileSyncQueue* queue = nullptr;
    {
        const std::lock_guard lock (mutex);
        queue = heldBy;
    }
    // The queue's mutex before a ticket's.
    if (queue != nullptr)
        queue->start (*this);
    std::unique_lock lock (mutex);
    // The queue's threads sync it beside other requests' files: a worker's pool works on meanwhile.
    WaitingForOthers::wait (finished, lock, [this] { return state == State::synced || state == State::failed; });
    return state == State::synced;
}

bool FileSyncQueue::Ticket::waitUntilOpen()
{
    std::unique_lock lock (mutex);
    WaitingForOthers::wait (finished, lock, [this] { return state != State::pending; });
    return state != State::failed;
}

FileSyncQueue::FileSyncQueue (int count) : maxThreads (count > 0 ? count : 1) {}

FileSyncQueue::~FileSyncQueue()
{
    {
        const std::lock_guard lock (mutex);
        stopping = true;
        for (auto& [weak, path] : heldBack)
            if (const auto ticket = weak.lock())
            {
                const std::lock_guard ticketLock (ticket->mutex);
                ticket->heldBy = nullptr;
                ticket->state = Ticket::State::failed;
                ticket->finished.notify_all();
            }
        heldBack.clear();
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

void FileSyncQueue::setSyncsSkipped (bool skipped)
{
    syncsSkipped = skipped;
}

bool FileSyncQueue::syncNow (const std::string& path)
{
    Ticket unwatched;
    return runJob (path, unwatched);
}

int FileSyncQueue::getNumThreads()
{
    const std::lock_guard lock (mutex);
    return static_cast<int> (threads.size() - ended.size());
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
        // Shared: an observer that takes its time holds back its own sync alone, and one being
        // replaced is not running any more.
        const std::shared_lock lock (observerMutex);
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
        if (ticket.state == Ticket::State::pending)
            ticket.state = Ticket::State::open;
    }
    ticket.finished.notify_all();
    if (syncsSkipped)
    {
        ::close (descriptor);
        return true;
    }
    // A file's data (its size counts as data); a folder's entries are its metadata.
    struct stat status {};
    const bool isFolder = ::fstat (descriptor, &status) == 0 && S_ISDIR (status.st_mode);
    const bool synced = (isFolder ? ::fsync (descriptor) : ::fdatasync (descriptor)) == 0;
    ::close (descriptor);
    return synced;
}

void FileSyncQueue::queueLocked (Job job)
{
    // Threads that found nothing to do are gone; they are joined here, where no other waits.
    for (const auto id : ended)
    {
        const auto thread = std::find_if (threads.begin(), threads.end(), [id] (const std::thread& t) { return t.get_id() == id; });
        if (thread != threads.end())
        {
            thread->join();
            threads.erase (thread);
        }
    }
    ended.clear();
    jobs.push_back (std::move (job));
    // Most libraries never sync a file, and an idle one needs no threads.
    if (jobs.size() > static_cast<std::size_t> (idleThreads) && threads.size() < static_cast<std::size_t> (maxThreads))
        threads.emplace_back ([this] { run(); });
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
        queueLocked ({ std::move (path), ticket });
    }
    wake.notify_one();
    return ticket;
}

std::shared_ptr<FileSyncQueue::Ticket> FileSyncQueue::open (const std::string& path)
{
    auto ticket = std::make_shared<Ticket>();
    ticket->descriptor = openForSync (path);
    if (ticket->descriptor < 0)
    {
        ticket->state = Ticket::State::failed;
        return ticket;
    }
    ticket->state = Ticket::State::open;
    // Its data starts for the disk now, while the writer goes on: the sync later finds it written
    // or under way, and on a journalling file system its blocks join the transaction that the
    // group's first sync commits. A failure here is the sync's to report.
    if (! syncsSkipped)
        ::sync_file_range (ticket->descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
    bool started = false;
    {
        const std::lock_guard lock (mutex);
        ticket->heldBy = this;
        heldBack.emplace_back (ticket, path);
        // Expired entries (their writers gave up) count too: they go with the others.
        if (heldBack.size() >= startAt)
        {
            startAllLocked();
            started = true;
        }
    }
    if (started)
        wake.notify_all();
    return ticket;
}

void FileSyncQueue::startLocked (Ticket& ticket)
{
    const auto held = std::find_if (heldBack.begin(), heldBack.end(), [&] (const auto& entry) { return entry.first.lock().get() == &ticket; });
    if (held == heldBack.end())
        return;
    {
        const std::lock_guard lock (ticket.mutex);
        ticket.heldBy = nullptr;
    }
    queueLocked ({ std::move (held->second), std::move (held->first) });
    heldBack.erase (held);
}

void FileSyncQueue::startAllLocked()
{
    auto all = std::move (heldBack);
    heldBack.clear();
    for (auto& [weak, path] : all)
        if (const auto ticket = weak.lock())
        {
            {
                const std::lock_guard lock (ticket->mutex);
                ticket->heldBy = nullptr;
            }
            queueLocked ({ std::move (path), weak });
        }
}

void FileSyncQueue::start (Ticket& ticket)
{
    {
        const std::lock_guard lock (mutex);
        startLocked (ticket);
    }
    wake.notify_one();
}

std::shared_ptr<FileSyncQueue::Ticket> FileSyncQueue::syncOpened (const std::string& path)
{
    auto ticket = open (path);
    start (*ticket);
    return ticket;
}

void FileSyncQueue::run()
{
    for (;;)
    {
        Job job;
        {
            std::unique_lock lock (mutex);
            ++idleThreads;
            const bool woken = wake.wait_for (lock, idleTime, [this] { return stopping || ! jobs.empty(); });
            --idleThreads;
            if (jobs.empty())
            {
                // Idle for a while (or stopping): the next sync starts a thread again.
                if (! woken && ! stopping)
                    ended.push_back (std::this_thread::get_id());
                if (! woken || stopping)
                    return;
                continue;
            }
            job = std::move (jobs.front());
            jobs.pop_front();
            // Begun: a later change to the path needs a sync of its own.
            const auto queued = queuedByPath.find (job.path);
            if (queued != queuedByPath.end() && ! queued->second.owner_before (job.ticket) && ! job.ticket.owner_before (queued->second))
                queuedByPath.erase (queued);
        }
        auto ticket = job.ticket.lock();
        if (ticket == nullptr)
            continue;
        int descriptor = -1;
        {
            const std::lock_guard lock (ticket->mutex);
            std::swap (descriptor, ticket->descriptor);
        }
        const bool synced = runJob (job.path, *ticket, descriptor);
        {
            const std::lock_guard lock (ticket->mutex);
            ticket->state = synced ? Ticket::State::synced : Ticket::State::failed;
        }
        ticket->finished.notify_all();
    }
}
} // namespace Corvane
