#include "common/Librarian/DeleteAction.h"

#include "common/Application/ApplicationContext.h"
#include "common/Librarian/LibrarianListComponent.h"

#include "Object/Object.h"
#include "Object/ObjectDirectory.h"
#include "Parameter/Value.h"
#include "Database/SoundDatabaseRecord.pb.h"

#include <algorithm>

namespace Corvane::Common
{
namespace
{
const char* const deleteError = "Delete Error";
constexpr std::int32_t setListChangeType = 2;

ObjectReference<Object> findSetListSelector (ApplicationContext& context)
{
    auto* directory = context.getObjectDirectory();
    return directory != nullptr ? directory->findObjectByPath (("|" + context.getProductName() + "|Set List Select").toStdString())
                                : ObjectReference<Object>();
}
} // namespace

DeleteAction::DeleteAction (ApplicationContext& owningContext, const juce::String& name, LibrarianListComponent& list,
                            std::vector<Uuid> itemUuids, std::int64_t selectAfter)
    : LibrarianItemAction (owningContext, name, list), uuids (std::move (itemUuids)), selectAfterId (selectAfter)
{
}

bool DeleteAction::setListsRemainAfterDeleting (ApplicationContext& context, const std::vector<std::int64_t>& ids)
{
    return setListsRemainAfterDeleting (context, ids, [&context] (const juce::String& title, const juce::String& message)
                                        { alertAsync (context, title, message); });
}

bool DeleteAction::setListsRemainAfterDeleting (ApplicationContext& context, const std::vector<std::int64_t>& ids,
                                                const std::function<void (const juce::String&, const juce::String&)>& refuse)
{
    auto* directory = context.getObjectDirectory();
    auto library = directory != nullptr ? directory->shareSoundLibrary() : nullptr;
    SoundLibraryBase::RowIdSet setLists;

    // Without the count the delete could remove the last set list, so it is refused.
    if (library == nullptr
        || ! library->getIdsMatchingDataTypes ({ ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST }, setLists))
    {
        refuse (deleteError, "Failed to retrieve set list info");
        return false;
    }

    auto remaining = setLists.size();

    for (auto id : ids)
        if (remaining > 0 && setLists.contains (id))
            --remaining;

    if (remaining > 0)
        return true;

    refuse (deleteError, "Cannot delete. There must be at least one set list remaining after deletion.");
    return false;
}

bool DeleteAction::doPerform()
{
    std::vector<std::int64_t> ids;

    if (! rowIdsOf (uuids, ids))
        return false;

    std::vector<Uuid> deletedUuids;

    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] != 0)
            deletedUuids.push_back (i < uuids.size() ? uuids[i] : Uuid());

    ids.erase (std::remove (ids.begin(), ids.end(), 0), ids.end());

    if (! setListsRemainAfterDeleting (context, ids, [this] (const juce::String& title, const juce::String& message)
                                       { refuseRun (title, message); }))
        return false;

    auto selector = findSetListSelector (context);
    std::int64_t activeSetList = 0;

    if (selector)
        if (const auto value = selector->getValue(); value.getType() == Value::Type::Int64)
            activeSetList = value.toInt64();

    const bool activeDeleted = activeSetList != 0 && std::find (ids.begin(), ids.end(), activeSetList) != ids.end();
    if (auto* list = owner.getComponent())
        for (std::size_t i = 0; i < ids.size(); ++i)
            list->getSetListWindowManager().itemDeleted (ids[i], deletedUuids[i]);

    if (! exportItems (ids, savedItems))
    {
        alert (deleteError, "Failed to backup objects before delete");
        return false;
    }

    auto library = getLibrary();

    for (std::size_t start = 0; start < ids.size(); start += deleteGroupSize)
    {
        const auto end = std::min (ids.size(), start + deleteGroupSize);

        if (library == nullptr || ! library->deleteSound (std::vector<std::int64_t> (ids.begin() + (std::ptrdiff_t) start, ids.begin() + (std::ptrdiff_t) end)))
        {
            alert (deleteError, "Delete failed");
            return false;
        }
    }

    if (activeDeleted && selector)
    {
        RowIdSet setLists;

        if (library->getIdsMatchingDataTypes ({ ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST }, setLists)
            && ! setLists.isEmpty())
            selector->setValue (Value::makeInt64 (setLists.getBoundaries().front()), setListChangeType);
    }

    checkpoint();
    RowIdSet next;
    if (selectAfterId != 0)
        next.addValue (selectAfterId);
    selectInOwner (next);
    return true;
}

bool DeleteAction::doUndo()
{
    RowIdSet restored;

    if (! importItems (savedItems, restored))
    {
        alert (deleteError, "Failed to undo delete");
        return false;
    }

    checkpoint();
    selectInOwner (restored);
    return true;
}
} // namespace Corvane::Common
