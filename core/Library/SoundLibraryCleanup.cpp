// The sound library's start: a damaged database set aside, and what a stopped program or a lost
// log left in the library's folders that no row owns.

#include "Database/SQLiteSession.h"
#include "Database/SoundDatabase.h"
#include "Database/SqlText.h"
#include "File/FileOpening.h"
#include "File/FileSyncing.h"
#include "Library/ReplacingFile.h"
#include "Library/SoundImporter.h"
#include "Library/SoundLibrary.h"
#include "Library/StoredSoundCheck.h"
#include "Library/SoundTypes.h"
#include "Storage/ObjectDescription.h"
#include "Utility/ReservedUuid.h"

#include <Poco/Data/SQLite/SQLiteException.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

// The database's user version while its rows wait for a rebuild.
constexpr int awaitingRebuildVersion = 1;

// How long a start removes files itself before it hands them to the removal thread.
constexpr std::chrono::milliseconds sweepTime { 250 };

bool removeFile (const fs::path& path)
{
    std::error_code error;
    return fs::remove (path, error);
}
} // namespace

bool SoundLibrary::isAwaitingRebuild()
{
    std::int64_t version = 0;
    database->getSession()->selectInt64 ("PRAGMA user_version", version);
    return version == awaitingRebuildVersion;
}

void SoundLibrary::setAwaitingRebuild (bool awaiting)
{
    auto& session = *database->getSession();
    const auto writing = session.lockForWriting();
    session.execute ("PRAGMA user_version=" + std::to_string (awaiting ? awaitingRebuildVersion : 0));
}

bool SoundLibrary::hasStoredFiles() const
{
    std::error_code error;
    for (fs::recursive_directory_iterator entry (dataFolder, error), end; ! error && entry != end; entry.increment (error))
    {
        if (entry.depth() == 0)
            continue;
        // Stored files lie in the folders of the first level only.
        entry.disable_recursion_pending();
        const auto name = entry->path().filename().string();
        const auto uuid = uuidFromText (name);
        if (! uuid.isNull() && uuid.toString() == name)
            return true;
    }
    return false;
}

std::string SoundLibrary::getSetAsideFolder() const
{
    return rootFolder.empty() ? std::string() : (fs::path (rootFolder) / "Internal" / "Set Aside").string();
}

std::string SoundLibrary::makeSetAsideName (const std::string& pattern) const
{
    const auto now = std::chrono::system_clock::to_time_t (std::chrono::system_clock::now());
    std::tm local {};
    localtime_r (&now, &local);
    char stamp[32] {};
    std::strftime (stamp, sizeof (stamp), "%Y-%m-%d %H.%M.%S", &local);
    std::error_code error;
    fs::create_directories (getSetAsideFolder(), error);
    // Two starts within a second keep what each set aside.
    for (int n = 1;; ++n)
    {
        auto name = pattern;
        name.replace (name.find ('*'), 1, n == 1 ? std::string (stamp) : std::string (stamp) + " " + std::to_string (n));
        const auto path = fs::path (getSetAsideFolder()) / name;
        if (! fs::exists (fs::symlink_status (path, error)) && ! fs::exists (fs::symlink_status (path.string() + "-wal", error)))
            return path.string();
    }
}

