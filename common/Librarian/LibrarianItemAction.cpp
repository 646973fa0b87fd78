#include "common/Librarian/LibrarianItemAction.h"

#include "common/Application/ApplicationContext.h"
#include "common/Librarian/LibrarianListComponent.h"

#include "API/Client/Client.h"
#include "Library/SoundLibraryBatches.h"
#include "Object/ObjectDirectory.h"

#include <algorithm>

namespace Corvane::Common
{
namespace
{
constexpr std::uint32_t checkpointMs = 1000;
} // namespace

LibrarianItemAction::LibrarianItemAction (ApplicationContext& owningContext, const juce::String& name, LibrarianListComponent& list)
    : UndoRedoThreadAction (owningContext, name), owner (&list)
{
}

std::shared_ptr<SoundLibraryBase> LibrarianItemAction::getLibrary() const
{
    auto* directory = context.getObjectDirectory();
    return directory != nullptr ? directory->shareSoundLibrary() : nullptr;
}

void LibrarianItemAction::alertAsync (ApplicationContext& target, const juce::String& title, const juce::String& message)
{
    juce::MessageManager::callAsync ([&target, title, message]
                                     { target.showAlertAsync (juce::MessageBoxIconType::WarningIcon, title, message); });
}

void LibrarianItemAction::checkpoint()
{
    if (auto* client = context.getClient(); client != nullptr && context.isConnected())
        client->checkpoint (checkpointMs);
}

void LibrarianItemAction::closeSetListWindow (std::int64_t rowId)
{
    // Found and queued under the manager's lock, so a window closing meanwhile is not touched.
    if (auto* list = owner.getComponent())
        list->getSetListWindowManager().itemDeleted (rowId, Uuid());
}

void LibrarianItemAction::selectInOwner (const RowIdSet& ids)
{
    if (auto* list = owner.getComponent())
        list->getModel().selectIds (ids);
}

bool LibrarianItemAction::rowIdsOf (const std::vector<Uuid>& uuids, std::vector<std::int64_t>& ids)
{
    auto library = getLibrary();
    ids.clear();
    return library != nullptr && library->getRowIdsForUuids (uuids, ids);
}

bool LibrarianItemAction::exportItems (const std::vector<std::int64_t>& ids, std::vector<std::string>& images)
{
    auto library = getLibrary();

    if (library == nullptr)
        return false;

    // Undo backups keep the rating; only exports to files leave it out.
    std::vector<std::string> exported;
    if (! exportToBuffers (*library, ids, exported, false, 1))
        return false;

    images = std::move (exported);
    return true;
}

bool LibrarianItemAction::importItems (const std::vector<std::string>& images, RowIdSet& ids, std::vector<Uuid>* uuids)
{
    auto library = getLibrary();

    if (library == nullptr)
        return false;

    SoundLibraryBase::ImportResult result;
    const bool imported = importFromBuffers (*library, images, SoundLibraryBase::ImportOptions(), result, importGroupSize);

    // The groups imported before a failure are reported too, as they are in the library now.
    for (auto& entry : result.importedRecords)
    {
        ids.addValue (entry.rowId);
        if (uuids != nullptr)
            uuids->push_back (entry.uuid);
    }

    return imported;
}
} // namespace Corvane::Common
