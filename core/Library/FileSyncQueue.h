#pragma once

#include <chrono>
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
    the file system's journal commits instead of waiting for one each.

    A sync asked for with `open` waits until its writer `start`s it, or until enough others wait
    beside it: started together once the files took their places, the syncs of the files and
    folders that commit together run side by side and one journal commit serves them all, where
    syncs started one by one as each file is written need a commit for the files and another for
    the folders they entered since. The threads are started as the syncs need them, up to the
    queue's number, and end again once they had nothing to do for a while. */
class FileSyncQueue
{
public:
    /** One sync asked for: its caller waits for it when the result is needed. */
    class Ticket
    {
    public:
        /** Closes the file of a sync that never ran. */
        ~Ticket();

        /** Waits until the sync has run; true when it succeeded. A sync that waits for its
            `start` is started. */
        bool wait();
        /** Waits until the sync holds the file open (or has ended), so that the file may be
            renamed meanwhile; true unless the sync failed. */
        bool waitUntilOpen();

    private:
        friend class FileSyncQueue;
        std::mutex mutex;
        std::condition_variable finished;
        enum class State { pending, open, synced, failed } state = State::pending;
        /** The file opened by `open` until its sync takes it, or -1. */
        int descriptor = -1;
        /** The queue that holds it back until `start`; null once queued. */
        FileSyncQueue* heldBy = nullptr;
    };

    /** A queue of at most this many threads, started as its syncs need them. */
    explicit FileSyncQueue (int maxThreads);
    /** Runs the syncs still queued and ends the threads. Tickets still held back are never synced. */
    ~FileSyncQueue();

    FileSyncQueue (const FileSyncQueue&) = delete;
    FileSyncQueue& operator= (const FileSyncQueue&) = delete;

    /** Queues a sync of a file's data (or, for a folder, of its entries). A ticket that nobody
        holds any more when its turn comes is passed by. A sync of the same path that is queued
        and not begun yet is shared: when it runs it takes in every change made before. */
    std::shared_ptr<Ticket> sync (std::string path);

    /** Opens the file on the caller's thread, so that it may be renamed at once, starts the
        write-back of its data and holds its sync back until `start` (or until `startAt` syncs are
        held back together); the ticket is open, or failed, on return. */
    std::shared_ptr<Ticket> open (const std::string& path);

    /** Queues the sync of a ticket from `open`; nothing when it is queued already or failed. */
    void start (Ticket& ticket);

    /** Like `open` and `start` at once. */
    std::shared_ptr<Ticket> syncOpened (const std::string& path);

    /** Syncs a file's data, or a folder's entries, on the caller's thread; false when that failed. */
    static bool syncNow (const std::string& path);

    /** The threads it runs now (for tests). */
    int getNumThreads();

    /** For tests: called with each path before it is synced; answering false fails that sync.
        Empty: none. */
    static void setSyncObserver (std::function<bool (const std::string&)> observer);

    /** For benchmarks: while set, every sync succeeds without reaching the disk (after the
        observer), so that a figure of the library's writes without their syncs is at hand. */
    static void setSyncsSkipped (bool skipped);

    /** Held-back syncs that are started together without waiting for their writers: a large
        batch's syncs run while its writer goes on, a group's worth at a time. */
    static constexpr std::size_t startAt = 32;

    /** How long a thread waits for a sync before it ends. */
    static constexpr std::chrono::milliseconds idleTime { 1000 };

private:
    struct Job
    {
        std::string path;
        std::weak_ptr<Ticket> ticket;
    };

    void run();
    /** Queues a job, starting a thread when none is free, with the mutex held; the caller wakes a thread. */
    void queueLocked (Job job);
    /** Queues the held-back ticket with the mutex held. */
    void startLocked (Ticket& ticket);
    /** Queues every held-back ticket with the mutex held. */
    void startAllLocked();
    /** Runs one job's sync, telling its ticket once the file is open; closes the descriptor. */
    static bool runJob (const std::string& path, Ticket& ticket, int descriptor = -1);
    /** Opens a path for a sync; -1 when it cannot. */
    static int openForSync (const std::string& path);

    const int maxThreads;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    /** The tickets of the queued jobs of `sync`, by path, until they begin. */
    std::map<std::string, std::weak_ptr<Ticket>> queuedByPath;
    /** The tickets of `open` not started yet, with their paths. */
    std::vector<std::pair<std::weak_ptr<Ticket>, std::string>> heldBack;
    std::vector<std::thread> threads;
    /** Threads that ended, to be joined. */
    std::vector<std::thread::id> ended;
    int idleThreads = 0;
    bool stopping = false;
};
} // namespace Corvane
