// The operations that work on the whole instrument: the program update inside stored
// performances, the product's conversion tasks and its report.

#include "Library/SoundLibrary.h"

#include "Database/SoundDatabase.h"
#include "Library/LibraryRoot.h"

#include <chrono>
#include <thread>

namespace Corvane
{
namespace
{
/** Takes the current performance out of use for its lifetime: "Select" goes to 0, and the row
    it held comes back at the end. */
class PerformanceOutOfUse
{
public:
    PerformanceOutOfUse (LibraryRoot* root, bool underLock) : root (root), underLock (underLock)
    {
        if (root == nullptr)
            return;
        previous = root->getSelectedPerformanceRow();
        root->setSelectedPerformanceRow (0, underLock);
        // Gives the engine time to let the performance go.
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }

    ~PerformanceOutOfUse()
    {
        if (root != nullptr)
            root->setSelectedPerformanceRow (previous, underLock);
    }

    PerformanceOutOfUse (const PerformanceOutOfUse&) = delete;
    PerformanceOutOfUse& operator= (const PerformanceOutOfUse&) = delete;

private:
    LibraryRoot* root;
    bool underLock;
    std::int64_t previous = 0;
};
} // namespace

bool SoundLibrary::updateProgramInPerformance (ProductContext* systemRoot, const RowIdSet& performanceIds, bool makeBackup,
                                               UpdateProgramInPerformanceResult& result)
{
    // Only the stored performances the set names are visited, whatever span of ids it covers.
    std::vector<std::int64_t> visited;
    if (database != nullptr && ! performanceIds.isEmpty())
    {
        RowIdSet stored;
        database->getIdsForDataTypes ({ ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE }, stored);
        for (std::size_t r = 0; r < stored.getNumRanges(); ++r)
            for (auto id = stored.getRangeStart (r); id < stored.getRangeEnd (r); ++id)
                if (performanceIds.contains (id))
                    visited.push_back (id);
    }

    const auto generation = getWorkGeneration();
    auto* libraryRoot = LibraryRoot::of (systemRoot);
    bool failed = false;
    {
        // Under the object-tree lock for that moment: the caller holds no lock over the whole update.
        const PerformanceOutOfUse outOfUse (libraryRoot, true);
        std::unique_ptr<LibraryRoot::Progress> progress;
        if (libraryRoot != nullptr)
            progress = libraryRoot->createLibraryProgress ("Update program in performance", std::int64_t (visited.size()));

        for (const auto id : visited)
        {
            if (wasAbandonedSince (generation))
                break;
            if (progress != nullptr)
                progress->advance (1);
            UpdateProgramInPerformanceResult::Entry entry;
            entry.performanceRowId = id;
            const auto reload = libraryRoot != nullptr ? libraryRoot->reloadProgramsOfStoredPerformance (id, makeBackup, entry.backupRowId,
                                                                                                        entry.oldProgramNames, entry.newProgramNames)
                                                       : LibraryRoot::ProgramsReload::notLoaded;
            if (reload == LibraryRoot::ProgramsReload::written)
                result.entries.push_back (std::move (entry));
            // A disk that failed one write fails the next: the update ends with what it wrote.
            else if (reload == LibraryRoot::ProgramsReload::notWritten)
            {
                failed = true;
                break;
            }
        }

        finalizeLibrary (systemRoot);
    }

    const auto changed = toRowIdSet (visited);
    if (! changed.isEmpty())
        callListenersWithTreeLocked ([this, &changed] (Listener& listener) { listener.soundsChanged (*this, changed); });
    return ! failed && ! wasAbandonedSince (generation);
}

bool SoundLibrary::performSoundConversionTasks (ProductContext* systemRoot, std::vector<std::int64_t>& rowIds, std::int32_t type)
{
    auto* libraryRoot = LibraryRoot::of (systemRoot);
    const PerformanceOutOfUse outOfUse (libraryRoot, true);
    rowIds.clear();
    if (libraryRoot != nullptr)
        libraryRoot->performSoundConversion (type, rowIds);

    if (! rowIds.empty())
    {
        finalizeLibrary (systemRoot);
        const auto changed = toRowIdSet (rowIds);
        callListenersWithTreeLocked ([this, &changed] (Listener& listener) { listener.soundsChanged (*this, changed); });
    }
    return true;
}

bool SoundLibrary::generateReport (ProductContext* systemRoot, std::string& report, std::int32_t reportType)
{
    auto* libraryRoot = LibraryRoot::of (systemRoot);
    const PerformanceOutOfUse outOfUse (libraryRoot, true);
    report = libraryRoot != nullptr ? libraryRoot->generateProductReport (reportType) : std::string();
    return true;
}
} // namespace Corvane
