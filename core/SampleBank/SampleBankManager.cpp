#include "SampleBank/SampleBankManager.h"

#include "Object/RecursiveSharedMutex.h"
#include "SampleBank/CombinedBankLayout.h"
#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/SampleBankFlat.h"
#include "SampleBank/SampleBankOwner.h"
#include "SampleBank/SampleMemoryPool.h"
#include "Utility/ReservedUuid.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <utility>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
constexpr std::int32_t memoryMargin = 2000000;

/** True for the text of a kind-1 UUID whose value bytes are 0xFF. */
bool isBankFileName (const std::string& name)
{
    return name.size() == 36 && name.compare (19, 5, "0001-") == 0 && name.compare (28, 8, "ffffffff") == 0;
}
} // namespace

SampleBankManager::SampleBankManager (SampleBankOwner& bankOwner) : owner (bankOwner) {}

SampleBankManager::~SampleBankManager()
{
    // Let go outside the lock: a bank that goes takes its start caches off the loader.
    std::map<std::int32_t, std::shared_ptr<SampleBankBase>> held;
    {
        std::lock_guard lock (mutex);
        held.swap (banks);
    }
    while (! held.empty())
        held.erase (held.begin());
}

void SampleBankManager::Initialize()
{
    const auto collections = owner.getCollectionsPath();
    if (! collections.empty())
        scanFolder ((fs::path (collections) / ReservedUuid::kindFolderName (ReservedUuid::sampleBank)).string());
}

bool SampleBankManager::scanFolder (const std::string& folder)
{
    try
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator (folder))
        {
            if (entry.is_directory())
            {
                if (! scanFolder (entry.path().string()))
                    return false;
            }
            else if (isBankFileName (entry.path().filename().string()))
                files.push_back (entry.path());
        }
        for (const auto& file : files)
            openSampleBankFile (file.string());
    }
    catch (const std::exception&)
    {
        return false;
    }
    return true;
}

bool SampleBankManager::openSampleBankFile (const std::string& path)
{
    // Every file is verified when found: a damaged bank is skipped, not trusted.
    auto metadata = SampleBankMetadata::load (path, true);
    if (! metadata.isValid())
    {
        std::cerr << "Sample banks: " << path << " is not loaded: its metadata cannot be read; the file is left as it is\n";
        return false;
    }
    auto bank = std::make_unique<SampleBankFlat> (owner, std::move (metadata), fs::path (path).parent_path().string(), false);
    if (const auto fault = bank->findFault(); ! fault.empty())
    {
        // Said, so that a musician learns why a bank is gone; the files stay for a new transfer.
        std::cerr << "Sample banks: the bank \"" << bank->getName() << "\" (" << bank->getBankUuid().toString()
                  << ") is not loaded: " << fault << "; its files are left as they are\n";
        return false;
    }
    const auto key = ReservedUuid::bankKey (bank->getBankUuid());
    registerSampleBank (key, std::move (bank));
    return true;
}

bool SampleBankManager::loadSampleBank (std::uint8_t ownerByte, std::uint16_t index)
{
    const auto uuid = ReservedUuid::forSampleBank (ownerByte, index).toUuid();
    return openSampleBankFile (getReservedUuidFolder (owner.getCollectionsPath(), uuid) + "/" + uuid.toString());
}

std::unique_ptr<SampleBankFlat> SampleBankManager::importSampleBankFile (const std::string& path, const std::string& folder)
{
    auto metadata = SampleBankMetadata::load (path, true);
    if (! metadata.isValid())
        return nullptr;
    return std::make_unique<SampleBankFlat> (owner, std::move (metadata), folder, false);
}

bool SampleBankManager::isCombinedBankFile (const std::string& path)
{
    CombinedBankLayout layout;
    return CombinedBankLayout::read (path, layout);
}

SampleBankFlat* SampleBankManager::loadCombinedBankFile (const std::string& path, std::uint16_t index, std::uint8_t ownerByte)
{
    CombinedBankLayout layout;
    if (! CombinedBankLayout::read (path, layout))
        return nullptr;

    // The layout only names records the file holds, so the metadata read is bounded by the file.
    std::vector<std::uint8_t> bytes (std::size_t (layout.metadataLength));
    {
        std::ifstream file (path, std::ios::binary);
        if (! file.seekg (std::streamoff (layout.metadataOffset))
            || ! file.read (reinterpret_cast<char*> (bytes.data()), std::streamsize (bytes.size())))
            return nullptr;
    }
    // Verified like every bank found on storage: a combined file may come from anywhere.
    auto metadata = SampleBankMetadata::fromBytes (bytes.data(), bytes.size(), true);
    if (! metadata.isValid())
        return nullptr;

    auto bank = std::make_unique<SampleBankFlat> (owner, std::move (metadata), path, true);
    bank->setCombinedLayout (layout.precacheOffset, layout.precacheLength, layout.pcmOffsets);
    if (! bank->isValid())
        return nullptr;
    bank->setBankIdentity (ownerByte, index);
    auto* registered = bank.get();
    registerSampleBank (std::int32_t (ownerByte) << 16 | index, std::move (bank));
    return registered;
}

