#include "SampleBank/Legacy/InstrumentLegacyTransferHost.h"

#include "Database/SoundDatabase.h"
#include "Database/SqlText.h"
#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "Performance/Performance.h"
#include "Performance/PerformancePool.h"
#include "Performance/PerformanceSelect.h"
#include "System/Context.h"
#include "Utility/ReservedUuid.h"

#include <Poco/Logger.h>

#include <filesystem>
#include <set>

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

bool InstrumentLegacyTransferHost::waitForDurableCommits() { return SoundLibrary::waitForDurableCommits(); }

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

void InstrumentLegacyTransferHost::notifySoundsRemoved (const std::vector<std::int64_t>& rowIds)
{
    SoundLibrary::getInstance()->notifySoundsRemoved (SoundLibraryBase::toRowIdSet (rowIds));
}

bool InstrumentLegacyTransferHost::removeSampleCollection (const Uuid& bankUuid, bool saved)
{
    // Its folder, rows and loaded bank go, and the listeners hear of the rows and of the
    // collection, so clients learn of it and idle pooled objects that may point into it are
    // evicted.
    auto* library = SoundLibrary::getInstanceIfCreated();
    return library == nullptr
           || library->deleteSampleCollection (&context, bankUuid,
                                               saved ? SoundLibrary::WhenNotDurable::keepTheBank : SoundLibrary::WhenNotDurable::removeTheBank);
}

void InstrumentLegacyTransferHost::addSampleCollection (const Uuid& bankUuid)
{
    if (auto* library = SoundLibrary::getInstanceIfCreated())
        library->addSampleCollectionAndNotify (bankUuid, true);
}

int InstrumentLegacyTransferHost::removeUnsavedBanks()
{
    auto* library = SoundLibrary::getInstanceIfCreated();
    auto* database = openDatabase();
    if (library == nullptr || database == nullptr)
        return 0;

    std::set<Uuid> multiSamples, banks;
    database->getUuidsForDataType (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_MULTISAMPLE, multiSamples);
    for (const auto& uuid : multiSamples)
        if (isReservedUuid (uuid) && ReservedUuid::getKind (uuid) == ReservedUuid::multiSample && ReservedUuid::getOwner (uuid) == ReservedUuid::maker)
            banks.insert (ReservedUuid::forSampleBank (ReservedUuid::maker, ReservedUuid::getIndex (uuid)).toUuid());

    const auto collections = context.getCollectionsPath();
    int removed = 0;
    for (const auto& bank : banks)
    {
        std::error_code error;
        if (std::filesystem::exists (std::filesystem::path (getReservedUuidFolder (collections, bank)) / bank.toString(), error))
            continue;
        Poco::Logger::get ("SampleTransfer").warning ("Removing the rows of bank %s, whose transfer was not saved", bank.toString());
        library->deleteSampleCollection (&context, bank, SoundLibrary::WhenNotDurable::removeTheBank);
        ++removed;
    }
    return removed;
}

void InstrumentLegacyTransferHost::selectMultiSample (const Uuid& multiSampleUuid)
{
    if (auto* performance = context.getPerformanceSelect().getHeldPerformance())
        Performance::resetSampleSelectors (*performance, multiSampleUuid);
}

void InstrumentLegacyTransferHost::detachSampleData()
{
    context.getHvtManager().runWithSampleDataDetached ([] {}, [] { return true; });
    context.getPerformancePool().refreshQuietSampleData();
}
} // namespace Corvane
