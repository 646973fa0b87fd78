#include "Library/SoundLibrary.h"

#include "Database/SoundDatabase.h"

#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Path.h>

#include <atomic>
#include <cstdio>
#include <limits>
#include <mutex>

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

bool SoundLibrary::open (const std::string& rootPath)
{
    close();
    if (rootPath.empty())
        return false;

    Poco::Path internal (Poco::Path::forDirectory (rootPath));
    internal.pushDirectory ("Internal");
    auto databaseFolder = internal;
    databaseFolder.pushDirectory ("Database");
    auto collections = internal;
    collections.pushDirectory ("Collections");

    try
    {
        Poco::File (databaseFolder).createDirectories();
        auto opened = std::make_unique<SoundDatabase> ("SoundDatabase");
        opened->open (Poco::Path (databaseFolder, "corvane.db").toString(), false, true);
        database = std::move (opened);
    }
    catch (const Poco::Exception&)
    {
        database.reset();
        return false;
    }

    auto data = databaseFolder;
    data.pushDirectory ("Data");
    dataFolder = data.toString();
    collectionsFolder = collections.toString();
    return true;
}

void SoundLibrary::close()
{
    database.reset();
    dataFolder.clear();
    collectionsFolder.clear();
}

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

    const auto& b = uuid.getBytes();
    const bool reserved = b[0] == 'Z' && b[1] == 'u' && b[2] == 'b' && b[3] == 'i' && b[6] == 0 && b[7] == 0;
    const bool bankValue = b[12] == 0xFF && b[13] == 0xFF && b[14] == 0xFF && b[15] == 0xFF;
    constexpr std::uint8_t monolithicPcmKind = 4;

    if (reserved && (bankValue || b[9] == monolithicPcmKind))
    {
        Poco::Path path (Poco::Path::forDirectory (collectionsFolder));
        // Kinds 1 to 4 (banks, multisamples, sets, PCM files) all live in the sample tree.
        path.pushDirectory ("Sample");
        path.pushDirectory (hexDigits (b[4], 2) + "-" + hexDigits (unsigned (b[10]) | (unsigned (b[11]) << 8), 4));
        path.setFileName (uuid.toString());
        return path.toString();
    }

    Poco::Path path (Poco::Path::forDirectory (dataFolder));
    path.pushDirectory (getDataFolderName (uuid));
    path.setFileName (uuid.toString());
    return path.toString();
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
    callListeners ([this, &rows] (Listener& listener) { listener.soundsAdded (*this, rows); });
}

void SoundLibrary::notifySoundChanged (std::int64_t rowId)
{
    const auto rows = singleRow (rowId);
    callListeners ([this, &rows] (Listener& listener) { listener.soundsChanged (*this, rows); });
}

bool SoundLibrary::readRecord (std::int64_t rowId, Record& record)
{
    return database != nullptr && database->readRecordWhereInt (0, rowId, record);
}

bool SoundLibrary::readRecord (const Uuid& uuid, Record& record)
{
    return database != nullptr && database->readRecordByUuid (uuid, record);
}

//==============================================================================
std::unique_ptr<SoundDatabaseViewBase> SoundLibrary::createView (const std::vector<std::int32_t>&, const ZubiProtocolMessage::SoundDatabase::SortCondition&,
                                                                 const ZubiProtocolMessage::SoundDatabase::SearchCondition&)
{
    return nullptr;
}

std::unique_ptr<SoundDatabaseViewBase> SoundLibrary::createView() { return nullptr; }
bool SoundLibrary::importFolder (const ImportOptions&, ImportResult&) { return false; }
bool SoundLibrary::importFile (const ImportOptions&, ImportResult&) { return false; }
bool SoundLibrary::importFromBuffer (const std::string&, const ImportOptions&, ImportResult&) { return false; }
bool SoundLibrary::updateObjectInfo (const ObjectInfo&, std::int64_t&) { return false; }
bool SoundLibrary::importFromBuffer (const std::vector<std::string>&, const ImportOptions&, ImportResult&) { return false; }
bool SoundLibrary::exportToBuffer (const std::vector<std::int64_t>&, std::vector<std::string>&, bool) { return false; }
bool SoundLibrary::updateObjectInfo (const std::vector<ObjectInfo>&, RowIdSet&) { return false; }
bool SoundLibrary::duplicateSound (const std::vector<std::int64_t>&, const DuplicateOptions&, DuplicateResult&) { return false; }
bool SoundLibrary::deleteSound (const std::vector<std::int64_t>&) { return false; }
bool SoundLibrary::deleteSound (const RowIdSet&) { return false; }
bool SoundLibrary::deleteAllSoundsForType (const std::vector<std::int32_t>&) { return false; }
bool SoundLibrary::updateMetadata (const RowIdSet&, std::set<std::int32_t>, const Record&) { return false; }
bool SoundLibrary::addTag (const RowIdSet&, const std::vector<std::string>&) { return false; }
bool SoundLibrary::removeTag (const RowIdSet&, const std::vector<std::string>&) { return false; }
bool SoundLibrary::rebuildDatabase (const ImportOptions&, ImportResult&) { return false; }
bool SoundLibrary::readMultipleRecords (const RowIdSet&, google::protobuf::RepeatedPtrField<Record>&) { return false; }
bool SoundLibrary::getExampleRecord (const RowIdSet&, std::set<std::int32_t>&, Record&) { return false; }
bool SoundLibrary::getIdsMatchingDataTypes (const std::vector<std::int32_t>&, RowIdSet&) { return false; }
bool SoundLibrary::getRowIdsForUuids (const std::vector<Uuid>&, std::vector<std::int64_t>&) { return false; }
bool SoundLibrary::getCollectionMultiSampleList (std::vector<std::pair<Uuid, std::string>>&, const std::set<std::string>&) { return false; }
int SoundLibrary::remapMultiSampleReferences (const std::map<Uuid, std::string>&, const std::set<std::string>&, std::string&) { return 0; }
bool SoundLibrary::getMultiSampleRemapTable (const std::map<Uuid, std::string>&, const std::set<std::string>&, std::map<Uuid, Uuid>&, std::string&)
{
    return false;
}
bool SoundLibrary::getCollectionNames (const std::vector<std::int32_t>&, std::vector<std::string>&) { return false; }
bool SoundLibrary::getUniqueStringValues (std::int32_t, std::set<std::string>&, std::int32_t) { return false; }
std::uint64_t SoundLibrary::getTotalWaveMotionDataSize() { return 0; }
bool SoundLibrary::exportToBuffer (std::int64_t, std::string&, bool) { return false; }
bool SoundLibrary::getStorageSize (const RowIdSet&, std::uint64_t&) { return false; }
} // namespace Corvane