std::size_t SoundLibrary::sweepUnownedFiles (bool rowsWereLost)
{
    if (database == nullptr)
        return 0;

    std::size_t removed = 0;
    // Files moved aside by deletions are removed here for a short while only; the rest go to
    // the removal thread, so that a start after a long run of deletions is ready at once.
    const auto handOverAt = std::chrono::steady_clock::now() + sweepTime;
    std::vector<std::string> handedOver;
    std::vector<fs::path> unowned;
    const auto* uuidColumn = database->getColumn (SD::COLUMN_UUID);
    const auto query = std::string ("SELECT ") + uuidColumn->name + " FROM " + database->getSqlTableName() + " WHERE "
                     + uuidColumn->name + " IN(";

    for (unsigned folderNumber = 0; folderNumber < 256; ++folderNumber)
    {
        char name[3] {};
        std::snprintf (name, sizeof (name), "%02X", folderNumber);
        const auto folder = fs::path (dataFolder) / name;

        // Stored files by the text their rows hold; names that are no stored file's stay alone.
        std::vector<std::pair<fs::path, std::string>> stored;
        std::error_code error;
        for (fs::directory_iterator entry (folder, error), end; ! error && entry != end; entry.increment (error))
        {
            const auto fileName = entry->path().filename().string();
            if (isTemporaryFileName (fileName))
            {
                if (! handedOver.empty() || std::chrono::steady_clock::now() >= handOverAt)
                    handedOver.push_back (entry->path().string());
                else
                    removed += removeFile (entry->path()) ? 1 : 0;
                continue;
            }
            const auto uuid = uuidFromText (fileName);
            if (uuid.isNull() || uuid.toString() != fileName || ! entry->is_regular_file (error))
                continue;
            stored.emplace_back (entry->path(), uuidToBase64 (uuid));
        }
        if (stored.empty())
            continue;

        // One look-up on the UUID index per folder.
        auto sql = query;
        for (std::size_t i = 0; i < stored.size(); ++i)
        {
            if (i > 0)
                sql += ',';
            sql += quoteSqlString (stored[i].second);
        }
        std::set<std::string> owned;
        database->getSession()->selectStringSet (sql + ")", owned);
        for (const auto& [path, text] : stored)
            if (owned.count (text) == 0)
                unowned.push_back (path);
    }

    // A bank's files are its folder's, not rows': only what a write left half done goes there.
    std::error_code error;
    for (fs::recursive_directory_iterator entry (collectionsFolder, error), end; ! error && entry != end; entry.increment (error))
        if (isTemporaryFileName (entry->path().filename().string()) && entry->is_regular_file (error))
            removed += removeFile (entry->path()) ? 1 : 0;

    if (removed > 0)
        std::cerr << "Sound library: " << removed << " temporary files of unfinished writes were removed at start\n";
    if (! handedOver.empty())
        std::cerr << "Sound library: " << handedOver.size() << " more files of deleted sounds are removed while it runs\n";
    const auto total = removed + handedOver.size();
    storedFileRemover.removeLater (std::move (handedOver));

    // No stored file is removed here. Where rows were lost, the whole ones are sounds again;
    // otherwise they are what a write cut short before its commit, or a deletion before its
    // files went, and the library stays as its rows say.
    const bool takeBack = rowsWereLost || isAwaitingRebuild();
    if (takeBack)
        unowned = takeBackStoredFiles (unowned);
    setAside (unowned, takeBack ? "that could not be taken back in" : "that no sound owns");
    return total + unowned.size();
}

std::vector<fs::path> SoundLibrary::takeBackStoredFiles (const std::vector<fs::path>& files)
{
    std::vector<fs::path> left;
    ImportOptions options;
    ImportResult result;
    std::size_t taken = 0;
    try
    {
        SoundImporter importer (*this, options, result);
        importer.setRootFolder (dataFolder);
        SQLiteDatabase::ScopedTransaction transaction (*database);
        for (const auto& path : files)
        {
            // As a rebuild would: the file's own UUID, where it lies.
            if (isWholeStoredSoundFile (path.string()) && importer.importSingleFile (path.string(), Placement::leave))
                ++taken;
            else
                left.push_back (path);
        }
        setAwaitingRebuild (false);
        transaction.commit = true;
        if (! importer.commit (transaction))
            throw std::runtime_error ("the commit was refused");
        // A commit whose sync failed was taken back in the wait.
        if (! waitForDurableCommits())
            throw std::runtime_error ("the commit could not be synced");
    }
    catch (const std::exception& failure)
    {
        // Everything stays where it is for a rebuild.
        std::cerr << "Sound library: the stored files of lost rows could not be taken back in (" << failure.what()
                  << "); they wait for a rebuild\n";
        setAwaitingRebuild (true);
        return {};
    }
    if (taken > 0)
        std::cerr << "Sound library: " << taken << " sounds whose rows were lost were taken back in from their stored files\n";
    return left;
}

