#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Corvane
{
class SoundLibraryBase;
}

namespace Corvane::Common
{
/** Imports groups of sound buffers into a library with several groups at the instrument at once,
    so that the instrument finds the next request waiting when it answers one, while the caller
    reads the groups that follow, instead of waiting for each answer and then for the next request.
    The groups are handed on in the order they were added: the first that failed ends the
    pipeline, and no group is sent once one failed. */
class ImportPipeline
{
public:
    /** Imports into library (null: every group fails), at most inFlight groups at once; each
        group that ended in full is passed to imported with the bytes it was added with, on the
        thread that calls `add` or `finish`. The library is held until the imports under way end. */
    ImportPipeline (std::shared_ptr<SoundLibraryBase> library, int inFlight, std::function<void (std::int64_t bytes)> imported);
    /** Sends no more groups and waits for the imports under way. */
    ~ImportPipeline();

    ImportPipeline (const ImportPipeline&) = delete;
    ImportPipeline& operator= (const ImportPipeline&) = delete;

    /** Sends a group to be imported; while inFlight groups are under way it first waits for the
        oldest. False when a group failed (this one is then not sent). */
    bool add (std::vector<std::string> group, std::int64_t bytes);

    /** Waits until every group added has ended; false when one failed. */
    bool finish();

private:
    struct Group
    {
        std::vector<std::string> buffers;
        std::int64_t bytes = 0;
        bool done = false;
        bool imported = false;
    };

    void run();
    /** Hands on the oldest group once it ended; false when it failed. Call with the lock held. */
    bool takeOldest (std::unique_lock<std::mutex>& lock);

    const std::shared_ptr<SoundLibraryBase> library;
    const std::size_t inFlight;
    const std::function<void (std::int64_t)> imported;
    std::mutex mutex;
    std::condition_variable changed;
    /** Groups sent and not yet handed on, oldest first; the first `numStarted` are taken by threads. */
    std::deque<std::shared_ptr<Group>> groups;
    std::size_t numStarted = 0;
    /** A group ended failed: no more are sent. */
    bool sendingStopped = false;
    /** The failed group was reached in order. */
    bool failed = false;
    bool stopping = false;
    std::vector<std::thread> threads;
};
} // namespace Corvane::Common
