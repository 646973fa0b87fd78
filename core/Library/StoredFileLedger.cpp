#include "Library/StoredFileLedger.h"

#include "Database/JournalSyncer.h"
#include "Database/SQLiteSession.h"
#include "Database/SqlText.h"
#include "File/FileSyncing.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
std::string rangeCondition (const std::pair<std::int64_t, std::int64_t>& range)
{
    return " WHERE rowid BETWEEN " + std::to_string (range.first) + " AND " + std::to_string (range.second);
}

// Inserts of this many rows share one statement.
constexpr std::size_t rowsPerInsert = 200;

fs::path absoluteNormal (const std::string& path)
{
    std::error_code error;
    auto absolute = fs::absolute (path, error);
    return (error ? fs::path (path) : absolute).lexically_normal();
}

// The path below the folder, or empty when it lies outside.
fs::path below (const std::string& folder, const std::string& path)
{
    auto relative = absoluteNormal (path).lexically_relative (absoluteNormal (folder));
    if (relative.empty() || *relative.begin() == ".." || relative == ".")
        return {};
    return relative;
}
} // namespace

std::string StoredFileLedger::toRecord (const std::string& path) const
{
    // Relative, so that a folder started under another path (a disk mounted elsewhere) still
    // finishes its committed changes. A move's source outside the folder keeps its full path.
    const auto relative = path.empty() ? fs::path() : below (folder, path);
    return relative.empty() ? path : relative.string();
}

std::string StoredFileLedger::fromRecord (const std::string& recorded, bool mustBeInside) const
{
    if (recorded.empty())
        return {};
    const fs::path path (recorded);
    if (path.is_relative())
        return (fs::path (folder) / path).string();
    // Earlier versions recorded full paths: those of this folder still count.
    if (mustBeInside && below (folder, recorded).empty())
        return {};
    return recorded;
}

void StoredFileLedger::open (std::shared_ptr<SQLiteSession> newSession, std::string syncFolder)
{
    // The database's write lock before the ledger's, as a commit takes them.
    const auto writing = newSession->lockForWriting();
    const std::lock_guard lock (mutex);
    session = std::move (newSession);
    folder = std::move (syncFolder);
    placedBatches.clear();
    session->execute (std::string ("CREATE TABLE IF NOT EXISTS ") + tableName + "(Temporary VARCHAR, Target VARCHAR, MovedFrom VARCHAR)");
}

void StoredFileLedger::close()
{
    const std::lock_guard lock (mutex);
    session.reset();
    placedBatches.clear();
}

void StoredFileLedger::recover()
{
    std::shared_ptr<SQLiteSession> current;
    {
        const std::lock_guard lock (mutex);
        current = session;
    }
    if (current == nullptr)
        return;
    const auto writing = current->lockForWriting();
    const std::lock_guard lock (mutex);
    if (session != current)
        return;
    std::vector<std::string> temporaries, targets, sources;
    const std::string from = std::string (" FROM ") + tableName + " ORDER BY rowid";
    session->selectStrings ("SELECT Temporary" + from, temporaries);
    session->selectStrings ("SELECT Target" + from, targets);
    session->selectStrings ("SELECT MovedFrom" + from, sources);
    if (temporaries.empty())
        return;

    const auto count = std::min ({ temporaries.size(), targets.size(), sources.size() });
    std::size_t finished = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        // A full path of another folder names nothing of this one.
        const auto temporary = fromRecord (temporaries[i], true), target = fromRecord (targets[i], true);
        const auto source = fromRecord (sources[i], false);
        if (temporary.empty() || target.empty())
            continue;
        std::error_code error;
        bool renamed = false;
        if (fs::exists (temporary, error))
        {
            fs::rename (temporary, target, error);
            if (error)
                continue;
            renamed = true;
            ++finished;
        }
        // A source goes only when it is this move's: a file dropped there since stays.
        if (! source.empty() && (renamed || fs::equivalent (source, target, error)))
            fs::remove (source, error);
    }
    if (finished > 0)
        std::cerr << "Sound library: " << finished << " stored files of a committed change were put in place at start\n";
    if (! syncFileSystemOf (folder))
        return; // the records stay for the next start
    try
    {
        session->execute (std::string ("DELETE FROM ") + tableName);
    }
    catch (const std::exception& error)
    {
        // A disk without room keeps them: the next start finds the files in place and tries again.
        std::cerr << "Sound library: the records of the stored files put in place stay for the next start (" << error.what() << ")\n";
    }
}

