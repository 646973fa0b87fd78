/*
 * A queue of groups sits between the calling thread and inFlight workers. Workers start groups
 * from the front and mark them done in whatever order the answers come, while `add` and `finish`
 * remove them strictly from the front through `takeOldest`. A failure therefore shows in two
 * steps: `sendingStopped` at once, which keeps workers from starting more, and `failed` when the
 * caller reaches that group.
 */
#include "common/Backup/ImportPipeline.h"

#include "Library/SoundLibraryBase.h"

#include <algorithm>
#include <exception>

namespace Corvane::Common
{
ImportPipeline::ImportPipeline (std::shared_ptr<SoundLibraryBase> libraryToUse, int numInFlight,
                                std::function<void (std::int64_t)> whenImported)
    : library (std::move (libraryToUse)), inFlight (static_cast<std::size_t> (std::max (1, numInFlight))),
      imported (std::move (whenImported))
{
    for (std::size_t i = 0; i < inFlight; ++i)
        threads.emplace_back ([this] { run(); });
}

ImportPipeline::~ImportPipeline()
{
    {
        const std::lock_guard lock (mutex);
        stopping = true;
    }
    changed.notify_all();

    for (auto& thread : threads)
        thread.join();
}

bool ImportPipeline::add (std::vector<std::string> buffers, std::int64_t bytes)
{
    // Once `sendingStopped` is set, the loop runs until the failed group comes up. That group is
    // still queued, because only `takeOldest` removes groups.
    std::unique_lock lock (mutex);

    // Once a group failed, the groups before it are handed on up to it.
    while (! failed && (groups.size() >= inFlight || sendingStopped))
        takeOldest (lock);

    if (failed)
        return false;

    auto group = std::make_shared<Group>();
    group->buffers = std::move (buffers);
    group->bytes = bytes;
    groups.push_back (std::move (group));
    lock.unlock();
    changed.notify_all();
    return true;
}

bool ImportPipeline::finish()
{
    std::unique_lock lock (mutex);

    while (! failed && ! groups.empty())
        takeOldest (lock);

    return ! failed;
}

bool ImportPipeline::takeOldest (std::unique_lock<std::mutex>& lock)
{
    changed.wait (lock, [&] { return groups.front()->done; });
    const auto group = groups.front();
    groups.pop_front();
    // The count is also the index of the next group to start, so it moves with the front: 3
    // started of 3 becomes 2 of 2. A group that is done was started, so the count is at least 1
    // here.
    --numStarted;

    if (! group->imported)
    {
        failed = true;
        return false;
    }

    // Outside the lock: the page's progress may take a while.
    lock.unlock();
    if (imported)
        imported (group->bytes);
    lock.lock();
    return true;
}

void ImportPipeline::run()
{
    for (;;)
    {
        // Shared with the queue, which may drop its reference as soon as `done` is set.
        std::shared_ptr<Group> group;
        {
            std::unique_lock lock (mutex);
            changed.wait (lock, [&] { return stopping || sendingStopped || numStarted < groups.size(); });

            // A failed group ends the import: the groups after it stay unsent.
            if (stopping || sendingStopped)
                return;

            group = groups[numStarted++];
        }

        bool done = false;

        try
        {
            SoundLibraryBase::ImportResult result;
            // A partial import fails the whole group: 9 records imported of 10 sent is a failure.
            done = library != nullptr && library->importFromBuffer (group->buffers, SoundLibraryBase::ImportOptions(), result)
                   && result.numRecordsImported == static_cast<std::int32_t> (group->buffers.size());
        }
        catch (const std::exception&)
        {
            done = false;
        }

        {
            const std::lock_guard lock (mutex);
            // Frees the sound data now, as the group may wait behind older ones.
            group->buffers = {};
            group->imported = done;
            group->done = true;
            sendingStopped = sendingStopped || ! done;
        }
        changed.notify_all();
    }
}
} // namespace Corvane::Common
