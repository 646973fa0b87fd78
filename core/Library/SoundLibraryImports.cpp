// The sound library's import and export entry points: each import opens the transaction, runs
// and tells the listeners about committed rows only.

#include "Database/SoundDatabase.h"
#include "Library/SoundExporter.h"
#include "Library/SoundImporter.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Library/WriteOrderHook.h"
#include "Storage/ObjectDescription.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

// How long an import's rows hold the write lock before the writers that came meanwhile go first.
constexpr std::chrono::milliseconds maxImportTurn { 100 };
// A request of at most this many sounds cannot hold the write lock long: it lets its client's
// next request start once its turn is taken, and never lets other writes in between its rows.
constexpr std::size_t maxBuffersInOneTurn = 64;

// The absolute, normal form of a path with the links of its existing part resolved.
fs::path resolvedPath (const std::string& path)
{
    std::error_code error;
    auto absolute = fs::absolute (path, error);
    if (error)
        return {};
    auto resolved = fs::weakly_canonical (absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

// Whether `inner` is `outer` or lies below it, comparing whole components.
bool isWithin (const fs::path& inner, const fs::path& outer)
{
    if (inner.empty() || outer.empty())
        return false;
    auto a = inner.begin();
    for (auto b = outer.begin(); b != outer.end(); ++b, ++a)
    {
        if (b->empty() && std::next (b) == outer.end())
            return true; // a trailing separator
        if (a == inner.end() || *a != *b)
            return false;
    }
    return true;
}
} // namespace

bool SoundLibrary::isInsideInternalFolder (const std::string& path) const
{
    return ! rootFolder.empty() && isWithin (resolvedPath (path), resolvedPath ((fs::path (rootFolder) / "Internal").string()));
}

bool SoundLibrary::isInsideDataFolder (const std::string& path) const
{
    return ! rootFolder.empty() && isWithin (resolvedPath (path), resolvedPath (rootFolder));
}

bool SoundLibrary::isClientPath (const std::string& path) const
{
    return isInsideDataFolder (path) && ! isInsideInternalFolder (path);
}

void SoundLibrary::notifySounds (const RowIdSet& added, const RowIdSet& changed)
{
    if (! added.isEmpty())
        callListenersWithTreeLocked ([this, &added] (Listener& listener) { listener.soundsAdded (*this, added); });
    if (! changed.isEmpty())
        callListenersWithTreeLocked ([this, &changed] (Listener& listener) { listener.soundsChanged (*this, changed); });
}

void SoundLibrary::notifySoundsRemoved (const RowIdSet& removed)
{
    if (! removed.isEmpty())
        callListenersWithTreeLocked ([this, &removed] (Listener& listener) { listener.soundsRemoved (*this, removed); });
}

void SoundLibrary::notifyStoredObjectChanged (std::int64_t rowId, bool metadataOnly)
{
    callListenersWithTreeLocked ([this, rowId, metadataOnly] (Listener& listener) { listener.storedObjectChanged (*this, rowId, metadataOnly); });
}

void SoundLibrary::notifyStoredObjectsChanged (const std::vector<std::pair<std::int64_t, bool>>& changes)
{
    std::map<std::int64_t, bool> metadataOnly;
    for (const auto& [rowId, metadata] : changes)
    {
        const auto [entry, added] = metadataOnly.emplace (rowId, metadata);
        if (! added)
            entry->second = entry->second && metadata;
    }
    if (metadataOnly.empty())
        return;
    // One hold of the tree for all of them: a restore replaces thousands, and each hold waits for
    // the tree's readers.
    callListenersWithTreeLocked ([this, &metadataOnly] (Listener& listener) {
        for (const auto& [rowId, metadata] : metadataOnly)
            listener.storedObjectChanged (*this, rowId, metadata);
    });
}

bool SoundLibrary::isInWrite()
{
    return database != nullptr && database->getSession()->getWriteLock().isHeldOrAwaitedByCurrentThread();
}

std::unique_ptr<LibraryRoot::Progress> SoundLibrary::makeProgress (ProductContext* systemRoot, const std::string& name, std::int64_t total)
{
    auto* root = LibraryRoot::of (systemRoot);
    if (root == nullptr)
        return nullptr;
    // Inside the write the tree lock may not be waited for: such items show through the root.
    if (root->makesProgressWithoutTreeLock() || ! isInWrite())
        return root->createLibraryProgress (name, total);
    return root->createProgressInWrite (name, total);
}

//==============================================================================
bool SoundLibrary::importFile (const ImportOptions& options, ImportResult& result)
{
    if (isInsideInternalFolder (options.path.toString()))
        return false;
    return importInternalFile (options, result);
}

bool SoundLibrary::importInternalFile (const ImportOptions& options, ImportResult& result)
{
    if (database == nullptr)
        return false;

    SoundImporter importer (*this, options, result);
    const auto placement = options.moveFiles ? Placement::move : Placement::copy;
    // A large file is checked and copied before the write's turn, which then holds its row alone.
    if (! importer.prepareSingleFile (options.path.toString(), placement))
        return false;
    bool imported = false;
    {
        SQLiteDatabase::ScopedTransaction transaction (*database);
        imported = importer.importSingleFile (options.path.toString(), placement);
        if (imported)
            result.numFilesImported = 1;
        transaction.commit = imported;
        imported = importer.commit (transaction);
    }
    // After the write: the finalize step shows a progress item. A commit whose sync failed was
    // taken back in its wait, and nobody hears of its rows.
    imported = finalizeLibrary (options.systemRoot) && imported;
    if (imported && ! options.dryRun)
        importer.notifyImportChanges();
    return imported;
}

bool SoundLibrary::importFromBuffer (const std::string& buffer, const ImportOptions& options, ImportResult& result)
{
    return importFromBuffer (std::vector<std::string> { buffer }, options, result);
}

bool SoundLibrary::importFromBuffer (const std::vector<std::string>& buffers, const ImportOptions& options, ImportResult& result)
{
    if (database == nullptr)
        return false;

    SoundImporter importer (*this, options, result);
    auto& writeLock = database->getSession()->getWriteLock();
    // Its turn among the writes is taken first and the caller told, so that the next request
    // writes its files while this one writes its own and the writes before it commit. The
    // transaction begins with the first row. A larger request tells the caller once its last row
    // is in: until then it may let other writes in between its turns, never its client's next one.
    std::optional<TurnLock::Place> place (std::in_place, writeLock);
    const bool inOneTurn = buffers.size() <= maxBuffersInOneTurn || options.dryRun;
    if (inOneTurn)
        WriteOrderHook::placeTaken();
    std::optional<SQLiteDatabase::ScopedTransaction> transaction;
    auto turnBegan = std::chrono::steady_clock::now();
    const auto begin = [&]
    {
        transaction.emplace (*database);
        turnBegan = std::chrono::steady_clock::now();
    };
    bool committed = true;
    // Each buffer is a savepoint of its own, so a failing one is rolled back alone and those
    // before it stay imported; the rows of a turn share one commit (one sync of the journal).
    const auto endTurn = [&]
    {
        if (! transaction.has_value())
            begin();
        transaction->commit = true;
        bool turnCommitted = importer.commit (*transaction);
        transaction.reset();
        place.reset();
        // Outside the write lock, so that the imports that commit meanwhile share the sync. A
        // turn whose sync failed was taken back in the wait, and the import ends with it.
        turnCommitted = waitForDurableCommits() && turnCommitted;
        committed = committed && turnCommitted;
        // Rows a failed commit took back are neither announced nor reported as imported.
        if (turnCommitted && ! options.dryRun)
            importer.notifyImportChanges();
        return turnCommitted;
    };
    // A long restore lets the writers that came meanwhile in between its turns, so that none of
    // them waits for all of its rows.
    const auto betweenRows = [&]
    {
        if (std::chrono::steady_clock::now() - turnBegan < maxImportTurn || ! writeLock.othersWaiting())
            return true;
        if (! endTurn())
            return false;
        begin();
        return true;
    };
    const bool imported = importer.importBuffers (buffers, begin, inOneTurn ? std::function<bool()>() : std::function<bool()> (betweenRows));
    if (! inOneTurn)
        WriteOrderHook::placeTaken();
    if (committed)
        endTurn();
    return imported && committed;
}

//==============================================================================
bool SoundLibrary::updateStoredObjectInfo (const ObjectInfo& info, RowIdSet& updated, std::vector<std::int64_t>& rewritten,
                                           StoredFileLedger::Batch& staged)
{
    Uuid uuid;
    Record record;
    if (! uuidFromBinaryString (info.uuid(), uuid) || uuid.isNull() || ! database->readRecordByUuid (uuid, record))
        return false;

    *record.mutable_info() = info;
    if (hasOwnStoredFile (record.data_type()))
    {
        // Row and stored file keep agreeing: a file that cannot take the information leaves the row too.
        const auto path = getFilePathForUuid (uuid);
        std::string bytes, changed;
        auto file = std::make_unique<ReplacingFile> (path);
        try
        {
            if (! readWholeFile (path, bytes) || ! replaceObjectInfoInBuffer (changed, bytes, info) || ! file->write (changed))
                return false;
        }
        catch (const std::exception&)
        {
            return false;
        }
        stageStoredFile (std::move (file), staged);
        rewritten.push_back (record.id());
    }
    database->writeRecord (record);
    updated.addValue (record.id());
    return true;
}

bool SoundLibrary::updateObjectInfo (const ObjectInfo& info, std::int64_t& firstUpdatedRowId)
{
    RowIdSet updated;
    const bool done = updateObjectInfo (std::vector<ObjectInfo> { info }, updated);
    firstUpdatedRowId = updated.isEmpty() ? 0 : updated.getRangeStart (0);
    return done;
}

bool SoundLibrary::updateObjectInfo (const std::vector<ObjectInfo>& infos, RowIdSet& updated)
{
    if (database == nullptr)
        return false;

    // One commit for the request: the infos before one that fails are kept, as each was alone.
    bool done = true;
    RowIdSet changing;
    std::vector<std::int64_t> rewritten;
    StoredFileLedger::Batch staged;
    const bool committed = writeWithStoredFiles (
        [&] {
            for (const auto& info : infos)
                if (! (done = updateStoredObjectInfo (info, changing, rewritten, staged)))
                    break;
            return true;
        },
        staged);
    // A commit whose sync failed was taken back in the wait: nothing was updated.
    if (! finalizeLibrary (nullptr) || ! committed)
        return false;
    for (std::size_t range = 0; range < changing.getNumRanges(); ++range)
        updated.addRange (changing.getRangeStart (range), changing.getRangeEnd (range));
    for (const auto rowId : rewritten)
        notifyStoredObjectChanged (rowId, true);
    notifySounds ({}, changing);
    return done;
}

//==============================================================================
bool SoundLibrary::exportAll (const ExportOptions& options, std::int32_t& count) { return SoundExporter (*this).exportAll (options, count); }

bool SoundLibrary::exportLibrary (const RowIdSet& rowIds, const ExportOptions& options, std::int32_t& count, bool finalize)
{
    return SoundExporter (*this).exportFromLibrary (rowIds, options, count, finalize);
}

bool SoundLibrary::exportToBuffer (std::int64_t rowId, std::string& buffer, bool excludeRating)
{
    return SoundExporter (*this).exportToBuffer (rowId, buffer, excludeRating);
}

bool SoundLibrary::exportToBuffer (const std::vector<std::int64_t>& rowIds, std::vector<std::string>& buffers, bool excludeRating)
{
    buffers.resize (rowIds.size());
    SoundExporter exporter (*this);
    for (std::size_t i = 0; i < rowIds.size(); ++i)
        if (! exporter.exportToBuffer (rowIds[i], buffers[i], excludeRating))
            return false;
    return true;
}
} // namespace Corvane