void StoredFileLedger::startSync (Pending& pending)
{
    if (pending.synced == nullptr && pending.file != nullptr && pending.file->isReady())
        pending.synced = syncQueue.open (pending.file->getTemporaryPath());
}

void StoredFileLedger::beginSyncs (Pending& pending)
{
    if (pending.synced == nullptr)
        return;
    syncQueue.start (*pending.synced);
    if (pending.placedEarly && pending.foldersSynced.empty())
        for (const auto& changed : pending.file->getChangedFolders())
            pending.foldersSynced.push_back (syncQueue.sync (changed));
}

namespace
{
bool mayPlaceEarly (const StoredFileLedger::Pending& pending)
{
    return pending.isNew && pending.movedFrom.empty() && ! pending.placedEarly;
}

void addFolders (std::vector<std::string>& list, const StoredFileLedger::Pending& pending)
{
    list.insert (list.end(), pending.file->getChangedFolders().begin(), pending.file->getChangedFolders().end());
}
} // namespace

bool StoredFileLedger::commitIfAbsent (Pending& pending)
{
    // The inode is taken from the temporary name, which is this file's alone: once at the
    // target, another writer's rename may replace it at any moment.
    struct stat status {};
    if (::stat (pending.file->getTemporaryPath().c_str(), &status) != 0 || ! pending.file->commitIfAbsent())
        return false;
    pending.placedEarly = true;
    pending.placedInode = static_cast<std::uint64_t> (status.st_ino);
    return true;
}

bool StoredFileLedger::placeIfAbsent (Pending& pending)
{
    startSync (pending);
    // Its sync holds it open already: the rename need not wait for the sync.
    return pending.synced != nullptr && pending.synced->waitUntilOpen() && commitIfAbsent (pending);
}

void StoredFileLedger::placeNew (Pending& pending)
{
    // Its folder's sync waits for `record`, which syncs each folder of the batch once: a large
    // import brings several files into most folders.
    if (mayPlaceEarly (pending))
        placeIfAbsent (pending);
}

namespace
{
std::string aheadKey (const std::string& path) { return std::filesystem::path (path).lexically_normal().string(); }
} // namespace

void StoredFileLedger::placeAhead (Pending& pending)
{
    if (! pending.movedFrom.empty() || pending.placedEarly)
        return;
    // Entered before the file appears, so that a rebuild's walk that finds it knows whose it is.
    const auto key = aheadKey (pending.file->getTargetPath());
    {
        const std::lock_guard lock (aheadMutex);
        placedAheadTargets.insert (key);
    }
    pending.placedAhead = true;
    if (! placeIfAbsent (pending))
        endPlacedAhead (pending);
}

void StoredFileLedger::endPlacedAhead (Pending& pending)
{
    if (! pending.placedAhead)
        return;
    pending.placedAhead = false;
    const std::lock_guard lock (aheadMutex);
    if (const auto entry = placedAheadTargets.find (aheadKey (pending.file->getTargetPath())); entry != placedAheadTargets.end())
        placedAheadTargets.erase (entry);
}

bool StoredFileLedger::isPlacedAhead (const std::string& path) const
{
    const std::lock_guard lock (aheadMutex);
    return placedAheadTargets.count (aheadKey (path)) != 0;
}

bool StoredFileLedger::keepsPlace (const Pending& pending)
{
    struct stat status {};
    return pending.placedEarly && ::stat (pending.file->getTargetPath().c_str(), &status) == 0
        && static_cast<std::uint64_t> (status.st_ino) == pending.placedInode;
}

