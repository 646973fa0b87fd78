#include "Library/StoredFileLedger.h"

#include "Database/SQLiteSession.h"
#include "Database/SqlText.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <fcntl.h>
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
} // namespace

void StoredFileLedger::open (std::shared_ptr<SQLiteSession> newSession, std::string syncFolder)
{
    // The database's write lock before the ledger's, as a commit takes them.
    const auto writing = newSession->lockForWriting();
    const std::lock_guard lock (mutex);
    session = std::move (newSession);
    folder = std::move (syncFolder);
    placedRecords.clear();
    session->execute (std::string ("CREATE TABLE IF NOT EXISTS ") + tableName + "(Temporary VARCHAR, Target VARCHAR, MovedFrom VARCHAR)");
}

void StoredFileLedger::close()
{
    const std::lock_guard lock (mutex);
    session.reset();
    placedRecords.clear();
}

bool StoredFileLedger::syncFileSystem (const std::string& path)
{
    const int descriptor = ::open (path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // One call for the whole request: a sync of every file and folder costs as much as hundreds.
    const bool synced = ::syncfs (descriptor) == 0;
    ::close (descriptor);
    return synced;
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
        std::error_code error;
        bool renamed = false;
        if (fs::exists (temporaries[i], error))
        {
            fs::rename (temporaries[i], targets[i], error);
            if (error)
                continue;
            renamed = true;
            ++finished;
        }
        // A source goes only when it is this move's: a file dropped there since stays.
        if (! sources[i].empty() && (renamed || fs::equivalent (sources[i], targets[i], error)))
            fs::remove (sources[i], error);
    }
    if (finished > 0)
        std::cerr << "Sound library: " << finished << " stored files of a committed change were put in place at start\n";
    if (! syncFileSystem (folder))
        return; // the records stay for the next start
    session->execute (std::string ("DELETE FROM ") + tableName);
}

void StoredFileLedger::record (Batch& batch)
{
    if (batch.files.empty())
        return;
    const std::lock_guard lock (mutex);
    if (session == nullptr)
        throw Poco::IllegalStateException ("the stored-file ledger is not open");
    if (! syncFileSystem (folder))
        throw Poco::IOException ("the stored files cannot be synced", folder);

    const auto writing = session->lockForWriting();
    for (const auto& range : placedRecords)
        session->execute (std::string ("DELETE FROM ") + tableName + rangeCondition (range));
    batch.removedRecords = placedRecords;

    std::int64_t first = 0;
    for (std::size_t start = 0; start < batch.files.size(); start += rowsPerInsert)
    {
        auto sql = std::string ("INSERT INTO ") + tableName + "(Temporary,Target,MovedFrom) VALUES";
        const auto end = std::min (batch.files.size(), start + rowsPerInsert);
        for (auto i = start; i < end; ++i)
        {
            const auto& pending = batch.files[i];
            sql += i == start ? "(" : ",(";
            sql += quoteSqlString (pending.file->getTemporaryPath()) + "," + quoteSqlString (pending.file->getTargetPath()) + ","
                 + quoteSqlString (pending.movedFrom) + ")";
        }
        session->execute (sql);
        std::int64_t last = 0;
        session->selectInt64 ("SELECT last_insert_rowid()", last);
        if (start == 0)
            first = last - static_cast<std::int64_t> (end - start) + 1;
        batch.records = { first, last };
    }
}

bool StoredFileLedger::place (Batch& batch)
{
    bool placed = true;
    for (auto& pending : batch.files)
    {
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

    const std::lock_guard lock (mutex);
    for (const auto& range : batch.removedRecords)
        placedRecords.erase (std::remove (placedRecords.begin(), placedRecords.end(), range), placedRecords.end());
    batch.removedRecords.clear();
    if (placed && batch.records.second >= batch.records.first)
        placedRecords.push_back (batch.records);
    batch.records = { 0, -1 };
    return placed;
}
} // namespace Corvane
