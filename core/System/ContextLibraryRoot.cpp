// What the system root gives the sound library: progress items, the sample bank code's sizes and
// the product's time stamps.

#include "System/Context.h"

#include "Library/PooledLoadReading.h"
#include "Object/StoredObjectWrite.h"
#include "Performance/GlobalProgressItem.h"
#include "Performance/Performance.h"
#include "Performance/PerformancePool.h"
#include "Performance/PerformanceSelect.h"
#include "Pool/BackgroundLoader.h"
#include "Performance/ProductBase.h"
#include "Performance/ProgressRelay.h"
#include "Performance/VoiceModelBase.h"
#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/SampleBankFlat.h"
#include "SampleBank/SampleBankManager.h"
#include "Utility/ReservedUuid.h"
#include "Voice/LegacyTypeResolution.h"
#include "Voice/VoiceModelManager.h"

#include "Bank/PCM/MultiSampleSet.pb.h"
#include "SubRate/VoiceModels/VoiceModelPatch.pb.h"

#include <functional>
#include <memory>

namespace Corvane
{
namespace
{
// A "Progress" item made and removed under the object-tree lock, as clients read the folder
// under it.
class LibraryProgressItem : public LibraryRoot::Progress
{
public:
    LibraryProgressItem (Context& root, const std::string& name, std::int64_t total) : context (root)
    {
        RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
        item = std::make_unique<GlobalProgressItem> (context, name.c_str(), total);
    }

    ~LibraryProgressItem() override
    {
        RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
        item.reset();
    }

    void advance (std::int64_t amount) override { item->advance (amount); }
    void setDone (std::int64_t done) override { item->setDone (done); }
    GlobalProgressItem* getItem() noexcept override { return item.get(); }

private:
    Context& context;
    std::unique_ptr<GlobalProgressItem> item;
};
// A "Progress" item made, advanced and removed without the object-tree lock.
class RelayedProgressItem : public LibraryRoot::Progress
{
public:
    explicit RelayedProgressItem (std::unique_ptr<ProgressRelay::Item> relayed) : item (std::move (relayed)) {}

    void advance (std::int64_t amount) override { item->advance (amount); }
    void setDone (std::int64_t done) override { item->setDone (done); }

private:
    std::unique_ptr<ProgressRelay::Item> item;
};

LibraryRoot::SampleBankContents describeBank (SampleBankBase& bank)
{
    LibraryRoot::SampleBankContents contents;
    contents.name = bank.getName() != nullptr ? bank.getName() : "";
    contents.owner = bank.getOwnerByte();
    contents.index = bank.getIndex();
    contents.onlyReservedUuids = bank.hasOnlyReservedMultiSamples();
    for (int i = 0; i < bank.getNumMultiSamples(); ++i)
        if (auto* multiSample = bank.getMultiSample (i))
            contents.multiSamples.push_back ({ multiSample->getName(), multiSample->getAuthor(), multiSample->getCategories(),
                                              multiSample->getUuid() });
    return contents;
}

// A bank loaded for an import; the manager takes it over only when the import asks.
class LoadedBank : public LibraryRoot::LoadedSampleBank
{
public:
    LoadedBank (SampleBankManager& banks, SampleBankOwner& bankOwner, std::unique_ptr<SampleBankFlat> loaded)
        : manager (banks), owner (bankOwner), bank (std::move (loaded))
    {
        contents = describeBank (*bank);
    }

