/*
 * Supplies the neutral answers of a selection that names nothing, and builds saving and metadata
 * on top of them. Derived classes override the small questions (selected object, type name,
 * context, selection connection), and the save and metadata methods work from those answers. These
 * methods hold the recursive mutex while they call the overrides, which may lock it again, as
 * DatabaseIdParameterConnection does. When saveToDatabase returns false, describeFailedSave looks
 * up the reason in the library.
 */
#include "common/Parameter/DatabaseSelectableObject.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/StartupTables.h"
#include "common/Parameter/ParameterConnection.h"

#include "API/Client/CommonProductClient.h"
#include "API/Client/RemoteObject.h"
#include "Library/SoundLibraryBase.h"
#include "Object/ObjectDirectory.h"
#include "Undo/UndoManagerBase.h"

namespace Corvane::Common
{
namespace
{
// Null covers three cases: no context, a client of another type, and a client that is
// disconnected.
CommonProduct::CommonProductClient* connectedProductClient (ApplicationContext* context)
{
    auto* client = context != nullptr ? dynamic_cast<CommonProduct::CommonProductClient*> (context->getClient()) : nullptr;
    return client != nullptr && ! client->isDisconnected() ? client : nullptr;
}

juce::String filteredAndCut (const juce::String& text, int maximumLength)
{
    // Filtering comes before cutting, so dropped characters don't use up the length.
    return DatabaseSelectableObject::filterMetadataText (text).substring (0, maximumLength);
}

juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}
} // namespace

// The client is looked up once and kept as a raw pointer, so it must outlive the guard. With a
// null client both ends do nothing.
DatabaseSelectableObject::ActivityGuard::ActivityGuard (ApplicationContext* context) : client (connectedProductClient (context))
{
    if (client != nullptr)
        bracket = client->openActivityBracket ({}, true);
}

DatabaseSelectableObject::ActivityGuard::~ActivityGuard()
{
    // Closes the very bracket that the constructor opened, by its number.
    if (client != nullptr)
        client->closeActivityBracket (bracket);
}

std::int64_t DatabaseSelectableObject::getSelectedDatabaseId()
{
    return 0;
}

bool DatabaseSelectableObject::selectDatabaseId (std::int64_t)
{
    return false;
}

void DatabaseSelectableObject::beginSelection()
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);

    // A transaction of its own keeps earlier edits out of what cancelSelection undoes.
    if (target != nullptr)
        if (auto* undoManager = target->getUndoManager())
            undoManager->beginNewTransaction (("Select " + getDisplayTypeName()).toStdString());
}

void DatabaseSelectableObject::cancelSelection()
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);

    if (target != nullptr)
    {
        if (auto* undoManager = target->getUndoManager())
        {
            // Undo first, then clear: the undone selection would otherwise stay available for
            // redo.
            undoManager->undoCurrentTransactionOnly();
            undoManager->clearFutureTransactions();
        }
    }
}

bool DatabaseSelectableObject::getSelectedObjectInfo (ZubiProtocolMessage::ObjectInfo& info)
{
    const auto object = getSelectedObject();

    if (object == nullptr)
        return false;

    const auto* stored = object->getObjectInfo();

    if (stored == nullptr)
        return false;

    // A full copy, so the caller can change it without touching the object's own information.
    info.CopyFrom (*stored);
    return true;
}

int DatabaseSelectableObject::getDatabaseDataType()
{
    return 0;
}

juce::StringArray DatabaseSelectableObject::getSelectionFilters()
{
    return {};
}

juce::String DatabaseSelectableObject::getDisplayTypeName()
{
    return {};
}

bool DatabaseSelectableObject::supportsSaving()
{
    return false;
}

ParameterConnection* DatabaseSelectableObject::getSelectionConnection()
{
    return nullptr;
}

ObjectReference<Object> DatabaseSelectableObject::getSelectedObject()
{
    return getObject();
}

ApplicationContext* DatabaseSelectableObject::getContext()
{
    return nullptr;
}

bool DatabaseSelectableObject::canSave()
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    const auto object = getSelectedObject();

    if (object == nullptr)
        return false;

    // The database id wins and the loaded row id is the fallback: ids 0 and 12 give row 12. Both 0
    // means the object isn't stored.
    const auto rowId = object->getDatabaseId() != 0 ? object->getDatabaseId() : object->getLoadedRowId();
    const auto* info = object->getObjectInfo();
    // An object without information counts as not write-protected.
    return rowId != 0 && (info == nullptr || ! info->write_protected());
}