void SoundLibrary::setAside (const std::vector<fs::path>& files, const std::string& what)
{
    if (files.empty())
        return;
    const fs::path folder = makeSetAsideName ("Stored files *");
    std::error_code failure;
    fs::create_directories (folder, failure);
    std::size_t moved = 0;
    for (const auto& path : files)
    {
        std::error_code error;
        fs::rename (path, folder / path.filename(), error);
        if (! error)
            ++moved;
        else if (! failure)
            failure = error;
    }
    if (moved > 0)
        std::cerr << "Sound library: " << moved << " stored files " << what << " were set aside in " << folder.string() << "\n";
    if (moved < files.size())
        std::cerr << "Sound library: " << files.size() - moved << " stored files " << what << " could not be set aside in "
                  << folder.string() << " (" << failure.message() << "); they stay where they are\n";
}

bool SoundLibrary::openDatabaseOrSetItAside()
{
    try
    {
        openDatabase (false);
        // A damaged page may lie where the start reads nothing; the check costs a pass over the file.
        std::vector<std::string> check;
        database->getSession()->selectStrings ("PRAGMA quick_check", check);
        if (check == std::vector<std::string> { "ok" })
            return false;
        auto problem = check.empty() ? std::string() : check.front();
        std::replace (problem.begin(), problem.end(), '\n', ' ');
        std::cerr << "Sound library: the database " << databaseFile << " fails its check (" << problem << ")\n";
    }
    catch (const Poco::Data::SQLite::CorruptImageException& failure)
    {
        std::cerr << "Sound library: the database " << databaseFile << " cannot be read (" << failure.displayText() << ")\n";
    }

    database = std::make_unique<SoundDatabase> ("SoundDatabase");
    const auto aside = makeSetAsideName ("corvane-damaged *.db");
    for (const char* suffix : { "", "-wal", "-shm" })
    {
        std::error_code error;
        if (fs::exists (databaseFile + suffix, error))
            fs::rename (databaseFile + suffix, aside + suffix, error);
        if (error)
            throw std::runtime_error ("the damaged database cannot be set aside: " + error.message());
    }
    std::cerr << "Sound library: the damaged database was set aside as " << aside << "; the library starts with a new one\n";
    openDatabase (false);
    return true;
}

std::size_t SoundLibrary::countRowsWithoutWholeFile()
{
    std::vector<std::string> uuids;
    std::vector<std::int64_t> types;
    {
        std::vector<std::string> typeTexts;
        auto& session = *database->getSession();
        const auto table = database->getSqlTableName();
        const std::string uuidName = database->getColumn (SD::COLUMN_UUID)->name;
        const std::string typeName = database->getColumn (SD::COLUMN_DATA_TYPE)->name;
        session.selectStrings ("SELECT " + uuidName + " FROM " + table + " ORDER BY rowid", uuids);
        session.selectStrings ("SELECT " + typeName + " FROM " + table + " ORDER BY rowid", typeTexts);
        for (const auto& text : typeTexts)
            types.push_back (std::atoll (text.c_str()));
    }
    std::atomic<std::size_t> missing { 0 }, broken { 0 };
    storedSoundChecks.run (std::min (uuids.size(), types.size()), [&] (std::size_t i) {
        const auto uuid = base64ToUuid (uuids[i]);
        if (uuid.isNull() || isReservedUuid (uuid) || ! hasOwnStoredFile (std::int32_t (types[i])))
            return;
        const auto path = getFilePathForUuid (uuid);
        std::error_code error;
        if (! fs::is_regular_file (path, error))
            ++missing;
        else if (! isWholeStoredSoundFile (path))
            ++broken;
    });
    if (missing + broken > 0)
        std::cerr << "Sound library: " << missing + broken << " sounds have no whole stored file (" << missing << " missing, " << broken
                  << " damaged); they cannot be loaded or exported\n";
    return missing + broken;
}

