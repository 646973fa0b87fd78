// The sound library's folder imports: a chosen folder, the rebuild from the library's own files
// and the auto-import at start.

#include "Database/SoundDatabase.h"
#include "File/FileUtilities.h"
#include "File/HeldFolders.h"
#include "Library/LibraryRoot.h"
#include "Library/SoundImporter.h"
#include "Library/SoundLibrary.h"
#include "Library/StoredFileReadAhead.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <iostream>
#include <system_error>
#include <tuple>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

// What a folder walk keeps of its files' contents while it waits for the write lock, at most:
// about 1 KB each. The small files after these are read inside the write; as many large ones
// after them are still prepared before it.
constexpr std::size_t maxFilesReadAhead = 50000;

// Removes what was taken from a drop folder (set lists are copied, not moved): every file but
// those that failed, then the folders left empty. Answers whether `folder` itself went.
bool clearDropFolder (const fs::path& folder, const fs::path& root, const std::set<std::string>& failed)
{
    std::error_code error;
    std::vector<fs::path> inner;
    for (fs::directory_iterator entry (folder, error), end; ! error && entry != end; entry.increment (error))
    {
        if (entry->is_directory (error) && ! entry->is_symlink (error))
            inner.push_back (entry->path());
        else if (failed.count (fs::relative (entry->path(), root, error).string()) == 0)
            fs::remove (entry->path(), error);
    }
    for (const auto& path : inner)
        clearDropFolder (path, root, failed);
    return fs::is_empty (folder, error) && ! error && fs::remove (folder, error);
}
} // namespace

bool SoundLibrary::importFolder (const ImportOptions& options, ImportResult& result)
{
    if (database == nullptr)
        return false;
    const auto path = options.path.toString();
    if (! options.allowInternalSource && isInsideInternalFolder (path))
        return false;

    SoundImporter importer (*this, options, result);
    importer.setRootFolder (options.heldFolders != nullptr ? options.heldFolders->displayPath (path) : path);
    // As in a rebuild, the files are read and checked before the write lock is taken.
    StoredFileReadAhead readAhead (&storedSoundChecks);
    readAhead.readFolder (path, maxFilesReadAhead, options.heldFolders,
                          [this, generation = getWorkGeneration()] { return wasAbandonedSince (generation); });
    importer.useReadAhead (&readAhead);
    // So are the large ones and the linked ones, and copied beside their places: the turn only
    // takes them in.
    const auto placement = options.moveFiles ? Placement::move : Placement::copy;
    if (! importer.prepareFiles (readAhead.getLargeFiles(), placement))
        return false;
    bool imported = false;
    {
        SQLiteDatabase::ScopedTransaction transaction (*database);
        imported = importer.importFolderContents (path, placement);
        transaction.commit = imported;
        imported = importer.commit (transaction);
    }
    // A commit whose sync failed was taken back in the wait: nobody hears of its rows.
    imported = finalizeLibrary (options.systemRoot) && imported;
    if (imported && ! options.dryRun)
        importer.notifyImportChanges();
    // Once the notifications registered the new banks' collections.
    if (imported)
        for (const auto& collection : importer.addedCollections)
            setSampleCollectionPreload (collection.uuid, collection.preload);
    return imported;
}

bool SoundLibrary::indexFolder (const std::string& path, ImportResult& result)
{
    if (database == nullptr || ! isInsideInternalFolder (path))
        return false;

    ImportOptions options;
    SoundImporter importer (*this, options, result);
    importer.setRootFolder (path);
    bool imported = false;
    {
        SQLiteDatabase::ScopedTransaction transaction (*database);
        imported = importer.importFolderContents (path, Placement::leave);
        transaction.commit = imported;
        imported = importer.commit (transaction);
    }
    if (imported)
        importer.notifyImportChanges();
    return imported;
}

bool SoundLibrary::SharedRebuild::sharesWith (const ImportOptions& other) const
{
    return options.progress == nullptr && other.progress == nullptr && options.systemRoot == other.systemRoot
        && options.makeUnique == other.makeUnique && options.ignoreRating == other.ignoreRating && options.forcePreload == other.forcePreload
        && options.dryRun == other.dryRun && options.allowInternalSource == other.allowInternalSource && options.moveFiles == other.moveFiles;
}

void SoundLibrary::closeRebuild (const std::shared_ptr<SharedRebuild>& shared)
{
    const std::lock_guard lock (rebuildMutex);
    if (openRebuild == shared)
        openRebuild = nullptr;
}

void SoundLibrary::finishRebuild (const std::shared_ptr<SharedRebuild>& shared, bool rebuilt, const ImportResult* result)
{
    {
        const std::lock_guard lock (rebuildMutex);
        if (openRebuild == shared)
            openRebuild = nullptr;
        if (result != nullptr)
            shared->result = *result;
        shared->rebuilt = rebuilt;
        shared->done = true;
    }
    rebuildFinished.notify_all();
}

