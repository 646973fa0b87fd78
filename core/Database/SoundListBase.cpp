/*
 * Carries the part of a sound list that every concrete list shares, moving name, notes and
 * copied-from UUID between the parameters and the message. Items hold a row id in memory but a
 * UUID in the message, and translate through the library's database in both directions. The
 * snapshot is the list's own serialized form, read back through the same path as stored data.
 */
#include "Database/SoundListBase.h"

#include "Catalogue/GenericDescriptors.h"
#include "Database/SoundDatabase.h"
#include "Database/SoundListItemParameterDescriptor.h"
#include "Database/SqlText.h"
#include "Library/SoundLibrary.h"
#include "Object/FrameworkProduct.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Parameter/Descriptors/StringParameterDescriptor.h"

namespace Corvane
{
namespace
{
constexpr int idColumn = 0;
constexpr int uuidColumn = 1;
} // namespace

SoundListBase::SoundListBase (const char* name) : StorableServerObject (name)
{
    addParameter (nameParameter, "Name", &GenericDescriptors::nameString(), Value::makeText (""), 1);
    addParameter (notesParameter, "Notes", &GenericDescriptors::soundListNotes(), Value::makeText (""), 1);
}

// The parameters are members and die before the base class destructor runs, so they must leave the
// child list here or it would hold dangling pointers. The index is looked up for each one because
// a removal shifts the children behind it.
SoundListBase::~SoundListBase()
{
    snapshot.clear();
    // Members, not owned children.
    for (auto* parameter : { &notesParameter, &nameParameter })
        if (const auto index = indexOfChild (parameter); index >= 0)
            removeChildrenInternal (index, 1, false);
}

const std::int32_t* SoundListBase::getDatabaseDataTypes() const
{
    static const std::int32_t types[] = { ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST, 0 };
    return types;
}

void SoundListBase::fillDatabaseInfo (ZubiProtocolMessage::ObjectInfo& info)
{
    if (auto* product = FrameworkProduct::getInstance())
        info.set_product (product->getProductNameCode());
}

void SoundListBase::writeCommonFields (ZubiProtocolMessage::SoundList& message)
{
    message.set_name (nameParameter.getStoredValue());
    message.set_note (notesParameter.getStoredValue());
    message.set_is_system (isSystem);
    getUuidBytes (*message.mutable_copied_from_uuid());
}

void SoundListBase::readCommonFields (const ZubiProtocolMessage::SoundList& message)
{
    // The list's own flag decides, not the message's: a message written by a system list still
    // renames an ordinary one.
    if (! isSystem)
        nameParameter.setValue (Value::makeText (message.name()), ChangeType::direct);
    notesParameter.setValue (Value::makeText (message.note()), ChangeType::direct);
    setUuid (message.copied_from_uuid());
}

void SoundListBase::storeSnapshot()
{
    snapshot.clear();
    writeToBuffer (snapshot);
}

void SoundListBase::restoreSnapshot()
{
    // An empty buffer stands for no snapshot, so clearing it after the read makes a second call do
    // nothing until storeSnapshot runs again.
    if (snapshot.empty())
        return;
    readFromBuffer (snapshot);
    snapshot.clear();
}

//==============================================================================
SoundListBase::Item::Item (const char* name)
{
    initialise (name, SoundListItemParameterDescriptor::getInstance(), Value::makeInt64 (0), 1);
}

void SoundListBase::Item::writeToMessage (ZubiProtocolMessage::SoundList_Item& message)
{
    Uuid uuid;
    if (value != 0)
        if (auto* database = SoundLibrary::getInstance()->getDatabase())
            uuid = database->getUuidForRowId (value);
    // All 16 bytes are written even for an empty slot, because readFromMessage skips any other
    // length and would keep the slot's old sound.
    message.set_uuid (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size);
}

void SoundListBase::Item::readFromMessage (const ZubiProtocolMessage::SoundList_Item& message)
{
    const auto& bytes = message.uuid();
    if (bytes.size() != Uuid::size)
        return;
    // Stays 0 when there is no database or no row matches, so the slot is emptied instead of
    // keeping its earlier sound. The UUID is searched for as base64 text.
    std::int64_t rowId = 0;
    if (auto* database = SoundLibrary::getInstance()->getDatabase())
        database->selectInt64Where (uuidColumn, uuidToBase64 (Uuid::fromBytes (bytes.data(), bytes.size())), idColumn,
                                    rowId);
    setValue (Value::makeInt64 (rowId), ChangeType::direct);
}
} // namespace Corvane