void SampleBankManager::retireOutsideLock (std::int32_t key, std::shared_ptr<SampleBankBase> old)
{
    // The registry's reference goes between the notices; zones that still hold the bank keep it
    // until they let go or resolve again, which the second notice asks of the quiet ones.
    const auto uuid = ReservedUuid::forSampleBank (std::uint8_t (key >> 16), std::uint16_t (key)).toUuid();
    listeners.call ([this, &uuid] (Listener& listener) { listener.sampleBankWillBeRemoved (*this, uuid); });
    old.reset();
    listeners.call ([this, &uuid] (Listener& listener) { listener.sampleBankRemoved (*this, uuid); });
}

void SampleBankManager::registerSampleBank (std::int32_t key, std::shared_ptr<SampleBankBase> bank)
{
    // Listeners take their own locks (a step's, the object tree's) and look banks up under them,
    // so they are told with the registry unlocked; the new bank is in place before they hear.
    std::shared_ptr<SampleBankBase> old;
    {
        std::lock_guard lock (mutex);
        old = std::exchange (banks[key], std::move (bank));
    }
    if (old != nullptr)
        retireOutsideLock (key, std::move (old));
}

void SampleBankManager::removeSampleBank (std::int32_t key)
{
    std::shared_ptr<SampleBankBase> old;
    {
        std::lock_guard lock (mutex);
        auto entry = banks.find (key);
        if (entry == banks.end())
            return;
        old = std::move (entry->second);
        banks.erase (entry);
    }
    retireOutsideLock (key, std::move (old));
}

Uuid SampleBankManager::getSampleBankUuid (const Uuid& uuid)
{
    if (isReservedUuid (uuid))
        return uuid;
    Uuid referenced;
    if (owner.findReferencedUuid (uuid, referenced))
        return referenced;
    Uuid::Bytes bytes {};
    std::copy_n ("Zubi", 4, bytes.begin());
    return Uuid (bytes);
}

std::shared_ptr<SampleBankBase> SampleBankManager::holdBankOfKey (std::int32_t key)
{
    std::lock_guard lock (mutex);
    auto entry = banks.find (key);
    return entry != banks.end() ? entry->second : nullptr;
}

std::vector<std::shared_ptr<SampleBankBase>> SampleBankManager::holdAll()
{
    std::lock_guard lock (mutex);
    std::vector<std::shared_ptr<SampleBankBase>> held;
    held.reserve (banks.size());
    for (const auto& [key, bank] : banks)
        held.push_back (bank);
    return held;
}

std::shared_ptr<SampleBankBase> SampleBankManager::holdSampleBank (const Uuid& uuid)
{
    // The UUID may need the library, which is asked before the registry is locked.
    return holdBankOfKey (ReservedUuid::bankKey (getSampleBankUuid (uuid)));
}

std::shared_ptr<MultiSampleBase> SampleBankManager::holdMultiSample (const Uuid& multiSampleUuid)
{
    const auto reserved = getSampleBankUuid (multiSampleUuid);
    auto bank = holdBankOfKey (ReservedUuid::bankKey (reserved));
    const auto index = ReservedUuid::getValue (reserved);
    auto* multiSample = bank != nullptr && index < std::uint32_t (bank->getNumMultiSamples()) ? bank->getMultiSample (int (index)) : nullptr;
    // Shares the bank's count: the multisample keeps its bank.
    return multiSample != nullptr ? std::shared_ptr<MultiSampleBase> (std::move (bank), multiSample) : nullptr;
}

bool SampleBankManager::hasSampleBank (std::int32_t key)
{
    std::lock_guard lock (mutex);
    return banks.count (key) != 0;
}

std::vector<std::int32_t> SampleBankManager::getKeys()
{
    std::lock_guard lock (mutex);
    std::vector<std::int32_t> keys;
    for (const auto& [key, bank] : banks)
        keys.push_back (key);
    return keys;
}

void SampleBankManager::OpenAllPcmFiles (SampleBankBase::Progress* progress, std::int64_t step, const std::atomic<bool>* cancel)
{
    // Each file's progress takes the tree lock, which a zone that looks a multisample up holds:
    // the banks are held, not the registry.
    for (const auto& bank : holdAll())
    {
        if (cancel != nullptr && cancel->load())
            break;
        bank->openPcmFiles (progress, step, cancel);
    }
}

