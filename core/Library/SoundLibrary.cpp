#include "Library/SoundLibrary.h"

#include "Database/SoundDatabase.h"
#include "Database/SoundDatabaseView.h"
#include "Database/SqlText.h"
#include "Database/WriteAheadLogCheck.h"
#include "File/DiskSpace.h"
#include "Library/LibraryRoot.h"
#include "Library/ReplacingFile.h"
#include "Library/SoundTypes.h"
#include "Storage/ObjectDescription.h"
#include "Storage/ObjectFile.h"
#include "Utility/ReservedUuid.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <iostream>
#include <limits>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
std::atomic<SoundLibrary*> instance { nullptr };

std::string hexDigits (unsigned value, int digits)
{
    char text[9] {};
    std::snprintf (text, sizeof (text), "%0*X", digits, value);
    return text;
}

std::string joinPath (const fs::path& folder, const std::string& name) { return (folder / name).string(); }

// The first of the paths that exists and may not be written (its folder's or the disk's
// permissions), as it was given; empty when there is none.
std::string findNotWritable (std::initializer_list<std::string> paths)
{
    for (const auto& path : paths)
    {
        std::error_code missing;
        if (fs::exists (path, missing) && ::access (path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            return path;
    }
    return {};
}

// The template of every collection's UUID: the maker tag, all other bytes zero.
Uuid collectionTemplate() { return Uuid (Uuid::Bytes { 'Z', 'u', 'b', 'i' }); }

} // namespace

SoundLibrary* SoundLibrary::getInstance()
{
    // Created once even when descriptors on several threads ask first, and again after the last
    // root deleted it at shutdown, for the next root of the process.
    if (auto* existing = instance.load())
        return existing;
    static std::mutex creation;
    const std::lock_guard lock (creation);
    if (instance.load() == nullptr)
        instance = new SoundLibrary();
    return instance.load();
}

SoundLibrary* SoundLibrary::getInstanceIfCreated() { return instance.load(); }

SoundLibrary::~SoundLibrary()
{
    auto* self = this;
    instance.compare_exchange_strong (self, nullptr);
}

//==============================================================================
bool SoundLibrary::open (const std::string& rootPath, LibraryRoot* libraryRoot, std::string* error)
{
    close();
    if (rootPath.empty())
    {
        if (error != nullptr)
            *error = "the data folder is not set";
        return false;
    }

    root = libraryRoot;
    this->rootFolder = rootPath;
    const auto internal = fs::path (rootPath) / "Internal";
    databaseFolder = (internal / "Database").string();
    dataFolder = (internal / "Database" / "Data").string();
    databaseFile = joinPath (databaseFolder, "corvane.db");
    collectionsFolder = (internal / "Collections").string();
    preferencesFile = (internal / "SoundLibrary.preferences").string();

    // The first folder that cannot be made ends the loop; a write into a missing one makes it later.
    for (unsigned i = 0; i < 256; ++i)
    {
        std::error_code failed;
        fs::create_directories (fs::path (dataFolder) / hexDigits (i, 2), failed);
        if (failed)
            break;
    }

    // SQLite's own words for a file it may not write ("unable to open database file", "attempt to
    // write a readonly database") do not say what is wrong.
    if (const auto notWritable = findNotWritable ({ databaseFolder, databaseFile }); ! notWritable.empty())
    {
        if (error != nullptr)
            *error = "cannot open the sound database " + databaseFile + ": " + notWritable + " is not writable";
        close();
        return false;
    }

    // The database's log is a file of its own, made when the database opens: on a disk without
    // room for one more file, the reserve's place is what lets it open (and then delete).
    spaceReserve.setPath ((fs::path (databaseFolder) / "Space Reserve").string());
    if (DiskSpace::check (databaseFolder) == DiskSpace::Shortage::noRoomForNewFile && spaceReserve.giveUp())
        std::cerr << "Sound library: " << DiskSpace::describe (DiskSpace::Shortage::noRoomForNewFile, rootPath)
                  << "; the space reserve was given up so that the database can open\n";

    try
    {
        // Read before the database opens: the first connection's recovery passes over what it lost.
        const bool logDamaged = isWriteAheadLogDamaged (databaseFile + "-wal");
        if (logDamaged)
            std::cerr << "Sound library: the database log " << databaseFile << "-wal is damaged; rows committed in it may be lost\n";
        database = std::make_unique<SoundDatabase> ("SoundDatabase");
        const bool setAsideDatabase = openDatabaseOrSetItAside();
        // A table made at this start (the database was lost or did not fit) has no rows for the
        // stored files there: the sweep takes them back in, and they wait for a rebuild should that fail.
        if (database->wasCreatedAtOpen() && hasStoredFiles())
            setAwaitingRebuild (true);
        // What a stopped program left half done: committed changes are finished, the rest goes.
        storedFileLedger.open (database->getSession(), dataFolder);
        storedFileLedger.recover();
        separateRowsSharingUuids();
        collectionRowsLost = logDamaged || setAsideDatabase || isAwaitingRebuild();
        sweepUnownedFiles (logDamaged || setAsideDatabase);
        finishCollectionRemovals();
        countRowsWithoutWholeFile();
    }
    catch (const std::exception& failure)
    {
        if (error != nullptr)
            *error = "cannot open the sound database " + databaseFile + ": " + failure.what();
        close();
        return false;
    }

    // Made while the disk has room, so that a disk filled later can still be emptied.
    spaceReserve.keep();

    registerSampleCollectionFolders();

    if (fs::exists (preferencesFile) && ! ObjectFile::readFromFile (*this, preferencesFile, nullptr))
        std::cerr << "Sound library: the preferences file " << preferencesFile << " cannot be read; it is ignored\n";

    repairNegativeColours();
    return true;
}

void SoundLibrary::close()
{
    // Files still moved aside keep their temporary names for the next start's sweep: a stop
    // never waits for thousands of removals.
    storedFileRemover.stop();
    storedFileLedger.close();
    database.reset();
    rootFolder.clear();
    databaseFolder.clear();
    dataFolder.clear();
    databaseFile.clear();
    collectionsFolder.clear();
    preferencesFile.clear();
    spaceReserve.setPath ({});
    collectionRowsLost = false;
    {
        const std::lock_guard lock (collectionMutex);
        sampleCollections.clear();
    }
    root = nullptr;
}

void SoundLibrary::abandonRunningWork() noexcept
{
    workGeneration.fetch_add (1);
    storedFileRemover.releaseWaiting();
}

void SoundLibrary::openDatabase (bool recreate)
{
    database->open (databaseFile, recreate, true);
}

void SoundLibrary::forgetRoot (LibraryRoot* goingRoot) noexcept
{
    if (root == goingRoot)
        root = nullptr;
}

void SoundLibrary::registerSampleCollectionFolders()
{
    const auto sampleFolder = fs::path (collectionsFolder) / ReservedUuid::kindFolderName (ReservedUuid::sampleBank);
    std::error_code error;
    if (! fs::is_directory (sampleFolder, error))
        return;

    for (fs::directory_iterator entry (sampleFolder, error), end; ! error && entry != end; entry.increment (error))
    {
        if (! entry->is_directory (error))
            continue;
        auto uuid = collectionTemplate();
        if (ReservedUuid::parseCollectionFolderName (entry->path().string(), uuid))
            addSampleCollection (uuid, true);
        else
            std::cerr << "Sound library: " << entry->path().string() << " is not a collection folder (OO-IIII); it is skipped\n";
    }
}

void SoundLibrary::addSampleCollection (const Uuid& collection, bool preload)
{
    std::string name;
    if (database != nullptr)
    {
        const auto firstMultiSample = ReservedUuid (ReservedUuid::getOwner (collection), ReservedUuid::multiSample,
                                                    ReservedUuid::getIndex (collection), 0)
                                          .toUuid();
        database->selectStringWhere (ZubiProtocolMessage::SoundDatabase::COLUMN_UUID, uuidToBase64 (firstMultiSample),
                                     ZubiProtocolMessage::SoundDatabase::COLUMN_COLLECTION_NAME, name);
    }

    SampleCollectionInfo info;
    info.name = name;
    info.ownerName = bankOwnerTypeName (ReservedUuid::getOwner (collection));

    std::uint64_t ramSize = 0;
    info.storageSizeBytes = root != nullptr ? root->getCollectionFolderInfo (collectionsFolder, collection, ramSize) : 0;
    if (ramSize != 0)
    {
        info.preload = preload;
        info.ramSizeBytes = ramSize;
    }

    const std::lock_guard lock (collectionMutex);
    auto& entry = sampleCollections[collection];
    // A refreshed entry keeps the memory size its loaded bank gave it when the files name none.
    if (ramSize == 0)
        info.ramSizeBytes = entry.ramSizeBytes;
    entry = std::move (info);
}

void SoundLibrary::attachSampleBanks (LibraryRoot& libraryRoot)
{
    // The root is asked without the lock: its bank manager has locks of its own.
    std::map<Uuid, std::uint64_t> sizes;
    for (const auto& [uuid, info] : getSampleCollections())
        sizes[uuid] = libraryRoot.getSampleBankMemorySize (uuid);

    const std::lock_guard lock (collectionMutex);
    for (const auto& [uuid, size] : sizes)
        if (const auto found = sampleCollections.find (uuid); found != sampleCollections.end())
            found->second.ramSizeBytes = size;
}

void SoundLibrary::repairNegativeColours()
{
    constexpr int colourColumn = ZubiProtocolMessage::SoundDatabase::COLUMN_COLOR;
    std::vector<std::int64_t> colours;
    database->selectDistinctInt64s (colourColumn, colours);

    for (const auto colour : colours)
    {
        if (colour >= 0)
            continue;
        RowIdSet rows;
        database->selectRowIdsWhereInt (rows, colourColumn, colour);
        Record example;
        example.mutable_info()->set_color_ahsv (static_cast<std::uint32_t> (colour));
        rewriteMetadata (rows, { colourColumn }, example);
    }
}

//==============================================================================
std::string SoundLibrary::getDataFolderName (const Uuid& uuid)
{
    unsigned sum = 0;
    for (auto byte : uuid.getBytes())
        sum += byte;
    return hexDigits (sum % 256, 2);
}

std::string SoundLibrary::getFilePathForUuid (const Uuid& uuid) const
{
    if (database == nullptr)
        return {};

    if (isCollectionFileUuid (uuid))
        return joinPath (getReservedUuidFolder (collectionsFolder, uuid), uuid.toString());

    return joinPath (fs::path (dataFolder) / getDataFolderName (uuid), uuid.toString());
}

bool SoundLibrary::isCollectionFileUuid (const Uuid& uuid) noexcept
{
    return isSampleBankUuid (uuid) || (isReservedUuid (uuid) && ReservedUuid::getKind (uuid) == ReservedUuid::pcmFile);
}

SoundLibraryBase::RowIdSet SoundLibrary::singleRow (std::int64_t rowId)
{
    RowIdSet set;
    // The largest id has no successor to end its range.
    if (rowId != std::numeric_limits<std::int64_t>::max())
        set.addValue (rowId);
    return set;
}

void SoundLibrary::notifySoundAdded (std::int64_t rowId)
{
    const auto rows = singleRow (rowId);
    callListenersWithTreeLocked ([this, &rows] (Listener& listener) { listener.soundsAdded (*this, rows); });
}

void SoundLibrary::notifySoundChanged (std::int64_t rowId)
{
    const auto rows = singleRow (rowId);
    callListenersWithTreeLocked ([this, &rows] (Listener& listener) { listener.soundsChanged (*this, rows); });
}

//==============================================================================
bool SoundLibrary::savePreferences()
{
    if (preferencesFile.empty())
        return false;
    ReplacingFile file (preferencesFile);
    if (file.isReady() && ObjectFile::writeToFile (*this, file.getTemporaryPath(), nullptr) && file.commit() && syncFolderOf (preferencesFile))
        return true;
    std::cerr << "Sound library: the preferences file " << preferencesFile << " cannot be written\n";
    return false;
}

bool SoundLibrary::setSampleCollectionPreload (const Uuid& collection, bool preload)
{
    if (loadingPreferences)
        return SoundLibraryBase::setSampleCollectionPreload (collection, preload);

    // The file holds the new flag before anyone hears of it; one that cannot be written leaves
    // the flag as it was.
    std::optional<bool> previous;
    {
        const std::lock_guard lock (collectionMutex);
        if (const auto found = sampleCollections.find (collection); found != sampleCollections.end())
        {
            previous = found->second.preload;
            found->second.preload = preload;
        }
    }
    if (! savePreferences())
    {
        const std::lock_guard lock (collectionMutex);
        if (const auto found = sampleCollections.find (collection); previous && found != sampleCollections.end() && found->second.preload == preload)
            found->second.preload = *previous;
        return false;
    }
    if (previous && *previous != preload)
        callListeners ([this, &collection, preload] (Listener& listener) { listener.sampleCollectionPreloadChanged (*this, collection, preload); });
    return true;
}

void SoundLibrary::writeToMessage (ZubiProtocolMessage::SoundLibraryPreferences& message)
{
    const std::lock_guard lock (preferencesMutex);
    for (const auto& [uuid, info] : getSampleCollections())
    {
        auto* entry = message.add_preload_collection();
        entry->set_uuid (uuidToBinaryString (uuid));
        entry->set_preload (info.preload);
    }
}

void SoundLibrary::readFromMessage (const ZubiProtocolMessage::SoundLibraryPreferences& message)
{
    const std::lock_guard lock (preferencesMutex);
    loadingPreferences = true;
    for (const auto& entry : message.preload_collection())
    {
        Uuid uuid;
        uuidFromBinaryString (entry.uuid(), uuid);
        setSampleCollectionPreload (uuid, entry.preload());
    }
    loadingPreferences = false;
}

//==============================================================================
bool SoundLibrary::readRecord (std::int64_t rowId, Record& record)
{
    return database != nullptr && database->readRecordWhereInt (0, rowId, record);
}

bool SoundLibrary::readRecord (const Uuid& uuid, Record& record)
{
    return database != nullptr && database->readRecordByUuid (uuid, record);
}

bool SoundLibrary::mayClientWriteSound (std::int32_t dataType, std::int64_t rowId, const Uuid& uuid)
{
    Record row;
    if (! uuid.isNull())
    {
        if (isCollectionFileUuid (uuid))
            return false;
        if (readRecord (uuid, row))
        {
            if (rowId != 0 && row.id() != rowId)
                return false;
            rowId = row.id();
        }
    }
    if (rowId == 0)
        return true;
    // A row that is written keeps its UUID: its stored file is written under that UUID.
    if (! readRecord (rowId, row))
        return false;
    Uuid rowUuid;
    uuidFromBinaryString (row.info().uuid(), rowUuid);
    return row.data_type() == dataType && ! row.info().write_protected() && ! isCollectionFileUuid (rowUuid);
}

//==============================================================================
std::unique_ptr<SoundDatabaseViewBase> SoundLibrary::createView (const std::vector<std::int32_t>& readColumns,
                                                                 const ZubiProtocolMessage::SoundDatabase::SortCondition& sort,
                                                                 const ZubiProtocolMessage::SoundDatabase::SearchCondition& search)
{
    if (database == nullptr)
        return nullptr;
    return std::make_unique<SoundDatabaseView> (*database, *this, nullptr, readColumns, sort, search);
}

std::unique_ptr<SoundDatabaseViewBase> SoundLibrary::createView()
{
    if (database == nullptr)
        return nullptr;
    return std::make_unique<SoundDatabaseView> (*database, *this);
}
std::uint64_t SoundLibrary::getTotalWaveMotionDataSize() { return 0; }
} // namespace Corvane
