#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Corvane
{
/** Removes files on a thread of its own. Removing a file whose blocks are on the disk waits for
    the device to free them, so a deletion of thousands of stored files hands them here under
    temporary names (which a start removes, should the process stop first) and answers at once. */
class FileRemovalQueue
{
public:
    FileRemovalQueue() = default;
    /** Removes what is still queued, then ends the thread. */
    ~FileRemovalQueue();

    FileRemovalQueue (const FileRemovalQueue&) = delete;
    FileRemovalQueue& operator= (const FileRemovalQueue&) = delete;

    /** Queues these files for removal; empty paths are passed by. */
    void remove (std::vector<std::string> paths);

    /** Waits until every file queued so far has been removed. */
    void waitUntilDone();

private:
    void run();

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> paths;
    std::thread thread;
    bool removing = false;
    bool stopping = false;
};
} // namespace Corvane
