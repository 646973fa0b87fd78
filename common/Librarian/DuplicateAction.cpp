#include "common/Librarian/DuplicateAction.h"

#include "common/Librarian/LibrarianListComponent.h"

#include "Library/SoundLibraryBatches.h"

#include <algorithm>
#include <limits>

namespace Corvane::Common
{
namespace
{
const char* const duplicateError = "Duplicate Error";
const char* const operationName = "Duplicate";
} // namespace

DuplicateAction::DuplicateAction (ApplicationContext& owningContext, const juce::String& name, LibrarianListComponent& list,
                                  std::vector<Uuid> uuids)
    : LibrarianItemAction (owningContext, name, list), sourceUuids (std::move (uuids))
{
}

bool DuplicateAction::doPerform()
{
    RowIdSet copies;

    if (! (firstRun ? duplicateSources (copies) : restoreCopies (copies)))
        return false;

    checkpoint();
    selectInOwner (copies);
    return true;
}

bool DuplicateAction::duplicateSources (RowIdSet& copies)
{
    std::vector<std::int64_t> ids;

    if (! rowIdsOf (sourceUuids, ids))
        return false;

    ids.erase (std::remove_if (ids.begin(), ids.end(),
                               [] (std::int64_t id) { return id == 0 || id == std::numeric_limits<std::int64_t>::max(); }),
               ids.end());
    RowIdSet sources;
    for (auto id : ids)
        sources.addValue (id);

    auto library = getLibrary();
    std::uint64_t bytes = 0;

    if (library == nullptr || ! library->getStorageSize (sources, bytes))
    {
        alert (duplicateError, "Duplicate failed");
        return false;
    }

    if (auto* list = owner.getComponent(); list != nullptr && ! list->showStorageSpaceError (operationName, bytes))
        return false;

    SoundLibraryBase::DuplicateOptions options;
    options.rename = true;
    options.clearWriteProtect = true;
    SoundLibraryBase::DuplicateResult result;

    if (! duplicateSounds (*library, ids, options, result, duplicateGroupSize))
    {
        alert (duplicateError, "Duplicate failed");
        return false;
    }

    for (auto id : result.resultIds)
        copies.addValue (id);

    std::vector<Uuid> made;
    for (auto& uuid : result.resultUuids)
        if (! uuid.isNull())
            made.push_back (uuid);

    resultUuids = std::move (made);
    firstRun = false;
    return true;
}

bool DuplicateAction::restoreCopies (RowIdSet& copies)
{
    std::uint64_t bytes = 0;
    for (auto& image : savedItems)
        bytes += image.size();

    if (auto* list = owner.getComponent(); list != nullptr && ! list->showStorageSpaceError (operationName, bytes))
        return false;

    if (! importItems (savedItems, copies))
    {
        alert (duplicateError, "Failed to redo duplicate");
        return false;
    }

    return true;
}

bool DuplicateAction::doUndo()
{
    std::vector<std::int64_t> ids;

    if (! rowIdsOf (resultUuids, ids))
        return false;

    ids.erase (std::remove (ids.begin(), ids.end(), 0), ids.end());
    RowIdSet copies;
    for (auto id : ids)
        copies.addValue (id);

    for (auto id : ids)
        closeSetListWindow (id);

    if (! exportItems (ids, savedItems))
    {
        alert (duplicateError, "Failed to restore in undo duplicate");
        return false;
    }

    auto library = getLibrary();

    if (library == nullptr || ! library->deleteSound (copies))
    {
        alert (duplicateError, "Failed to undo duplicate");
        return false;
    }

    checkpoint();
    selectInOwner ({});
    return true;
}
} // namespace Corvane::Common
