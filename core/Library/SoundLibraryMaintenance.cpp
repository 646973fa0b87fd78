// The operations that work on the whole instrument: the program update inside stored
// performances, the product's conversion tasks and its report.

#include "Library/SoundLibrary.h"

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
    auto* libraryRoot = LibraryRoot::of (systemRoot);
    {
        const PerformanceOutOfUse outOfUse (libraryRoot, false);
        std::unique_ptr<LibraryRoot::Progress> progress;
        if (libraryRoot != nullptr)
            progress = libraryRoot->createLibraryProgress ("Update program in performance", std::int64_t (performanceIds.size()));

        for (std::size_t r = 0; r < performanceIds.getNumRanges(); ++r)
            for (auto id = performanceIds.getRangeStart (r); id < performanceIds.getRangeEnd (r); ++id)
            {
                if (progress != nullptr)
                    progress->advance (1);
                UpdateProgramInPerformanceResult::Entry entry;
                entry.performanceRowId = id;
                if (libraryRoot != nullptr
                    && libraryRoot->reloadProgramsOfStoredPerformance (id, makeBackup, entry.backupRowId, entry.oldProgramNames,
                                                                       entry.newProgramNames))
                    result.entries.push_back (std::move (entry));
            }

        finalizeLibrary (systemRoot);
    }

    if (! performanceIds.isEmpty())
        callListeners ([this, &performanceIds] (Listener& listener) { listener.soundsChanged (*this, performanceIds); });
    return true;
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
        callListeners ([this, &changed] (Listener& listener) { listener.soundsChanged (*this, changed); });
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
