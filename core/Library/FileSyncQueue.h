#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Corvane
{
/** Brings files' data and folders' entries to the disk on a few threads of its own, so that a
    request syncs what it wrote while it goes on with its rows, and the syncs of its files share
    the file system's journal commits instead of waiting for one each. */
class FileSyncQueue
{
public:
    /** One sync asked for: its caller waits for it when the result is needed. */
    class Ticket
    {
    public:
        /** Waits until the sync has run; true when it succeeded. */
        bool wait();
        /** Waits until the sync holds the file open (or has ended), so that the file may be
            renamed meanwhile; true unless the sync failed. */
        bool waitUntilOpen();

    private:
        friend class FileSyncQueue;
        std::mutex mutex;
        std::condition_variable finished;
        enum class State { pending, open, synced, failed } state = State::pending;
    };

    /** A queue with this many threads, started with the first sync. */
    explicit FileSyncQueue (int numThreads);
    /** Runs the syncs still queued and ends the threads. */
    ~FileSyncQueue();

    FileSyncQueue (const FileSyncQueue&) = delete;
    FileSyncQueue& operator= (const FileSyncQueue&) = delete;

    /** Queues a sync of a file's data (or, for a folder, of its entries). A ticket that nobody
        holds any more when its turn comes is passed by. A sync of the same path that is queued
        and not begun yet is shared: when it runs it takes in every change made before. */
    std::shared_ptr<Ticket> sync (std::string path);

    /** Like `sync`, but opens the file on the caller's thread first, so that it may be renamed at
        once instead of once a sync thread is free (the ticket is open, or failed, on return). */
    std::shared_ptr<Ticket> syncOpened (std::string path);

    /** Syncs a file's data, or a folder's entries, on the caller's thread; false when that failed. */
    static bool syncNow (const std::string& path);

    /** For tests: called with each path before it is synced; answering false fails that sync.
        Empty: none. */
    static void setSyncObserver (std::function<bool (const std::string&)> observer);

private:
    struct Job
    {
        std::string path;
        std::weak_ptr<Ticket> ticket;
        /** Open already (`syncOpened`), or -1. */
        int descriptor = -1;
    };

    void run();
    /** Queues a job and starts the threads with the first. */
    void queue (Job job);
    /** `queue` with the mutex held; the caller wakes a thread. */
    void queueLocked (Job job);
    /** Runs one job's sync, telling its ticket once the file is open; closes the descriptor. */
    static bool runJob (const std::string& path, Ticket& ticket, int descriptor = -1);
    /** Opens a path for a sync; -1 when it cannot. */
    static int openForSync (const std::string& path);

    const int numThreads;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    /** The tickets of the queued jobs of `sync`, by path, until they begin. */
    std::map<std::string, std::weak_ptr<Ticket>> queuedByPath;
    std::vector<std::thread> threads;
    bool stopping = false;
};
} // namespace Corvane
