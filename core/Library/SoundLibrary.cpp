#include "Library/SoundLibrary.h"

#include "Database/SoundDatabase.h"
#include "Database/SoundDatabaseStoredForm.h"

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
    // Created once even when descriptors on several threads ask first, and again after the
    // process-wide objects of a system root that has gone were deleted.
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
        database = std::make_unique<SoundDatabase> (Poco::Path (databaseFolder, "corvane.db").toString());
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

bool SoundLibrary::readRecord (std::int64_t rowId, ZubiProtocolMessage::SoundDatabase::Record& record)
{
    return database != nullptr && database->readRecordWhereInt (0, rowId, record);
}

bool SoundLibrary::readRecordByUuid (const Uuid& uuid, ZubiProtocolMessage::SoundDatabase::Record& record)
{
    if (database == nullptr)
        return false;
    std::int64_t rowId = 0;
    const auto bytes = std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size);
    database->selectInt64Where (1, SoundDatabaseStoredForm::uuidToBase64 (bytes), 0, rowId);
    return rowId != 0 && database->readRecordWhereInt (0, rowId, record);
}
} // namespace Corvane
