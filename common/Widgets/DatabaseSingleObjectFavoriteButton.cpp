#include "common/Widgets/DatabaseSingleObjectFavoriteButton.h"

#include "common/Application/ApplicationContext.h"
#include "common/Parameter/DatabaseSelectableObject.h"

#include "Object/ObjectDirectory.h"

namespace Corvane::Common
{
DatabaseSingleObjectFavoriteButton::DatabaseSingleObjectFavoriteButton (ApplicationContext& owner) : context (owner)
{
    auto* directory = context.getObjectDirectory();
    library = directory != nullptr ? directory->shareSoundLibrary() : nullptr;

    if (library != nullptr)
        library->addListener (this);
}

DatabaseSingleObjectFavoriteButton::~DatabaseSingleObjectFavoriteButton()
{
    std::shared_ptr<SoundLibraryBase> current;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        current = library;
    }

    if (current != nullptr)
        current->removeListener (this);

    cancelPendingUpdate();
}

void DatabaseSingleObjectFavoriteButton::setFavoriteObject (DatabaseSelectableObject* object, std::optional<bool> favorite)
{
    selectable = object;

    if (favorite.has_value())
        setState (*favorite ? on : off);
    else
        refresh();
}

std::shared_ptr<SoundLibraryBase> DatabaseSingleObjectFavoriteButton::getLibrary()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return library;
}

bool DatabaseSingleObjectFavoriteButton::readSelectedRecord (std::int64_t& rowId, SoundLibraryBase::Record& record)
{
    const auto current = getLibrary();

    if (selectable == nullptr || current == nullptr)
        return false;

    rowId = selectable->getSelectedDatabaseId();
    return rowId != 0 && current->readRecord (rowId, record);
}

void DatabaseSingleObjectFavoriteButton::refresh()
{
    std::int64_t rowId = 0;
    SoundLibraryBase::Record record;

    if (readSelectedRecord (rowId, record))
        setState (record.info().rating() == 5 ? on : off);
}

void DatabaseSingleObjectFavoriteButton::favoriteStateChanged (int newState)
{
    std::int64_t rowId = 0;
    SoundLibraryBase::Record record;

    if (! readSelectedRecord (rowId, record))
        return;

    auto info = record.info();
    info.set_rating (newState == on ? 5 : 0);
    std::int64_t updatedRowId = 0;

    if (const auto current = getLibrary())
        current->updateObjectInfo (info, updatedRowId);
}

void DatabaseSingleObjectFavoriteButton::soundsChanged (SoundLibraryBase&, const SoundLibraryBase::RowIdSet& rowIds)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);

        for (std::size_t i = 0; i < rowIds.getNumRanges(); ++i)
            changedRows.addRange (rowIds.getRangeStart (i), rowIds.getRangeEnd (i));
    }

    triggerAsyncUpdate();
}

void DatabaseSingleObjectFavoriteButton::soundLibraryDeleted (SoundLibraryBase&)
{
    const std::lock_guard<std::mutex> lock (mutex);
    library = nullptr;
}

void DatabaseSingleObjectFavoriteButton::handleAsyncUpdate()
{
    SoundLibraryBase::RowIdSet changed;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        std::swap (changed, changedRows);
    }

    if (selectable != nullptr && changed.contains (selectable->getSelectedDatabaseId()))
        refresh();
}
} // namespace Corvane::Common