int SampleBankManager::getNumPcmFiles()
{
    int count = 0;
    for (const auto& bank : holdAll())
        count += bank->getNumPcmFileSlots();
    return count;
}

std::int32_t SampleBankManager::getPcmSize (SampleBankBase& bank)
{
    // A combined bank's need is its precache payload; others record it in their precache file.
    if (auto* flat = dynamic_cast<SampleBankFlat*> (&bank); flat != nullptr && bank.isCombinedFile())
        return std::int32_t (std::min<std::uint64_t> (flat->getPrecacheLength(), INT32_MAX));
    return SampleBankFlat::readPcmSize (bank.getPcmFilePath (ReservedUuid::precacheFileIndex));
}

std::int32_t SampleBankManager::getSampleBankPcmSize (const Uuid& uuid)
{
    if (! owner.supportsSamplePreload())
        return 0;
    const auto bank = holdSampleBank (uuid);
    return bank != nullptr ? getPcmSize (*bank) : 0;
}

bool SampleBankManager::isPendingPreload (SampleBankBase& bank)
{
    return owner.isSampleCollectionPreloaded (bank.getBankUuid()) && ! bank.isPreloaded();
}

std::int64_t SampleBankManager::getPendingPreloadSize()
{
    if (! owner.supportsSamplePreload())
        return 0;
    std::int64_t total = 0;
    for (const auto& bank : holdAll())
        if (isPendingPreload (*bank))
            total += getPcmSize (*bank);
    return total;
}

void SampleBankManager::preloadSampleBanks (SampleBankBase::Progress* progress, const std::atomic<bool>* cancel)
{
    // The preload takes the tree for its progress and to install the data; the banks are held,
    // not the registry (see loadSoundData).
    const RecursiveSharedMutex::ScopedWriteLock tree (owner.getObjectTreeLock());
    if (! owner.supportsSamplePreload())
        return;
    for (const auto& bank : holdAll())
    {
        if (cancel != nullptr && cancel->load())
            break;
        if (isPendingPreload (*bank))
            bank->preload (progress, cancel);
    }
}

bool SampleBankManager::loadSoundData (const Uuid& collection, SampleBankBase::Progress* progress, const std::atomic<bool>* cancel)
{
    // The tree first: the preload takes it for its progress and to install the data. The bank is
    // held, so the registry stays free for the zones that look multisamples up meanwhile.
    const RecursiveSharedMutex::ScopedWriteLock tree (owner.getObjectTreeLock());
    if (cancel != nullptr && cancel->load())
        return false;
    if (! owner.supportsSamplePreload())
        return true;
    if (const auto bank = holdSampleBank (collection); bank != nullptr && isPendingPreload (*bank))
        bank->preload (progress, cancel);
    return cancel == nullptr || ! cancel->load();
}

std::int32_t SampleBankManager::getFreeSampleMemory()
{
    std::int64_t counted = 0;
    if (! owner.supportsSamplePreload())
        for (const auto& bank : holdAll())
            if (owner.isSampleCollectionPreloaded (bank->getBankUuid()) && bank->getOwnerByte() != ReservedUuid::user)
                counted += SampleBankFlat::readPcmSize (bank->getPcmFilePath (ReservedUuid::precacheFileIndex));
    const std::int64_t free = std::int64_t (owner.getSampleMemoryPool().getCapacity()) - counted - memoryMargin;
    return free > 0 ? std::int32_t (free) : 0;
}

std::int64_t SampleBankManager::getSampleBankStorageSize (const std::string& collectionsPath, const Uuid& bankUuid, std::int32_t& pcmSize)
{
    const auto folder = getReservedUuidFolder (collectionsPath, bankUuid);
    const auto precacheName = ReservedUuid (ReservedUuid::getOwner (bankUuid), ReservedUuid::pcmFile, ReservedUuid::getIndex (bankUuid),
                                            std::uint32_t (ReservedUuid::precacheFileIndex)).toString().substr (13);
    std::int64_t total = 0;
    try
    {
        if (! fs::is_directory (folder))
            return 0;
        for (const auto& entry : fs::recursive_directory_iterator (folder))
        {
            if (! entry.is_regular_file())
                continue;
            total += std::int64_t (entry.file_size());
            const auto name = entry.path().filename().string();
            if (name.size() >= precacheName.size() && name.compare (name.size() - precacheName.size(), precacheName.size(), precacheName) == 0)
                pcmSize = SampleBankFlat::readPcmSize (entry.path().string());
        }
    }
    catch (const std::exception&)
    {
    }
    return total;
}

void SampleBankManager::addListener (Listener* listener) { listeners.add (listener); }

void SampleBankManager::removeListener (Listener* listener) { listeners.remove (listener); }
} // namespace Corvane