    void registerWithManager (const std::string& folder) override
    {
        if (bank == nullptr)
            return;
        // The folder it was read from may be a descriptor's, gone after the request: the bank is
        // built again over the one its files now lie in, as a start would build it.
        if (! folder.empty() && folder != bank->getFolder())
        {
            const auto& read = bank->getMetadata();
            // Checked when it was read; only a failed allocation leaves the copy empty.
            if (auto copy = SampleBankMetadata::fromBytes (read.getData(), read.getSize(), false); copy.isValid())
                bank = std::make_unique<SampleBankFlat> (owner, std::move (copy), folder, false);
        }
        // The key is read before the bank is moved into the call.
        const auto key = ReservedUuid::bankKey (bank->getBankUuid());
        manager.registerSampleBank (key, std::move (bank));
    }

private:
    SampleBankManager& manager;
    SampleBankOwner& owner;
    std::unique_ptr<SampleBankFlat> bank;
};
} // namespace

std::unique_ptr<LibraryRoot::LoadedSampleBank> Context::loadSampleBankFile (const std::string& path, const std::string& folder)
{
    if (sampleBankManager == nullptr)
        return nullptr;
    auto bank = sampleBankManager->importSampleBankFile (path, folder);
    if (bank == nullptr || ! bank->isValid())
        return nullptr;
    return std::make_unique<LoadedBank> (*sampleBankManager, *this, std::move (bank));
}

bool Context::findRegisteredSampleBank (std::int32_t key, SampleBankContents& contents)
{
    if (sampleBankManager == nullptr)
        return false;
    const auto bank = sampleBankManager->holdSampleBank (
        ReservedUuid::forSampleBank (std::uint8_t (key >> 16), std::uint16_t (key & 0xFFFF)).toUuid());
    if (bank == nullptr)
        return false;
    contents = describeBank (*bank);
    return true;
}

std::unique_ptr<LibraryRoot::Progress> Context::createLibraryProgress (const std::string& name, std::int64_t total)
{
    return std::make_unique<LibraryProgressItem> (*this, name, total);
}

std::unique_ptr<LibraryRoot::Progress> Context::createProgressInWrite (const std::string& name, std::int64_t total)
{
    if (progressRelay == nullptr)
        return nullptr;
    auto item = progressRelay->makeItem (name, total);
    return item != nullptr ? std::make_unique<RelayedProgressItem> (std::move (item)) : nullptr;
}

void Context::advanceLibraryProgress (GlobalProgressItem& item, std::int64_t amount)
{
    item.advance (amount);
}

bool Context::writesGetTimeStamps (ProductContext& context)
{
    auto* product = ProductBase::getInstance();
    return product != nullptr && product->writesGetTimeStamps (context);
}

std::uint64_t Context::getCollectionFolderInfo (const std::string& collectionsFolder, const Uuid& collection, std::uint64_t& ramSize)
{
    std::int32_t pcmSize = 0;
    const auto total = SampleBankManager::getSampleBankStorageSize (collectionsFolder, collection, pcmSize);
    if (pcmSize > 0)
        ramSize = static_cast<std::uint64_t> (pcmSize);
    return total > 0 ? static_cast<std::uint64_t> (total) : 0;
}

std::uint64_t Context::getSampleBankMemorySize (const Uuid& collection)
{
    const auto size = sampleBankManager != nullptr ? sampleBankManager->getSampleBankPcmSize (collection) : 0;
    return size > 0 ? static_cast<std::uint64_t> (size) : 0;
}

int Context::remapPatchSampleReferences (ZubiProtocolMessage::VoiceModelPatch& patch, const std::map<Uuid, Uuid>& table, std::string& log)
{
    auto& model = VoiceModelManager::getInstance().findVoiceModel (Value::makeUuid (voiceModelTypeUuidFromMessage (patch)));
    return model.remapPatchSampleReferences (*patch.mutable_data(), table, log);
}

void Context::collectPatchMultiSampleSets (const ZubiProtocolMessage::VoiceModelPatch& patch,
                                           std::vector<ZubiProtocolMessage::MultiSampleSet>& sets)
{
    auto& model = VoiceModelManager::getInstance().findVoiceModel (Value::makeUuid (voiceModelTypeUuidFromMessage (patch)));
    model.collectPatchMultiSampleSets (patch.data(), sets);
}

void Context::removeRegisteredSampleBank (std::int32_t key)
{
    if (sampleBankManager != nullptr)
        sampleBankManager->removeSampleBank (key);
}

//==============================================================================
std::int64_t Context::getSelectedPerformanceRow() { return performanceSelect->getSelect().getStoredValue(); }

void Context::setSelectedPerformanceRow (std::int64_t rowId, bool underLock)
{
    std::optional<RecursiveSharedMutex::ScopedWriteLock> lock;
    if (underLock)
        lock.emplace (getObjectTreeLock());
    performanceSelect->getSelect().setValue (Value::makeInt64 (rowId), ChangeType::direct);
}

LibraryRoot::ProgramsReload Context::reloadProgramsOfStoredPerformance (std::int64_t rowId, bool makeBackup, std::int64_t& backupRowId,
                                                                        std::vector<std::string>& namesBefore,
                                                                        std::vector<std::string>& namesAfter)
{
    // One performance at a time holds the tree, and only to make each of its writes and to end
    // it: the syncs are waited for holding nothing, so other clients are served meanwhile.
    Performance* performance = nullptr;
    Uuid uuid;
    {
        // The row is read under the tree, as it stands before the tree is taken.
        PooledLoadReading reading (performancePool.get(), rowId, true);
        const RecursiveSharedMutex::ScopedWriteLock lock (getObjectTreeLock());
        reading.keepIfCurrent();
        performance = getPerformancePool().acquirePerformance (rowId, BackgroundLoader::loadNow);
        if (performance == nullptr)
            return ProgramsReload::notLoaded;

        performance->setDatabaseId (rowId);
        // The pool answers an empty performance for a row that does not load; storing that would
        // write an empty performance (and its backup) as if it were the row's.
        if (! performance->copyFromDatabase (rowId, true))
        {
            performance->releaseUse (false);
            return ProgramsReload::notLoaded;
        }
        uuid = performance->getObjectUuid();
    }

    // Writes the performance as `change` leaves it to the row (0: a new one); `restore`, when
    // set, runs once the write began. Answers the row written, 0 when the write failed.
    const auto store = [this, performance] (std::int64_t row, const Uuid* target, const std::function<void()>& change,
                                            const std::function<void()>& restore) {
        std::unique_ptr<StoredObjectWrite> write;
        {
            // What the write's first step reads, read before the tree; ended before the commit,
            // whose check must see the newest rows.
            const auto reading = SoundLibrary::readBeforeTheTree();
            const RecursiveSharedMutex::ScopedWriteLock lock (getObjectTreeLock());
            if (change)
                change();
            write = performance->beginWriteToDatabase (row, target);
            if (restore)
                restore();
        }
        if (write == nullptr)
            return std::int64_t (0);
        const bool committed = write->commit();
        // The library's listeners read their rows under the tree: as they stand once this commit
        // is on the disk, without waiting there for other clients' syncs.
        const auto reading = committed ? SoundLibrary::readBeforeTheTree() : nullptr;
        const RecursiveSharedMutex::ScopedWriteLock lock (getObjectTreeLock());
        return write->finish (committed, true);
    };
    // A performance whose write failed holds what its row does not: the pool loads it again.
    const auto release = [this, performance] (bool written) {
        const RecursiveSharedMutex::ScopedWriteLock lock (getObjectTreeLock());
        performance->releaseUse (! written);
        return written ? ProgramsReload::written : ProgramsReload::notWritten;
    };
    backupRowId = 0;
    if (makeBackup)
    {
        auto& name = performance->getNameParameter();
        std::string original;
        // The name given back once the write began stays the performance's; the backup's row keeps the other.
        backupRowId = store (
            0, nullptr,
            [&] {
                original = name.getStoredValue();
                name.setValue (Value::makeText (original + "_bak"), ChangeType::direct);
            },
            [&] { name.setValue (Value::makeText (original), ChangeType::direct); });
        if (backupRowId == 0)
            return release (false);
    }

    const bool written = store (rowId, &uuid, [&] { performance->reloadProgramsFromDatabase (&namesBefore, &namesAfter); }, {}) != 0;
    return release (written);
}

void Context::performSoundConversion (std::int32_t type, std::vector<std::int64_t>& changedRows)
{
    auto* product = ProductBase::getInstance();
    if (product == nullptr)
        return;
    switch (type)
    {
        case 0: product->performGeneralConversion (*this, changedRows); break;
        case 1: product->performDerivedObjectTask (*this, changedRows, false); break;
        case 2: product->performDerivedObjectTask (*this, changedRows, true); break;
        default: break;
    }
}

std::string Context::generateProductReport (std::int32_t reportType)
{
    auto* product = ProductBase::getInstance();
    return product != nullptr ? product->generateReport (*this, reportType) : std::string();
}
} // namespace Corvane