bool SoundLibrary::rebuildDatabase (const ImportOptions& options, ImportResult& result)
{
    if (database == nullptr)
        return false;

    // A rebuild asked while another has yet to begin its walk under the write lock is answered by
    // that one: its walk meets every file there is now. Two editors rebuilding at once then wait
    // for one rebuild, not for two in a row.
    std::shared_ptr<SharedRebuild> shared;
    {
        std::unique_lock lock (rebuildMutex);
        // Not while this thread is in a write: the other rebuild's walk would wait for it.
        if (openRebuild != nullptr && openRebuild->sharesWith (options) && ! isInWrite())
        {
            shared = openRebuild;
            rebuildFinished.wait (lock, [&] { return shared->done; });
            result = shared->result;
            return shared->rebuilt;
        }
        shared = std::make_shared<SharedRebuild>();
        shared->options = options;
        if (openRebuild == nullptr)
            openRebuild = shared;
    }
    bool rebuilt = false;
    try
    {
        rebuilt = rebuildDatabaseNow (options, result, shared);
    }
    catch (...)
    {
        finishRebuild (shared, false, nullptr);
        throw;
    }
    finishRebuild (shared, rebuilt, &result);
    return rebuilt;
}

bool SoundLibrary::rebuildDatabaseNow (const ImportOptions& options, ImportResult& result, const std::shared_ptr<SharedRebuild>& shared)
{
    // A database file deleted under the library is made anew: what is written into the deleted
    // one would be gone with the last connection.
    if (std::error_code error; ! fs::exists (databaseFile, error))
    {
        openDatabase (false);
        storedFileLedger.open (database->getSession(), dataFolder);
    }

    SoundImporter importer (*this, options, result);
    // The sounds' files are read before the write lock is taken, so that other clients' writes
    // wait only for the rows.
    StoredFileReadAhead readAhead (&storedSoundChecks);
    readAhead.readFolder (databaseFolder, maxFilesReadAhead);
    importer.useReadAhead (&readAhead);
    bool rebuilt = false;
    // Held until the rebuild is durable or taken back, so that no other write comes between.
    auto writing = database->getSession()->lockForWriting();
    {
        // The old table goes in the transaction that fills the new one: a rebuild cut short at any
        // moment, or whose commit fails, leaves the old library whole.
        SQLiteDatabase::ScopedTransaction transaction (*database);
        closeRebuild (shared);
        try
        {
            // Every sound found again keeps its id: clients hold ids they were answered.
            std::map<Uuid, std::int64_t> ids;
            database->getRowIdsByUuid (ids);
            importer.keepRowIds (std::move (ids));
            // A commit that does not reach the disk is taken back: the old table comes back whole.
            RowIdSet all;
            database->getIdsForDataTypes ({}, all);
            auto& session = *database->getSession();
            session.undoOnlyBySteps();
            auto before = readExistingRecords (all);
            session.addUndoStep ({ [this, before, wasAwaitingRebuild = isAwaitingRebuild()] {
                                      database->recreateTable();
                                      setAwaitingRebuild (wasAwaitingRebuild);
                                      for (const auto& record : before)
                                          database->writeRecord (record);
                                  },
                                   {} });
            database->recreateTable();
            // A library without collections has no collections folder yet.
            std::error_code error;
            rebuilt = importer.importFolderContents (databaseFolder, Placement::leave)
                   && (! fs::exists (collectionsFolder, error) || importer.importFolderContents (collectionsFolder, Placement::leave));
            if (rebuilt)
            {
                keepProtectionAndTimes (before);
                setAwaitingRebuild (false);
            }
        }
        catch (const std::exception& failure)
        {
            std::cerr << "Sound library: the rebuild stopped: " << failure.what() << "\n";
            rebuilt = false;
        }
        transaction.commit = rebuilt;
        rebuilt = importer.commit (transaction);
    }
    // An error answered leaves the table as it was before: the wait took a failed commit back.
    if (! waitForDurableCommits())
        rebuilt = false;
    database->readHighestRowId();
    writing.unlock();
    // Only committed rows are announced; a failed rebuild is reported as such.
    if (rebuilt)
        importer.notifyImportChanges();
    return rebuilt;
}