namespace
{
constexpr const char* collectionRemovalTable = "PendingCollectionRemovals";

void createCollectionRemovalTable (SQLiteSession& session)
{
    session.execute (std::string ("CREATE TABLE IF NOT EXISTS ") + collectionRemovalTable + "(Collection VARCHAR)");
}
} // namespace

bool SoundLibrary::hasCollectionRows (const Uuid& collection)
{
    auto bytes = collection.getBytes();
    bytes[9] = ReservedUuid::multiSample;
    RowIdSet rows;
    database->selectRowIdsWhereLike (rows, SD::COLUMN_UUID, uuidToBase64 (Uuid (bytes)).substr (0, 16) + "%");
    return ! rows.isEmpty();
}

std::size_t SoundLibrary::finishCollectionRemovals()
{
    if (database == nullptr)
        return 0;
    auto& session = *database->getSession();
    const auto writing = session.lockForWriting();
    std::size_t removed = 0, restored = 0;

    // Folders a deletion set aside, newest first: the first of a bank whose rows are there while
    // its place is free was set aside by a deletion whose commit the disk did not keep.
    const auto removing = fs::path (collectionsFolder) / ".Removing";
    std::error_code error;
    std::vector<std::pair<long, fs::path>> numbered;
    for (fs::directory_iterator entry (removing, error), end; ! error && entry != end; entry.increment (error))
        numbered.emplace_back (std::strtol (entry->path().filename().c_str(), nullptr, 10), entry->path());
    std::sort (numbered.begin(), numbered.end(), std::greater<>());
    for (const auto& [number, folder] : numbered)
    {
        const auto banks = folder / ReservedUuid::kindFolderName (ReservedUuid::sampleBank);
        for (fs::directory_iterator entry (banks, error), end; ! error && entry != end; entry.increment (error))
        {
            auto collection = Uuid (Uuid::Bytes { 'Z', 'u', 'b', 'i' });
            if (! ReservedUuid::parseCollectionFolderName (entry->path().string(), collection))
                continue;
            const fs::path place = getReservedUuidFolder (collectionsFolder, collection);
            std::error_code moved;
            if (hasCollectionRows (collection) && ! fs::exists (place, moved) && createFoldersSynced (place.parent_path().string()))
            {
                fs::rename (entry->path(), place, moved);
                if (! moved && syncFolder (place.parent_path().string()))
                {
                    ++restored;
                    continue;
                }
            }
            ++removed;
        }
        error.clear();
        fs::remove_all (folder, error);
    }
    if (! numbered.empty())
        syncFolder (removing.string());

    // Records of deletions whose rows went before their folders.
    createCollectionRemovalTable (session);
    std::vector<std::string> recorded;
    session.selectStrings (std::string ("SELECT Collection FROM ") + collectionRemovalTable, recorded);
    bool finished = true;
    for (const auto& text : recorded)
    {
        const auto collection = uuidFromText (text);
        // A bank saved again under the same number since has rows: its folder is its own.
        if (collection.isNull() || ! isSampleBankUuid (collection) || hasCollectionRows (collection))
            continue;
        const fs::path folder = getReservedUuidFolder (collectionsFolder, collection);
        error.clear();
        const bool gone = fs::exists (folder, error) && fs::remove_all (folder, error) > 0 && ! error;
        if (gone)
            ++removed;
        if (error || (gone && ! syncRemovalOf (folder.string())))
        {
            finished = false; // the records stay for the next start
            break;
        }
    }
    if (restored > 0)
        std::cerr << "Sound library: " << restored << " sample collections whose deletion was not committed were put back at start\n";
    if (removed > 0)
        std::cerr << "Sound library: " << removed << " sample collections whose deletion was cut short were removed at start\n";
    if (finished && ! recorded.empty())
    {
        try
        {
            session.execute (std::string ("DELETE FROM ") + collectionRemovalTable);
        }
        catch (const std::exception& error)
        {
            // A disk without room keeps them: the next start finds the folders gone and tries again.
            std::cerr << "Sound library: the records of the sample collections removed stay for the next start (" << error.what() << ")\n";
        }
    }
    return removed;
}
} // namespace Corvane

