/*
 * Worker threads fetch the groups into one slot per group, and `next` hands the slots out in
 * order. The position `taken` opens a window of inFlight groups: a worker waits until its group
 * falls inside it, and taking a group moves the window on by one. One mutex guards the slots and
 * flags, and one condition variable wakes both sides. The export call runs outside the lock, so
 * that requests can overlap.
 */
#include "common/Backup/ExportReadAhead.h"

#include "Library/SoundLibraryBase.h"

#include <algorithm>
#include <exception>

namespace Corvane::Common
{
ExportReadAhead::ExportReadAhead (std::shared_ptr<SoundLibraryBase> libraryToUse, std::vector<Group> groupsToExport, int numInFlight)
    : library (std::move (libraryToUse)), groups (std::move (groupsToExport)),
      inFlight (static_cast<std::size_t> (std::max (1, numInFlight))), slots (groups.size())
{
    // With 5 groups and inFlight 3 the threads take groups 0 and 3, 1 and 4, and 2. Fewer groups
    // than inFlight start fewer threads.
    for (std::size_t first = 0; first < std::min (inFlight, groups.size()); ++first)
        threads.emplace_back ([this, first] { fetch (first); });
}

ExportReadAhead::~ExportReadAhead()
{
    {
        const std::lock_guard lock (mutex);
        stopping = true;
    }
    changed.notify_all();

    for (auto& thread : threads)
        thread.join();
}

bool ExportReadAhead::next (std::vector<std::string>& buffers)
{
    std::unique_lock lock (mutex);

    if (failed || taken >= slots.size())
        return false;

    // A thread that gives up has stored a failed slot first, and that slot comes before the ones
    // it leaves undone, so the wait does not reach those.
    changed.wait (lock, [&] { return slots[taken].done; });
    auto& slot = slots[taken++];
    buffers = std::move (slot.buffers);
    slot.buffers = {};
    const auto exported = slot.exported;
    failed = ! exported;
    lock.unlock();
    changed.notify_all();
    return exported;
}

void ExportReadAhead::fetch (std::size_t first)
{
    // Each thread takes every inFlight-th group, so the groups at the instrument are always the
    // next inFlight ones after the group being written.
    for (auto index = first; index < groups.size(); index += inFlight)
    {
        {
            std::unique_lock lock (mutex);
            changed.wait (lock, [&] { return stopping || index < taken + inFlight; });

            if (stopping)
                return;
        }

        std::vector<std::string> buffers;
        bool exported = false;

        try
        {
            // An answer with fewer or more buffers than row ids counts as failed.
            exported = library != nullptr && library->exportToBuffer (groups[index], buffers, false)
                       && buffers.size() == groups[index].size();
        }
        catch (const std::exception&)
        {
            exported = false;
        }

        {
            const std::lock_guard lock (mutex);
            auto& slot = slots[index];
            slot.buffers = std::move (buffers);
            slot.exported = exported;
            slot.done = true;
        }
        changed.notify_all();

        // The writer stops at the failed group, so the groups after it are not needed.
        if (! exported)
            return;
    }
}
} // namespace Corvane::Common