void SoundLibrary::keepProtectionAndTimes (const std::vector<Record>& before)
{
    // Rows found again kept their ids; rows of one set of values are set in one statement.
    using Values = std::tuple<bool, std::uint64_t, std::uint64_t, std::uint64_t>;
    std::map<Values, RowIdSet> rowsByValues;
    for (const auto& record : before)
    {
        const auto& info = record.info();
        rowsByValues[{ info.write_protected(), info.created_unix_time(), info.last_modified_unix_time(), info.last_accessed_unix_time() }]
            .addValue (record.id());
    }
    for (const auto& [values, rows] : rowsByValues)
        database->updateRows (rows, { { SD::COLUMN_WRITE_PROTECTED, Poco::Dynamic::Var (std::get<0> (values)) },
                                      { SD::COLUMN_CREATED_DATE_TIME, Poco::Dynamic::Var (std::get<1> (values)) },
                                      { SD::COLUMN_LAST_MODIFIED_DATE_TIME, Poco::Dynamic::Var (std::get<2> (values)) },
                                      { SD::COLUMN_LAST_ACCESSED_DATE_TIME, Poco::Dynamic::Var (std::get<3> (values)) } });
}

bool SoundLibrary::takeBackLostCollections (ProductContext* systemRoot)
{
    std::error_code error;
    if (database == nullptr || ! collectionRowsLost || ! fs::exists (collectionsFolder, error))
        return false;
    collectionRowsLost = false;
    ImportOptions options;
    options.systemRoot = systemRoot;
    ImportResult result;
    SoundImporter importer (*this, options, result);
    bool imported = false;
    {
        SQLiteDatabase::ScopedTransaction transaction (*database);
        imported = importer.importFolderContents (collectionsFolder, Placement::leave);
        transaction.commit = imported;
        imported = importer.commit (transaction);
    }
    // A commit whose sync failed was taken back in the wait; the next start tries again.
    if (! waitForDurableCommits() || ! imported)
    {
        std::cerr << "Sound library: the sample collections' rows could not be taken back in; a rebuild takes them in\n";
        return false;
    }
    importer.notifyImportChanges();
    if (result.numRecordsImported > 0)
        std::cerr << "Sound library: " << result.numRecordsImported << " rows of sample collections were taken back in from their files\n";
    return true;
}

//==============================================================================
std::string SoundLibrary::getAutoImportFolder() const
{
    return rootFolder.empty() ? std::string() : (fs::path (rootFolder) / "Internal" / "AutoImport").string();
}

bool SoundLibrary::hasAutoImportFolder() const
{
    std::error_code error;
    const auto folder = getAutoImportFolder();
    return ! folder.empty() && fs::is_directory (folder, error) && ! error;
}

bool SoundLibrary::runAutoImport (ProductContext* systemRoot, bool includeExternal)
{
    if (database == nullptr)
        return false;

    const auto internalFolder = getAutoImportFolder();
    const auto externalFolder = (fs::path (rootFolder) / "External" / "AutoImport").string();
    std::vector<std::string> folders;
    std::error_code error;
    if (hasAutoImportFolder())
        folders.push_back (internalFolder);
    if (includeExternal && fs::is_directory (externalFolder, error))
        folders.push_back (externalFolder);
    if (folders.empty())
        return false;

    // Only copies advance the item: the internal folder's files are moved.
    std::int64_t total = 0;
    for (const auto& folder : folders)
        if (folder != internalFolder)
            total += getFolderSizeInBlocks (folder, 1024);
    std::unique_ptr<LibraryRoot::Progress> progress;
    if (auto* libraryRoot = LibraryRoot::of (systemRoot); libraryRoot != nullptr && total > 0)
        progress = libraryRoot->createLibraryProgress ("Auto Import", total);

    ImportOptions options;
    options.systemRoot = systemRoot;
    options.progress = progress != nullptr ? progress->getItem() : nullptr;
    options.forcePreload = true;
    options.allowInternalSource = true;
    ImportResult result;

    bool imported = false;
    std::size_t internalSkipped = 0;
    for (const auto& folder : folders)
    {
        options.path = Poco::Path (folder);
        options.moveFiles = folder == internalFolder;
        imported = importFolder (options, result) || imported;
        if (folder == internalFolder)
            internalSkipped = result.skippedFiles.size();
    }

    // Files that were not taken stay where they were dropped; the folder goes once it is empty.
    // (Skipped files are named relative to the folder they were found in; both folders' lists
    // are kept apart by importing the internal one first.)
    if (hasAutoImportFolder())
    {
        const std::set<std::string> failed (result.skippedFiles.begin(), result.skippedFiles.begin() + std::min (internalSkipped, result.skippedFiles.size()));
        if (! clearDropFolder (internalFolder, internalFolder, failed))
            for (const auto& skipped : failed)
                std::cerr << "Sound library: auto-import could not take " << skipped << "; it stays in " << internalFolder << "\n";
    }

    return waitForDurableCommits() && imported;
}
} // namespace Corvane