bool DatabaseSelectableObject::saveToDatabase (bool asNew, const juce::PropertySet& properties)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    const auto object = getSelectedObject();

    if (object == nullptr)
        return false;

    // Starting from the stored information keeps the fields that the properties don't cover.
    ZubiProtocolMessage::ObjectInfo info;

    if (const auto* stored = object->getObjectInfo())
        info.CopyFrom (*stored);

    // A protected sound is left alone: the save goes to a new row, and the copy loses the flag so
    // that it can be overwritten later.
    if (info.write_protected())
    {
        asNew = true;
        info.set_write_protected (false);
    }

    // A key missing from the properties falls back to the current text; either way the text is
    // filtered.
    const auto text = [&properties] (const char* key, const std::string& current)
    { return filterMetadataText (properties.getValue (key, fromUtf8 (current))).toStdString(); };

    info.set_name (text ("Name", info.name()));
    info.set_author (text ("Author", info.author()));
    info.set_collection_name (text ("Collection", info.collection_name()));
    info.set_note (text ("Notes", info.note()));
    // Unlike the texts, a missing rating doesn't keep the current one but becomes 0.
    info.set_rating (properties.getIntValue ("Rating", 0));
    // Adding appends, so the old categories go first. Two entries are then written, empty ones
    // included, because fillMetadataProperties tells them apart by position.
    info.clear_instrument_main_category();
    info.add_instrument_main_category (properties.getValue ("Category1", {}).toStdString());
    info.add_instrument_main_category (properties.getValue ("Category2", {}).toStdString());

    // A remote object tells whether the instrument took the information; a local one always does.
    if (auto* remote = dynamic_cast<RemoteObject*> (object.get()))
    {
        if (! remote->sendObjectInfo (info))
            return false;
    }
    else
    {
        object->setObjectInfo (info);
    }

    const auto loadedUuid = object->getLoadedUuid();
    // The loaded UUID is passed on just for a new row of an object that has a UUID but no loaded
    // row. With loaded row 12, a save as new passes null.
    const bool keepUuid = asNew && ! loadedUuid.isNull() && object->getLoadedRowId() == 0;
    // Row 0 asks for a new row. With database id 0 and loaded row 12, a plain save writes row 12
    // and a save as new passes 0.
    const std::int64_t rowId = asNew ? 0 : (object->getDatabaseId() != 0 ? object->getDatabaseId() : object->getLoadedRowId());
    return object->writeToDatabase (rowId, keepUuid ? &loadedUuid : nullptr) != 0;
}

juce::String DatabaseSelectableObject::describeFailedSave (bool asNew)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    const auto object = getSelectedObject();
    auto* context = getContext();
    auto* directory = context != nullptr ? context->getObjectDirectory() : nullptr;
    const auto library = directory != nullptr ? directory->shareSoundLibrary() : nullptr;

    // A save as new concerns no existing row, so the library has nothing to explain.
    if (object == nullptr || library == nullptr || asNew)
        return {};

    const std::int64_t rowId = object->getDatabaseId() != 0 ? object->getDatabaseId() : object->getLoadedRowId();
    const auto type = getDisplayTypeName().toLowerCase();
    SoundLibraryBase::Record record;

    if (rowId == 0)
        return {};

    if (! library->readRecord (rowId, record))
        return "The " + type + " is no longer in the instrument's library: it was deleted, here or in another editor. "
               "Save it as new to store it again.";

    // This reads the library's flag, not the object's: had the object carried it, saveToDatabase
    // would have made a new row.
    if (record.info().write_protected())
        return "The stored " + type + " is write-protected. Save it as new to keep your changes.";

    return {};
}

void DatabaseSelectableObject::getMetadataProperties (juce::PropertySet& properties)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    ZubiProtocolMessage::ObjectInfo info;
    auto* selection = getSelectionConnection();

    if (getSelectedObjectInfo (info))
    {
        // The selection connection's text takes precedence over the stored name, so the dialog
        // shows what the editor shows.
        const auto name = selection != nullptr ? selection->getText (true) : fromUtf8 (info.name());
        fillMetadataProperties (properties, name, info);
    }
    else if (selection != nullptr)
    {
        // Without stored information just the name is set; other keys keep what the caller put
        // there.
        properties.setValue ("Name", filteredAndCut (selection->getText (true), 24));
    }
}

void DatabaseSelectableObject::fillMetadataProperties (juce::PropertySet& properties, const juce::String& name,
                                                       const ZubiProtocolMessage::ObjectInfo& info)
{
    // Limits in characters after filtering: 24 for the name, 48 for author and collection, 2048
    // for notes.
    properties.setValue ("Name", filteredAndCut (name, 24));
    properties.setValue ("Author", filteredAndCut (fromUtf8 (info.author()), 48));
    properties.setValue ("Collection", filteredAndCut (fromUtf8 (info.collection_name()), 48));
    properties.setValue ("Notes", filteredAndCut (fromUtf8 (info.note()), 2048));
    properties.setValue ("Rating", (int) info.rating());

    // An absent category leaves its key unset, whereas an absent additional type is written as
    // "None".
    if (info.instrument_main_category_size() > 0)
        properties.setValue ("Category1", fromUtf8 (info.instrument_main_category (0)));

    if (info.instrument_main_category_size() > 1)
        properties.setValue ("Category2", fromUtf8 (info.instrument_main_category (1)));

    properties.setValue ("AdditionalType", info.additional_type_size() > 0 ? fromUtf8 (info.additional_type (0)) : juce::String ("None"));
    properties.setValue ("OriginalFilePath", fromUtf8 (info.original_file_path()));
    properties.setValue ("UUID", juce::String (Uuid::fromBytes (info.uuid().data(), info.uuid().size()).toString()));
}

juce::String DatabaseSelectableObject::filterMetadataText (const juce::String& text)
{
    // Characters outside the allowed set are dropped, not replaced, so the text can get shorter or
    // empty.
    return text.retainCharacters (allowedMetadataCharacters);
}
} // namespace Corvane::Common
