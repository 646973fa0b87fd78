// The sound library's start-up sweep: what a stopped program left in the library's folders that
// no row owns.

#include "Database/SQLiteSession.h"
#include "Database/SoundDatabase.h"
#include "Database/SqlText.h"
#include "File/FileOpening.h"
#include "Library/ReplacingFile.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Utility/ReservedUuid.h"

#include <chrono>
#include <filesystem>
#include <iostream>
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

std::size_t SoundLibrary::removeUnownedFiles()
{
    if (database == nullptr)
        return 0;

    std::size_t removed = 0;
    // Files moved aside by deletions are removed here for a short while only; the rest go to
    // the removal thread, so that a start after a long run of deletions is ready at once.
    const auto handOverAt = std::chrono::steady_clock::now() + sweepTime;
    std::vector<std::string> handedOver;
    const bool rowsNameTheFiles = ! isAwaitingRebuild();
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
            if (! rowsNameTheFiles || uuid.isNull() || uuid.toString() != fileName || ! entry->is_regular_file (error))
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
                removed += removeFile (path) ? 1 : 0;
    }

    // A bank's files are its folder's, not rows': only what a write left half done goes there.
    std::error_code error;
    for (fs::recursive_directory_iterator entry (collectionsFolder, error), end; ! error && entry != end; entry.increment (error))
        if (isTemporaryFileName (entry->path().filename().string()) && entry->is_regular_file (error))
            removed += removeFile (entry->path()) ? 1 : 0;

    if (removed > 0)
        std::cerr << "Sound library: " << removed << " files that no sound owns were removed at start\n";
    if (! handedOver.empty())
        std::cerr << "Sound library: " << handedOver.size() << " more files of deleted sounds are removed while it runs\n";
    const auto total = removed + handedOver.size();
    storedFileRemover.removeLater (std::move (handedOver));
    return total;
}

namespace
{
constexpr const char* collectionRemovalTable = "PendingCollectionRemovals";

void createCollectionRemovalTable (SQLiteSession& session)
{
    session.execute (std::string ("CREATE TABLE IF NOT EXISTS ") + collectionRemovalTable + "(Collection VARCHAR)");
}
} // namespace

void SoundLibrary::recordCollectionRemoval (const Uuid& collection)
{
    auto& session = *database->getSession();
    createCollectionRemovalTable (session);
    session.execute (std::string ("INSERT INTO ") + collectionRemovalTable + " VALUES(" + quoteSqlString (collection.toString()) + ")");
}

void SoundLibrary::forgetCollectionRemoval (const Uuid& collection)
{
    try
    {
        database->getSession()->execute (std::string ("DELETE FROM ") + collectionRemovalTable
                                         + " WHERE Collection=" + quoteSqlString (collection.toString()));
    }
    catch (const std::exception&)
    {
        // The next start finds the folder gone and forgets the record then.
    }
}

std::size_t SoundLibrary::finishCollectionRemovals()
{
    if (database == nullptr)
        return 0;
    auto& session = *database->getSession();
    const auto writing = session.lockForWriting();
    createCollectionRemovalTable (session);
    std::vector<std::string> recorded;
    session.selectStrings (std::string ("SELECT Collection FROM ") + collectionRemovalTable, recorded);
    if (recorded.empty())
        return 0;

    std::size_t removed = 0;
    for (const auto& text : recorded)
    {
        const auto collection = uuidFromText (text);
        if (collection.isNull() || ! isSampleBankUuid (collection))
            continue;
        // A bank saved again under the same number since has rows: its folder is its own.
        auto bytes = collection.getBytes();
        bytes[9] = ReservedUuid::multiSample;
        RowIdSet rows;
        database->selectRowIdsWhereLike (rows, SD::COLUMN_UUID, uuidToBase64 (Uuid (bytes)).substr (0, 16) + "%");
        if (! rows.isEmpty())
            continue;
        std::error_code error;
        const fs::path folder = getReservedUuidFolder (collectionsFolder, collection);
        const bool gone = fs::exists (folder, error) && fs::remove_all (folder, error) > 0 && ! error;
        if (gone)
            ++removed;
        if (error || (gone && ! syncRemovalOf (folder.string())))
            return removed; // the records stay for the next start
    }
    session.execute (std::string ("DELETE FROM ") + collectionRemovalTable);
    if (removed > 0)
        std::cerr << "Sound library: " << removed << " sample collections whose deletion was cut short were removed at start\n";
    return removed;
}
} // namespace Corvane