namespace Corvane
{
std::size_t SoundLibrary::separateRowsSharingUuids()
{
    if (! database->isIndexMissing (SoundDatabase::uniqueUuidIndexName))
        return 0;

    const auto table = database->getSqlTableName();
    const std::string uuidName = database->getColumn (SD::COLUMN_UUID)->name;
    const auto hasUuid = SoundDatabase::hasUuidCondition();
    std::vector<std::string> idTexts;
    database->getSession()->selectStrings ("SELECT rowid FROM " + table + " WHERE " + hasUuid + " AND " + uuidName + " IN (SELECT " + uuidName
                                               + " FROM " + table + " WHERE " + hasUuid + " GROUP BY " + uuidName
                                               + " HAVING count(*)>1) ORDER BY " + uuidName + ",rowid",
                                           idTexts);
    std::map<Uuid, std::vector<Record>> shared;
    for (const auto& text : idTexts)
        if (Record record; database->readRecordWhereInt (SD::COLUMN_ID, std::atoll (text.c_str()), record))
            shared[Uuid::fromBytes (record.info().uuid().data(), record.info().uuid().size())].push_back (record);

    // The file of a shared UUID holds the sound of whichever row was written last: that row's data
    // type keeps the UUID. The others keep their rows under UUIDs of their own, each with a copy
    // of the file when it is of its type; one without (its own sound was written over) is
    // counted by the start's check of files. Rows of a bank's item are the same item twice: the
    // later ones go, the bank's files still hold it.
    std::vector<Record> renamed;
    RowIdSet repeatedItems;
    StoredFileLedger::Batch staged;
    std::size_t copied = 0;
    for (auto& [uuid, records] : shared)
    {
        const auto path = getFilePathForUuid (uuid);
        std::string typeName;
        const auto fileType = readStoredTypeNameFromFile (path, typeName) ? getDataTypeForTypeName (typeName) : SD::DATA_TYPE_UNKNOWN;
        const auto keeper = std::find_if (records.begin(), records.end(), [fileType] (const Record& r) { return r.data_type() == fileType; });
        const auto kept = keeper != records.end() ? keeper->id() : records.front().id();
        for (auto& record : records)
        {
            if (record.id() == kept)
                continue;
            if (isReservedUuid (uuid) || ! hasOwnStoredFile (record.data_type()))
            {
                repeatedItems.addValue (record.id());
                continue;
            }
            const auto fresh = makeTimeBasedUuid();
            record.mutable_info()->set_uuid (uuidToBinaryString (fresh));
            if (record.data_type() == fileType)
                if (auto file = stageStoredObjectInfo (getFilePathForUuid (fresh), record, allColumns(), path))
                {
                    stageStoredFile (std::move (file), staged);
                    ++copied;
                }
            renamed.push_back (record);
        }
    }

    const bool written = writeWithStoredFiles (
                             [&] {
                                 if (! repeatedItems.isEmpty())
                                     database->deleteRows (repeatedItems);
                                 for (const auto& record : renamed)
                                     database->writeRecord (record);
                                 return true;
                             },
                             staged)
                      && waitForDurableCommits();
    if (! written)
    {
        std::cerr << "Sound library: " << renamed.size() + repeatedItems.size()
                  << " rows share a UUID with an earlier row and could not be given their own; the next start tries again\n";
        return 0;
    }
    database->checkIndexes();
    std::cerr << "Sound library: " << renamed.size() + repeatedItems.size() << " rows shared a UUID with another row: " << renamed.size()
              << " have a UUID of their own now (" << copied << " with a copy of the stored file they shared, " << renamed.size() - copied
              << " without one, since that file holds another kind of sound), " << repeatedItems.size()
              << " named a bank's item that another row names and were removed\n";
    return renamed.size() + repeatedItems.size();
}
} // namespace Corvane