void StoredFileLedger::record (Batch& batch)
{
    if (batch.files.empty())
        return;
    std::vector<Placed> earlier;
    {
        const std::lock_guard lock (mutex);
        if (session == nullptr)
            throw Poco::IllegalStateException ("the stored-file ledger is not open");
        earlier = placedBatches;
    }

    // Most files' syncs are open already, many under way since the writer began them.
    for (auto& pending : batch.files)
        startSync (pending);
    const auto sortedUnique = [] (std::vector<std::string>& list)
    {
        std::sort (list.begin(), list.end());
        list.erase (std::unique (list.begin(), list.end()), list.end());
    };

    // The folders hold the temporary files' entries, which a start renames from after the
    // commit, and the renames of the batches placed before, whose records then go. Their syncs
    // run beside the files'. The folders of new files are synced once those took their places;
    // those placed already have their syncs under way.
    batch.folders.clear();
    std::vector<std::string> placingFolders;
    for (const auto& pending : batch.files)
        if (! pending.placedEarly)
            addFolders (mayPlaceEarly (pending) ? placingFolders : batch.folders, pending);
        else if (pending.foldersSynced.empty())
            addFolders (placingFolders, pending);
    sortedUnique (placingFolders);
    std::vector<std::string> folders = batch.folders;
    for (const auto& placed : earlier)
        folders.insert (folders.end(), placed.folders.begin(), placed.folders.end());
    sortedUnique (folders);

    bool synced = true;
    for (auto& pending : batch.files)
    {
        if (! mayPlaceEarly (pending))
            continue;
        // Its sync opens it by its temporary name: the rename waits for that, not for the sync.
        if (pending.synced == nullptr || ! pending.synced->waitUntilOpen())
        {
            synced = false;
            continue;
        }
        commitIfAbsent (pending);
        // A file there already (or no such rename) is placed after the commit, as any other.
        if (! pending.placedEarly)
            addFolders (batch.folders, pending);
    }
    sortedUnique (batch.folders);

    // Every entry the batch makes is in now: the syncs of its files and folders, started
    // together, share the journal commit that the first of them asks for.
    for (auto& pending : batch.files)
        if (pending.synced != nullptr)
            syncQueue.start (*pending.synced);
    std::vector<std::shared_ptr<FileSyncQueue::Ticket>> folderSyncs;
    folderSyncs.reserve (folders.size() + placingFolders.size());
    for (const auto& changed : folders)
        if (! std::binary_search (placingFolders.begin(), placingFolders.end(), changed))
            folderSyncs.push_back (syncQueue.sync (changed));
    for (const auto& changed : placingFolders)
        folderSyncs.push_back (syncQueue.sync (changed));

    for (auto& pending : batch.files)
        synced = pending.synced != nullptr && pending.synced->wait() && synced;
    for (auto& pending : batch.files)
        for (auto& sync : pending.foldersSynced)
            synced = sync->wait() && synced;
    for (auto& sync : folderSyncs)
        synced = sync->wait() && synced;
    if (! synced)
    {
        removePlacedEarly (batch);
        throw Poco::IOException ("the stored files cannot be synced", folder);
    }

    try
    {
        const std::lock_guard lock (mutex);
        if (session == nullptr)
            throw Poco::IllegalStateException ("the stored-file ledger is not open");
        const auto writing = session->lockForWriting();
        batch.removedRecords.clear();
        for (const auto& placed : earlier)
        {
            session->execute (std::string ("DELETE FROM ") + tableName + rangeCondition (placed.records));
            batch.removedRecords.push_back (placed.records);
        }

        std::vector<const Pending*> renamed;
        for (const auto& pending : batch.files)
            if (! pending.placedEarly)
                renamed.push_back (&pending);
        batch.records = { 0, -1 };
        std::int64_t first = 0;
        for (std::size_t start = 0; start < renamed.size(); start += rowsPerInsert)
        {
            auto sql = std::string ("INSERT INTO ") + tableName + "(Temporary,Target,MovedFrom) VALUES";
            const auto end = std::min (renamed.size(), start + rowsPerInsert);
            for (auto i = start; i < end; ++i)
            {
                const auto& pending = *renamed[i];
                sql += i == start ? "(" : ",(";
                sql += quoteSqlString (toRecord (pending.file->getTemporaryPath())) + "," + quoteSqlString (toRecord (pending.file->getTargetPath()))
                     + "," + quoteSqlString (toRecord (pending.movedFrom)) + ")";
            }
            session->execute (sql);
            std::int64_t last = 0;
            session->selectInt64 ("SELECT last_insert_rowid()", last);
            if (start == 0)
                first = last - static_cast<std::int64_t> (end - start) + 1;
            batch.records = { first, last };
        }
        addUndoStep (batch);
    }
    catch (...)
    {
        removePlacedEarly (batch);
        throw;
    }
}

