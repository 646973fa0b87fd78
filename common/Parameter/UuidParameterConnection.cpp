/*
 * Translates between the UUID held by the bound parameter and the row ids of the sound library.
 * Reading goes from value to UUID to record to row id, and selecting goes the other way and then
 * tells the listeners. The library is fetched anew on each call, so its absence is handled as
 * "nothing selected".
 */
#include "common/Parameter/UuidParameterConnection.h"

#include "common/Application/ApplicationContext.h"

#include "Library/SoundLibraryBase.h"
#include "Object/ObjectDirectory.h"

namespace Corvane::Common
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;
}

UuidParameterConnection::UuidParameterConnection (int databaseDataType, const juce::String& typeName)
    : DatabaseParameterConnectionBase (databaseDataType, typeName, false)
{
}

// Null when the context or its object directory is missing, so callers must test the result; the
// shared pointer keeps the library alive while they use it.
std::shared_ptr<SoundLibraryBase> UuidParameterConnection::getSoundLibrary()
{
    auto* context = getContext();
    auto* directory = context != nullptr ? context->getObjectDirectory() : nullptr;
    return directory != nullptr ? directory->shareSoundLibrary() : nullptr;
}

std::int64_t UuidParameterConnection::getSelectedDatabaseId()
{
    const Lock lock (mutex);

    if (target == nullptr)
        return 0;

    // The value is read once, so the type test and the UUID come from the same state; a value of
    // another type counts as the null UUID.
    const auto value = target->getValue();
    const auto uuid = value.getType() == Value::Type::Uuid ? value.getUuid() : Uuid::null();
    auto library = getSoundLibrary();

    if (uuid.isNull() || library == nullptr)
        return 0;

    ZubiProtocolMessage::SoundDatabase::Record record;
    return library->readRecord (uuid, record) ? record.id() : 0;
}

bool UuidParameterConnection::selectDatabaseId (std::int64_t rowId)
{
    const Lock lock (mutex);
    auto library = getSoundLibrary();
    Uuid uuid;

    if (target == nullptr || library == nullptr || ! library->getUuidForRowId (rowId, uuid) || uuid.isNull())
        return false;

    target->setValue (Value::makeUuid (uuid), 0);
    // Listeners run with the mutex still held. It is recursive, so they may call back into this
    // connection on the same thread.
    callListeners ([] (Listener& l, ParameterConnection& c) { l.connectionSelectionChanged (c); });
    return true;
}

bool UuidParameterConnection::getSelectedObjectInfo (ZubiProtocolMessage::ObjectInfo& info)
{
    // Two lookups are made, UUID to row and then row to record; info stays untouched unless both
    // succeed.
    const auto rowId = getSelectedDatabaseId();
    auto library = getSoundLibrary();
    ZubiProtocolMessage::SoundDatabase::Record record;

    if (rowId == 0 || library == nullptr || ! library->readRecord (rowId, record))
        return false;

    info = record.info();
    return true;
}
} // namespace Corvane::Common
