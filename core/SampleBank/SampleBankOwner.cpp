/*
 * Answers the owner's default questions about banks from reserved UUIDs and the sound library. The
 * record lookups go through the library's instance and report a missing record as false.
 */
#include "SampleBank/SampleBankOwner.h"

#include "Database/SoundDatabase.h"
#include "Database/SqlText.h"
#include "Library/SoundLibrary.h"
#include "Utility/ReservedUuid.h"

namespace Corvane
{
bool SampleBankOwner::isSampleBankPcmScrambled (const Uuid& bankUuid)
{
    return ReservedUuid::getOwner (bankUuid) != ReservedUuid::user;
}

bool SampleBankOwner::mayStartCacheStayResident (const SampleStartCache&, bool) { return true; }

bool SampleBankOwner::isSampleCollectionPreloaded (const Uuid& bankUuid)
{
    // Asks for the library only if it exists already, so this query does not create one.
    auto* library = SoundLibrary::getInstanceIfCreated();
    if (library == nullptr)
        return false;
    // Held in a local of its own, so that `found` stays valid until its flag is read.
    const auto collections = library->getSampleCollections();
    const auto found = collections.find (bankUuid);
    return found != collections.end() && found->second.preload;
}

bool SampleBankOwner::findReferencedUuid (const Uuid& uuid, Uuid& referenced)
{
    ZubiProtocolMessage::SoundDatabase::Record record;
    // A record with no reference or with two gives false and leaves `referenced` untouched.
    if (! SoundLibrary::getInstance()->readRecord (uuid, record) || record.info().reference_uuid_size() != 1)
        return false;
    const auto& bytes = record.info().reference_uuid (0);
    referenced = Uuid::fromBytes (bytes.data(), bytes.size());
    return true;
}

bool SampleBankOwner::readSoundRecord (std::int64_t rowId, std::int32_t& dataType, Uuid& uuid, std::string& name)
{
    ZubiProtocolMessage::SoundDatabase::Record record;
    if (! SoundLibrary::getInstance()->readRecord (rowId, record))
        return false;
    // The outputs are written only once the row has been read, so a failed call leaves them as
    // they were.
    dataType = record.data_type();
    uuid = Uuid::fromBytes (record.info().uuid().data(), record.info().uuid().size());
    name = record.info().name();
    return true;
}

bool SampleBankOwner::findSoundName (const Uuid& uuid, std::string& name)
{
    return lookUpSoundName (uuid, name);
}

bool SampleBankOwner::lookUpSoundName (const Uuid& uuid, std::string& name)
{
    auto* database = SoundLibrary::getInstance()->getDatabase();
    // The tests run left to right: a missing database or a null UUID ends the lookup before any
    // query, which searches by the UUID's base64 text.
    return database != nullptr && ! uuid.isNull() && database->selectFirstStringWhere (1, uuidToBase64 (uuid), 3, name);
}
} // namespace Corvane
