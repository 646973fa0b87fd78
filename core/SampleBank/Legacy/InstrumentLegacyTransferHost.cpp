#include "SampleBank/Legacy/InstrumentLegacyTransferHost.h"

#include "Database/SoundDatabase.h"
#include "Database/SqlText.h"
#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"
#include "System/Context.h"
#include "Utility/ReservedUuid.h"

#include <Poco/Logger.h>

#include <filesystem>

namespace Corvane
{
namespace
{
SoundDatabase* openDatabase()
{
    auto* library = SoundLibrary::getInstanceIfCreated();
    return library != nullptr ? library->getDatabase() : nullptr;
}

struct DatabaseTransaction : LegacyTransferHost::Transaction
{
    explicit DatabaseTransaction (SoundDatabase* database)
    {
        if (database != nullptr)
            scoped = std::make_unique<SQLiteDatabase::ScopedTransaction> (*database);
    }
    ~DatabaseTransaction() override
    {
        if (scoped != nullptr)
            scoped->commit = commit;
    }
    std::unique_ptr<SQLiteDatabase::ScopedTransaction> scoped;
};
} // namespace

SampleBankOwner& InstrumentLegacyTransferHost::getSampleBankOwner() { return context; }

std::string InstrumentLegacyTransferHost::getInternalPath() { return FileSystem::getInstance()->getInternalPath(); }

std::string InstrumentLegacyTransferHost::getFilePathForUuid (const Uuid& uuid)
{
    return SoundLibrary::getInstance()->getFilePathForUuid (uuid);
}

bool InstrumentLegacyTransferHost::synchronizeFileSystem() { return FileSystem::getInstance()->synchronize(); }

std::unique_ptr<LegacyTransferHost::Transaction> InstrumentLegacyTransferHost::beginTransaction()
{
    return std::make_unique<DatabaseTransaction> (openDatabase());
}

std::int64_t InstrumentLegacyTransferHost::findRowId (const Uuid& uuid)
{
    std::int64_t rowId = 0;
    if (auto* database = openDatabase())
        database->selectInt64Where (1, uuidToBase64 (uuid), 0, rowId);
    return rowId;
}

std::int64_t InstrumentLegacyTransferHost::writeMultiSampleRecord (std::int64_t rowId, const Uuid& uuid, const std::string& name,
                                                                   const std::string& bankName, std::int32_t index)
{
    auto* database = openDatabase();
    if (database == nullptr)
        return 0;
    SoundDatabase::Record record;
    record.set_id (rowId);
    record.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_MULTISAMPLE);
    auto* info = record.mutable_info();
    info->set_uuid (std::string (uuid.getBytes().begin(), uuid.getBytes().end()));
    info->set_name (name);
    info->set_author ("Zubi");
    info->set_collection_name (bankName);
    info->set_index_in_collection (std::uint32_t (index));
    try
    {
        database->writeRecord (record);
        return rowId != 0 ? rowId : database->getLastInsertRowId();
    }
    catch (const std::exception& error)
    {
        Poco::Logger::get ("SampleTransfer").error ("A multisample record could not be written: %s", std::string (error.what()));
        return 0;
    }
}

void InstrumentLegacyTransferHost::deleteRow (std::int64_t rowId)
{
    if (auto* database = openDatabase())
        database->deleteRow (rowId);
}

void InstrumentLegacyTransferHost::notifySoundsAdded (const std::vector<std::int64_t>& rowIds)
{
    SoundLibrary::getInstance()->notifySounds (SoundLibraryBase::toRowIdSet (rowIds), {});
}

void InstrumentLegacyTransferHost::notifySoundsChanged (const std::vector<std::int64_t>& rowIds)
{
    SoundLibrary::getInstance()->notifySounds ({}, SoundLibraryBase::toRowIdSet (rowIds));
}

void InstrumentLegacyTransferHost::notifySoundsRemoved (const std::vector<std::int64_t>&)
{
    // Stand-in: the sound library has no public notice of removed sounds yet; connected to the
    // library's removal notice when its collection operations land.
}

void InstrumentLegacyTransferHost::removeSampleCollection (const Uuid& bankUuid)
{
    // Stand-in for the sound library's sample-collection deletion: removes the bank's folder and
    // the records of its multisamples.
    std::error_code ignored;
    std::filesystem::remove_all (getReservedUuidFolder (context.getCollectionsPath(), bankUuid), ignored);
    auto* database = openDatabase();
    if (database == nullptr)
        return;
    const auto first = ReservedUuid (ReservedUuid::getOwner (bankUuid), ReservedUuid::multiSample, ReservedUuid::getIndex (bankUuid), 0);
    // Base64 of the first 12 bytes (owner, kind and index) is the first 16 characters.
    // LIKE ignores case, so each candidate's UUID is compared in full before it goes.
    SoundLibraryBase::RowIdSet candidates;
    database->selectRowIdsWhereLike (candidates, 1, uuidToBase64 (first.toUuid()).substr (0, 16));
    std::vector<std::int64_t> rows;
    for (std::size_t range = 0; range < candidates.getNumRanges(); ++range)
        for (auto rowId = candidates.getRangeStart (range); rowId < candidates.getRangeEnd (range); ++rowId)
    {
        const auto uuid = database->getUuidForRowId (rowId);
        if (isReservedUuid (uuid) && ReservedUuid::getKind (uuid) == ReservedUuid::multiSample
            && ReservedUuid::getOwner (uuid) == ReservedUuid::getOwner (bankUuid) && ReservedUuid::getIndex (uuid) == ReservedUuid::getIndex (bankUuid))
            rows.push_back (rowId);
    }
    for (auto rowId : rows)
        database->deleteRow (rowId);
}

void InstrumentLegacyTransferHost::addSampleCollection (const Uuid&)
{
    // Stand-in: registering the bank as a sample collection is the sound library's collection
    // operation, connected when it lands.
}

void InstrumentLegacyTransferHost::selectMultiSample (const Uuid& multiSampleUuid)
{
    if (auto* performance = context.getPerformanceSelect().getHeldPerformance())
        Performance::resetSampleSelectors (*performance, multiSampleUuid);
}

void InstrumentLegacyTransferHost::detachSampleData()
{
    context.getHvtManager().runWithSampleDataDetached ([] {}, [] { return true; });
}
} // namespace Corvane
