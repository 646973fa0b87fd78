#pragma once

#include "Library/FileSyncQueue.h"
#include "Library/ReplacingFile.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Corvane
{
class SQLiteSession;

/** Puts the stored files that a transaction of the sound library names in place, so that no kill,
    refused commit or power cut leaves a row naming a file without its whole content, nor a file
    that no row owns once the library has started.

    Each file is written beside its target first (a `ReplacingFile`) and its data synced on the
    ledger's sync threads (`startSync`), together with its batch's others once they took their
    places (`beginSyncs`, `record`). Just before the transaction
    commits, `record` waits for those syncs, syncs the folders whose entries changed and enters
    the pending renames into a table of the same database file, inside that transaction; after
    the commit `place` runs the renames, which the next `record` syncs with its own folders. A start
    after a stop between the commit and the renames finishes them (`recover`); after one before
    the commit there is no record, and the start's sweep removes the temporary files. A refused
    commit leaves the temporary files to their owners, which remove them.

    A new file (`Pending::isNew`) takes its place before the commit already, before its folder's
    sync, so that one sync holds both its entry and its name and no later one is owed: it needs no
    record, since a stop before the commit leaves a stored file without a row, which the start's
    sweep removes too. A writer places it before its transaction where it expects a new row
    (`placeAhead`, whose folder's sync then runs beside the rows), or as soon as its row is in
    (`placeNew`, whose folder `record` syncs once with the batch's other files there); `record`
    places those it did not. A commit that does not follow `record` calls `withdraw`. */
class StoredFileLedger
{
public:
    /** One stored file waiting for its transaction. */
    struct Pending
    {
        /** The new content, beside its target. */
        std::unique_ptr<ReplacingFile> file;
        /** The file it was moved from, removed once it is in place; empty for a copy. */
        std::string movedFrom;
        /** The sync of the file's data, once `startSync` asked for it. */
        std::shared_ptr<FileSyncQueue::Ticket> synced;
        /** Set by a writer whose transaction inserts the file's row where no row was before it:
            the file may take its place before the commit. Never for a replaced or moved file,
            whose old row or source a stop before the commit must find as it was. */
        bool isNew = false;
        /** Set by `placeNew` or `record` when the file took its place before the commit. */
        bool placedEarly = false;
        /** The syncs of the folders a file placed by `placeNew` changed. */
        std::vector<std::shared_ptr<FileSyncQueue::Ticket>> foldersSynced {};
        /** The placed file's inode, so that taking it back never removes a file that replaced it. */
        std::uint64_t placedInode = 0;
        /** Set by `placeAhead` when the file took its place, until `endPlacedAhead`. */
        bool placedAhead = false;
    };

    /** The stored files of one transaction, and what `record` entered for them. */
    struct Batch
    {
        /** The files, in the order they were written. */
        std::vector<Pending> files;
        /** The first and last record of the files; none before `record`. */
        std::pair<std::int64_t, std::int64_t> records { 0, -1 };
        /** Records of earlier batches that `record` removed in this transaction. */
        std::vector<std::pair<std::int64_t, std::int64_t>> removedRecords;
        /** The folders whose entries the files change, found by `record`. */
        std::vector<std::string> folders;
    };

    /** Uses the database of this session (creating the ledger's table) and syncs the file system
        holding this folder. Throws what the database throws. */
    void open (std::shared_ptr<SQLiteSession> session, std::string folder);
    /** Forgets the session. */
    void close();

    /** Runs the renames that committed transactions recorded and did not run, removes the
        sources of moves that were finished, and then forgets every record. */
    void recover();

    /** Opens a file written in full for the sync of its data on the ledger's threads, which
        `beginSyncs` or `record` starts (or the syncs held back beside it, once there are enough of
        them); `record` waits for it. Opened at once, the file may be renamed meanwhile. Nothing
        when that was done already. */
    void startSync (Pending& pending);

    /** Starts the sync of the file's data, and for a file placed early those of its folders, while
        the writer goes on: a writer calls it for its files together once all of them took their
        places, so that their syncs share the file system's journal commit. */
    void beginSyncs (Pending& pending);

    /** Inside the caller's transaction, once the row of a new file (`Pending::isNew`) is in:
        puts the file in place where no file is; `record` syncs its folder with the batch's others.
        Nothing for any other file or when the place is taken; `record` then deals with it as before. */
    void placeNew (Pending& pending);

    /** Before the caller's transaction, for a file whose row is expected to be new: puts it in
        place where no file is; `beginSyncs` has its folders synced meanwhile. Inside the transaction the
        caller keeps it only when its row turned out new and `keepsPlace`; otherwise it takes it
        back with `removePlacedEarly` and stages the content as a replacement. */
    void placeAhead (Pending& pending);

    /** At the turn of the rows of a file placed by `placeAhead`, or once it was taken back: from
        then on it is a file like any other of the batch. Until then it belongs to its import, and
        a rebuild passes it by (`isPlacedAhead`), since the import may still take it back. */
    void endPlacedAhead (Pending& pending);

    /** Whether a file stands where `placeAhead` put it and its rows' turn has not come. */
    bool isPlacedAhead (const std::string& path) const;

    /** Whether the file placed early still stands at its target (no other writer's rename or
        removal came since). Meaningful inside a transaction, when no other writer places files. */
    static bool keepsPlace (const Pending& pending);

    /** Removes a file that took its place before a commit that did not happen (its row went). */
    static void removePlacedEarly (Pending& pending);

    /** Inside the caller's transaction, right before its commit: waits until the batch's files'
        data and their folders' entries are on the disk, syncs the folders of the batches placed
        before and forgets their records, puts the new files in place (where no file is) and
        records the other files' renames. Nothing for a batch without files.
        Throws when a sync or the database fails, the new files taken back: the commit must not
        happen then. */
    void record (Batch& batch);

    /** After a commit that did not happen: removes the files that `record` put in place and
        forgets the batch (its temporary files go with it), so every target is as it was. */
    void withdraw (Batch& batch);

    /** After the commit: waits until the commit is on the disk, then puts the batch's other files
        in place (in their order) and removes the sources of moves; the next `record` syncs the
        renames and forgets the batch's records. False when a file could not take its place (its
        record stays for the next start), or when the commit's sync failed: the wait took the commit
        back, with the records and the files that `record` left for it to take (a batch of new
        files alone waits for no sync here, and its writer's own wait takes it back). */
    bool place (Batch& batch);

    /** Syncs the folders of the batches placed so far, so that the next `record` owes no sync for
        them (it still forgets their records in its transaction). A start calls it before it
        serves: its own writes are on the disk then, and the first request pays only for its
        own. False when a sync failed; `record` tries those again. */
    bool syncPlaced();

    /** The table's name. */
    static constexpr const char* tableName = "PendingStoredFiles";

private:
    /** The records of a placed batch and the folders its renames changed. */
    struct Placed
    {
        std::pair<std::int64_t, std::int64_t> records;
        std::vector<std::string> folders;
    };

    /** The path as the table holds it: below the folder, relative to it. */
    std::string toRecord (const std::string& path) const;
    /** A recorded path as a path of this folder; empty for a full path outside it where it must
        lie inside. */
    std::string fromRecord (const std::string& recorded, bool mustBeInside) const;
    /** Puts a file in place where no file is; false when it did not take its place. */
    bool placeIfAbsent (Pending& pending);
    /** Puts the file at its target where no file is, noting that it did; false when it did not. */
    static bool commitIfAbsent (Pending& pending);
    /** Removes the files of the batch that took their places before the commit. */
    static void removePlacedEarly (Batch& batch);
    /** Inside the transaction, once the batch is recorded: what takes back its records and files
        should the commit's sync fail. */
    void addUndoStep (const Batch& batch);

    std::mutex mutex;
    std::shared_ptr<SQLiteSession> session;
    std::string folder;
    /** Placed batches, whose records the next `record` forgets once it synced their folders. */
    std::vector<Placed> placedBatches;
    /** The targets of the files placed ahead of their rows' turn (one entry for each placing). */
    mutable std::mutex aheadMutex;
    std::multiset<std::string> placedAheadTargets;
    // The syncs of a request (a file and a folder a sound, started together) share one journal
    // commit when all of them are begun before it ends; each one begun later waits for a flush of
    // its own. Enough threads for the requests in flight; they end again with the syncs.
    FileSyncQueue syncQueue { 32 };
};
} // namespace Corvane