bool StoredFileLedger::syncPlaced()
{
    std::vector<std::string> folders;
    std::vector<std::pair<std::int64_t, std::int64_t>> batches;
    {
        const std::lock_guard lock (mutex);
        for (const auto& placed : placedBatches)
        {
            folders.insert (folders.end(), placed.folders.begin(), placed.folders.end());
            batches.push_back (placed.records);
        }
    }
    std::sort (folders.begin(), folders.end());
    folders.erase (std::unique (folders.begin(), folders.end()), folders.end());
    // Side by side: one journal commit serves them all.
    std::vector<std::shared_ptr<FileSyncQueue::Ticket>> syncs;
    syncs.reserve (folders.size());
    for (const auto& changed : folders)
        syncs.push_back (syncQueue.sync (changed));
    bool synced = true;
    for (auto& sync : syncs)
        synced = sync->wait() && synced;
    if (! synced)
        return false;

    // Batches placed meanwhile keep their folders: their renames may have come after the syncs.
    const std::lock_guard lock (mutex);
    for (auto& placed : placedBatches)
        if (std::find (batches.begin(), batches.end(), placed.records) != batches.end())
            placed.folders.clear();
    return true;
}

void StoredFileLedger::addUndoStep (const Batch& batch)
{
    // What the commit's undo takes back beside its rows: the records, then the files put in place
    // before the commit and the temporary files beside their targets. Each is found by path; a
    // placed file only while it is still the one placed.
    std::vector<std::string> temporaries;
    std::vector<std::pair<std::string, std::uint64_t>> placed;
    for (const auto& pending : batch.files)
        if (pending.placedEarly)
            placed.emplace_back (pending.file->getTargetPath(), pending.placedInode);
        else
            temporaries.push_back (pending.file->getTemporaryPath());
    CommitUndoLog::Step step;
    if (batch.records.second >= batch.records.first)
        step.inTransaction = [on = session.get(), records = batch.records] {
            on->execute (std::string ("DELETE FROM ") + tableName + rangeCondition (records));
        };
    step.afterwards = [temporaries = std::move (temporaries), placed = std::move (placed)] {
        for (const auto& path : temporaries)
            ::unlink (path.c_str());
        for (const auto& [path, inode] : placed)
            if (struct stat status {}; ::stat (path.c_str(), &status) == 0 && static_cast<std::uint64_t> (status.st_ino) == inode)
                ::unlink (path.c_str());
    };
    session->addUndoStep (std::move (step));
}

void StoredFileLedger::removePlacedEarly (Pending& pending)
{
    if (! pending.placedEarly)
        return;
    // Another writer's file may stand there meanwhile: it stays.
    if (keepsPlace (pending))
        ::unlink (pending.file->getTargetPath().c_str());
    pending.placedEarly = false;
}

void StoredFileLedger::removePlacedEarly (Batch& batch)
{
    for (auto& pending : batch.files)
        removePlacedEarly (pending);
}

void StoredFileLedger::withdraw (Batch& batch)
{
    removePlacedEarly (batch);
    batch.files.clear();
}

bool StoredFileLedger::place (Batch& batch)
{
    // A commit that a power cut takes back must find every old file at its place and every
    // source of a move where it was: nothing is renamed before the commit is on the disk. New
    // files placed before the commit need no wait; the request's answer waits for it.
    const bool renames = std::any_of (batch.files.begin(), batch.files.end(),
                                      [] (const Pending& pending) { return ! pending.placedEarly || ! pending.movedFrom.empty(); });
    // A commit whose sync fails is taken back in that wait, with its records and files.
    const bool durable = ! renames || JournalSyncer::waitForCommitsOfThisThread();
    bool placed = durable;
    for (auto& pending : batch.files)
    {
        if (! durable)
        {
            pending.file->release();
            continue;
        }
        if (! pending.file->commit())
        {
            // Its record stays, and the start puts it in place.
            pending.file->release();
            placed = false;
            continue;
        }
        std::error_code ignored;
        if (! pending.movedFrom.empty())
            fs::remove (pending.movedFrom, ignored);
    }
    batch.files.clear();

    Placed done { batch.records, std::move (batch.folders) };
    const std::lock_guard lock (mutex);
    for (const auto& range : batch.removedRecords)
        placedBatches.erase (std::remove_if (placedBatches.begin(), placedBatches.end(), [&] (const Placed& earlier) { return earlier.records == range; }),
                             placedBatches.end());
    batch.removedRecords.clear();
    batch.folders.clear();
    if (placed && done.records.second >= done.records.first)
        placedBatches.push_back (std::move (done));
    batch.records = { 0, -1 };
    return placed;
}
} // namespace Corvane
