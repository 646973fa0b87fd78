#pragma once

#include "Library/ReplacingFile.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Corvane
{
class SQLiteSession;

/** Puts the stored files that a transaction of the sound library names in place, so that no kill,
    refused commit or power cut leaves a row naming a file without its whole content, nor a file
    that no row owns once the library has started.

    Each file is written beside its target first (a `ReplacingFile`). Just before the transaction
    commits, `record` syncs the file system (the files' data and their folders' entries reach the
    disk) and enters the pending renames into a table of the same database file, inside that
    transaction; after the commit `place` runs the renames. A start after a stop between the
    commit and the renames finishes them (`recover`); after one before the commit there is no
    record, and the start's sweep removes the temporary files. A refused commit leaves the
    temporary files to their owners, which remove them. */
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
    };

    /** Uses the database of this session (creating the ledger's table) and syncs the file system
        holding this folder. Throws what the database throws. */
    void open (std::shared_ptr<SQLiteSession> session, std::string folder);
    /** Forgets the session. */
    void close();

    /** Runs the renames that committed transactions recorded and did not run, removes the
        sources of moves that were finished, and then forgets every record. */
    void recover();

    /** Inside the caller's transaction, right before its commit: syncs the file system, forgets
        the records of batches placed earlier and records this batch's renames. Nothing for a
        batch without files. Throws when the sync or the database fails: the commit must not
        happen then. */
    void record (Batch& batch);

    /** After the commit: puts the batch's files in place (in their order) and removes the sources
        of moves. False when a file could not take its place; its record stays for the next start. */
    bool place (Batch& batch);

    /** Syncs the file system holding the folder; false when that failed. */
    static bool syncFileSystem (const std::string& folder);

    /** The table's name. */
    static constexpr const char* tableName = "PendingStoredFiles";

private:
    std::mutex mutex;
    std::shared_ptr<SQLiteSession> session;
    std::string folder;
    /** Records of placed batches, forgotten by the next `record` once its sync made the renames durable. */
    std::vector<std::pair<std::int64_t, std::int64_t>> placedRecords;
};
} // namespace Corvane
