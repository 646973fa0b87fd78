// The sound library's edits of its records: duplicates, deletes, tags, metadata and the
// example record. Each keeps the row, the stored file and the listeners in step.

#include "Database/JournalSyncer.h"
#include "Database/SoundDatabase.h"
#include "Database/SoundDatabaseRecordTypeHandler.h"
#include "File/DiskSpace.h"
#include "File/FileOpening.h"
#include "File/FileSyncing.h"
#include "Library/FileSyncQueue.h"
#include "Library/LibraryRoot.h"
#include "Library/ReplacingFile.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Library/StoredSoundRenaming.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Storage/ObjectDescription.h"

#include <Poco/Data/Extraction.h>
#include <Poco/NumberParser.h>
#include <Poco/UUIDGenerator.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_set>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;


Uuid uuidOfRecord (const SoundDatabase::Record& record)
{
    Uuid uuid;
    uuidFromBinaryString (record.info().uuid(), uuid);
    return uuid;
}
} // namespace

bool SoundLibrary::hasOwnStoredFile (std::int32_t dataType)
{
    return dataType != SD::DATA_TYPE_SAMPLE && dataType != SD::DATA_TYPE_MULTISAMPLE;
}

bool SoundLibrary::readWholeFile (const std::string& path, std::string& bytes)
{
    std::ifstream input (path, std::ios::binary);
    if (! input)
        return false;
    bytes.assign (std::istreambuf_iterator<char> (input), {});
    return ! input.bad();
}

Uuid SoundLibrary::makeTimeBasedUuid() { return Uuid::fromPoco (Poco::UUIDGenerator::defaultGenerator().create()); }

std::unique_ptr<ReplacingFile> SoundLibrary::stageStoredObjectInfo (const std::string& path, const Record& example,
                                                                    const std::set<std::int32_t>& columns, const std::string& contentPath,
                                                                    std::optional<std::int32_t> alsoRename, bool* writeFailed)
{
    if (writeFailed != nullptr)
        *writeFailed = false;
    try
    {
        std::string bytes;
        if (! readWholeFile (contentPath.empty() ? path : contentPath, bytes))
            return nullptr;

        Record stored;
        if (! readObjectInfoFromBuffer (bytes, *stored.mutable_info()))
            return nullptr;
        for (const auto column : columns)
            if (const auto* handler = SoundDatabase::getColumnTypeHandler (column))
                handler->copy (example, stored);

        std::string rewritten;
        if (! replaceObjectInfoInBuffer (rewritten, bytes, stored.info()))
            return nullptr;
        // A type whose message carries no name keeps its message as it is.
        if (alsoRename.has_value())
            renameStoredSound (*alsoRename, rewritten, example.info().name());
        auto file = std::make_unique<ReplacingFile> (path);
        if (! file->write (rewritten))
        {
            if (writeFailed != nullptr)
                *writeFailed = true;
            return nullptr;
        }
        return file;
    }
    catch (const std::exception&)
    {
        if (writeFailed != nullptr)
            *writeFailed = true;
        return nullptr;
    }
}

bool SoundLibrary::replaceStoredObjectInfo (const std::string& path, const std::string& bytes, const ObjectInfo& info)
{
    try
    {
        std::string rewritten;
        if (! replaceObjectInfoInBuffer (rewritten, bytes, info))
            return false;
        return ReplacingFile (path).writeAndCommit (rewritten);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool SoundLibrary::replaceStoredObjectInfo (const std::string& path, const ObjectInfo& info)
{
    std::string bytes;
    return readWholeFile (path, bytes) && replaceStoredObjectInfo (path, bytes, info);
}

bool SoundLibrary::waitForDurableCommits() { return JournalSyncer::waitForCommitsOfThisThread(); }

void SoundLibrary::makeRoomForDeletion()
{
    // Told before it is given up: the room it gives back ends the shortage.
    const auto shortage = DiskSpace::check (databaseFolder);
    if (shortage == DiskSpace::Shortage::none)
        spaceReserve.keep();
    else if (spaceReserve.giveUp())
        std::cerr << "Sound library: " << DiskSpace::describe (shortage, rootFolder) << "; the space reserve was given up for a deletion\n";
}

bool SoundLibrary::makeRoomForWrite()
{
    // What a deletion freed goes back to the reserve before any write takes it; without the
    // reserve the next deletion on a full disk would have no room for its commit.
    if (spaceReserve.getPath().empty() || spaceReserve.keep())
        return true;
    std::cerr << "Sound library: a write is refused until the disk holding " << rootFolder
              << " has room for the space reserve that deletions on a full disk need\n";
    return false;
}

std::unique_ptr<SoundLibrary::ReadingBeforeTheTree> SoundLibrary::readBeforeTheTree() noexcept
{
    try
    {
        auto* library = getInstanceIfCreated();
        auto* db = library != nullptr ? library->getDatabase() : nullptr;
        if (db != nullptr && db->getSession() != nullptr)
            return std::make_unique<ReadingBeforeTheTree> (db->getSession());
    }
    catch (const std::exception& error)
    {
        std::cerr << "Sound library: " << error.what() << "\n";
    }
    return nullptr;
}

bool SoundLibrary::writeBesideTheLibrary (const std::function<bool()>& write)
{
    if (database == nullptr)
        return write();
    // Held through the write: a deletion that gives the reserve up meanwhile keeps its room.
    const auto writing = database->getSession()->lockForWriting();
    return makeRoomForWrite() && write();
}

bool SoundLibrary::syncRemovalOf (const std::string& folder)
{
    return FileSyncQueue::syncNow (fs::path (folder).parent_path().string());
}

std::vector<SoundLibrary::Record> SoundLibrary::readExistingRecords (const RowIdSet& rowIds)
{
    // One statement per run (ids alone go in lists): the work follows the rows there are, not
    // the span of ids the set names.
    std::vector<Record> records;
    if (! rowIds.isEmpty())
        database->getSession()->executeForRowIds ("SELECT * FROM " + database->getSqlTableName(),
                                                  new Poco::Data::Extraction<std::vector<Record>> (records), rowIds,
                                                  database->minRangeForBetween, database->maxIdsPerInList);
    std::sort (records.begin(), records.end(), [] (const Record& a, const Record& b) { return a.id() < b.id(); });
    return records;
}

void SoundLibrary::callListenersWithTreeLocked (const std::function<void (Listener&)>& call)
{
    // What listeners read under the tree (their rows' information) waits for no sync there.
    auto* context = dynamic_cast<ProductContext*> (root);
    const auto reading = context != nullptr && ! context->getObjectTreeLock().isLockedByCurrentThread() ? readBeforeTheTree() : nullptr;
    std::optional<RecursiveSharedMutex::ScopedWriteLock> treeLock;
    if (context != nullptr)
        treeLock.emplace (context->getObjectTreeLock());
    callListeners (call);
}

void SoundLibrary::stageStoredFile (std::unique_ptr<ReplacingFile> file, StoredFileLedger::Batch& staged)
{
    StoredFileLedger::Pending pending { std::move (file), {}, {} };
    storedFileLedger.startSync (pending);
    staged.files.push_back (std::move (pending));
}

bool SoundLibrary::writeWithStoredFiles (const std::function<bool()>& write, StoredFileLedger::Batch& staged)
{
    // Held until the files are in place, so that no other writer of the library comes between.
    const auto writing = database->getSession()->lockForWriting();
    if (! makeRoomForWrite())
    {
        storedFileLedger.withdraw (staged);
        return false;
    }
    bool committed = false;
    {
        SQLiteDatabase::ScopedTransaction transaction (*database);
        transaction.commit = write();
        if (transaction.commit)
        {
            try
            {
                storedFileLedger.record (staged);
            }
            catch (const std::exception& error)
            {
                std::cerr << "Sound library: a change is not committed: " << error.what() << "\n";
                transaction.commit = false;
            }
        }
        committed = transaction.finish();
    }
    if (! committed)
    {
        // The temporary files go with their entries; every target stays as it was.
        storedFileLedger.withdraw (staged);
        return false;
    }
    // False once a commit whose sync failed was taken back.
    return storedFileLedger.place (staged);
}

//==============================================================================
void SoundLibrary::makeNameUnique (std::int32_t dataType, ObjectInfo& info)
{
    const auto& name = info.name();

    // The base and the number after its last "_": "Pad_7" is Pad and 7, "Pad_" is Pad and 0,
    // "Pad2" is itself with no number, "12" is itself and 12.
    auto digitsStart = name.size();
    while (digitsStart > 0 && name[digitsStart - 1] >= '0' && name[digitsStart - 1] <= '9')
        --digitsStart;
    std::string base = name;
    std::int64_t suffix = 0;
    const auto digits = name.substr (digitsStart);
    const auto parseDigits = [] (const std::string& text) {
        // A run too long for 64 bits counts as the largest number.
        std::int64_t value = 0;
        for (const char c : text)
            value = value > (std::numeric_limits<std::int64_t>::max() - 9) / 10 ? std::numeric_limits<std::int64_t>::max()
                                                                                   : value * 10 + (c - '0');
        return value;
    };
    if (digitsStart == 0 && ! digits.empty())
        suffix = parseDigits (digits);
    else if (digitsStart > 0 && name[digitsStart - 1] == '_')
    {
        base = name.substr (0, digitsStart - 1);
        suffix = parseDigits (digits);
    }

    std::string pattern;
    for (const char c : base)
    {
        pattern += c;
        if (c == '$')
            pattern += '$';
    }
    pattern += "$_%";

    const std::string additionalType = info.additional_type_size() > 0 ? info.additional_type (0) : std::string();
    std::vector<std::string> names;
    database->getNamesLike (dataType, additionalType, pattern, '$', names);

    std::set<std::int64_t> taken;
    for (const auto& existing : names)
    {
        if (existing.size() <= base.size() + 1)
            continue;
        std::string number;
        for (const char c : existing.substr (base.size() + 1))
            if (c != ',')
                number += c;
        Poco::Int64 value = 0;
        if (Poco::NumberParser::tryParse64 (number, value) && value > 0)
            taken.insert (value);
    }
    const auto ceiling = taken.empty() ? 0 : *taken.rbegin();

    auto candidate = suffix < 1 ? 2 : (suffix == std::numeric_limits<std::int64_t>::max() ? suffix : suffix + 1);
    while (candidate <= ceiling && taken.count (candidate) != 0 && candidate < std::numeric_limits<std::int64_t>::max())
        ++candidate;

    info.set_name (base + "_" + std::to_string (candidate));
}

//==============================================================================
bool SoundLibrary::duplicateSound (const std::vector<std::int64_t>& sourceIds, const DuplicateOptions& options, DuplicateResult& result)
{
    if (database == nullptr)
        return false;

    const auto firstResult = result.resultIds.size();
    result.resultIds.reserve (result.resultIds.size() + sourceIds.size());
    RowIdSet added;
    const auto generation = getWorkGeneration();
    StoredFileLedger::Batch staged;
    const bool committed = writeWithStoredFiles (
        [&] {
            for (const auto sourceId : sourceIds)
            {
                // A stopping program leaves the copies not made yet as failed.
                if (sourceId == 0 || wasAbandonedSince (generation))
                {
                    result.resultIds.push_back (0);
                    result.resultUuids.push_back (Uuid());
                    if (sourceId != 0)
                        result.failedIds.push_back (sourceId);
                    continue;
                }

                const auto copy = duplicateOne (sourceId, options, staged);
                const bool failed = copy.first == 0;
                result.resultUuids.push_back (failed ? Uuid() : copy.second);
                result.resultIds.push_back (copy.first);
                if (failed)
                    result.failedIds.push_back (sourceId);
                else
                    added.addValue (copy.first);
            }
            return true;
        },
        staged);

    // A commit whose sync failed was taken back in the wait.
    if (! committed || ! waitForDurableCommits())
    {
        // Nothing was copied: every copy made is reported as failed.
        for (auto i = firstResult; i < result.resultIds.size(); ++i)
            if (result.resultIds[i] != 0)
            {
                result.resultIds[i] = 0;
                result.resultUuids[i] = Uuid();
                result.failedIds.push_back (sourceIds[i - firstResult]);
            }
        return false;
    }
    if (! added.isEmpty())
        callListenersWithTreeLocked ([this, &added] (Listener& listener) { listener.soundsAdded (*this, added); });
    return true;
}

std::pair<std::int64_t, Uuid> SoundLibrary::duplicateOne (std::int64_t sourceId, const DuplicateOptions& options,
                                                         StoredFileLedger::Batch& staged)
{
    Record record;
    if (! database->readRecordWhereInt (SD::COLUMN_ID, sourceId, record))
        return {};
    const auto sourcePath = getFilePathForUuid (uuidOfRecord (record));
    std::error_code error;
    if (sourcePath.empty() || ! fs::is_regular_file (sourcePath, error))
        return {};

    auto& info = *record.mutable_info();
    if (options.rename)
        makeNameUnique (record.data_type(), info);
    if (options.clearWriteProtect)
        info.set_write_protected (false);
    const auto uuid = makeTimeBasedUuid();
    info.set_uuid (uuidToBinaryString (uuid));

    auto file = stageStoredObjectInfo (getFilePathForUuid (uuid), record, allColumns(), sourcePath);
    if (file == nullptr)
        return {};

    try
    {
        SQLiteDatabase::ScopedTransaction row (*database);
        record.set_id (0);
        database->writeRecord (record);
        const auto rowId = database->getLastInsertRowId();
        row.commit = rowId != 0;
        if (rowId != 0)
        {
            stageStoredFile (std::move (file), staged);
            return { rowId, uuid };
        }
    }
    catch (const std::exception&)
    {
    }
    return {};
}

const std::set<std::int32_t>& SoundLibrary::allColumns()
{
    static const std::set<std::int32_t> columns = [] {
        std::set<std::int32_t> all;
        for (std::int32_t column = SD::COLUMN_UUID; column <= SD::COLUMN_WRITE_PROTECTED; ++column)
            all.insert (column);
        return all;
    }();
    return columns;
}

//==============================================================================
bool SoundLibrary::deleteSound (const std::vector<std::int64_t>& rowIds) { return deleteSound (toRowIdSet (rowIds)); }

bool SoundLibrary::deleteSound (const RowIdSet& rowIds)
{
    return deleteRows ([&rowIds] { return rowIds; });
}

bool SoundLibrary::deleteRows (const std::function<RowIdSet()>& rowsToDelete)
{
    if (database == nullptr)
        return false;

    // Held until the files are gone, so that no import of the same sound comes between row and file.
    auto writing = database->getSession()->lockForWriting();
    makeRoomForDeletion();
    const auto rowIds = rowsToDelete();
    std::vector<Record> records;
    RowIdSet present;
    {
        SQLiteDatabase::ScopedTransaction transaction (*database);
        // The listeners hear of the rows there were, not of the whole span the set names.
        records = readExistingRecords (rowIds);
        for (const auto& record : records)
            present.addValue (record.id());
        database->deleteRows (rowIds);
        transaction.commit = true;
        // A refused commit leaves every row and file in place, and nobody is told otherwise.
        if (! transaction.finish())
            return false;
    }

    // The files stay until the commit is on the disk: a commit that a power cut takes back
    // brings the rows back, and they must find their files. A commit that cannot be made durable
    // is taken back in the wait, so that the error it answers leaves the library as it was.
    if (! waitForDurableCommits())
        return false;

    // Each file first takes a temporary name beside it, which is quick and which a start
    // removes; freeing its blocks waits for the device and is left to the removal thread.
    std::atomic<bool> removed { true };
    std::vector<std::string> paths (records.size()), aside (records.size());
    // Files removed at once, where a full folder took no new name: those cannot come back.
    std::vector<char> gone (records.size(), 0);
    storedFileRemovals.run (records.size(), [&] (std::size_t i)
    {
        if (! removed.load())
            return;
        paths[i] = getFilePathForUuid (uuidOfRecord (records[i]));
        if (paths[i].empty())
            return;
        auto temporary = temporaryPathBeside (paths[i]);
        std::error_code error;
        fs::rename (paths[i], temporary, error);
        if (! error)
            aside[i] = std::move (temporary);
        // A file already gone is no failure.
        else if (error == std::errc::no_such_file_or_directory)
            paths[i].clear();
        else if (fs::remove (paths[i], error))
            gone[i] = 1;
        else if (error && error != std::errc::no_such_file_or_directory)
            removed = false;
    });

    // The renames reach the disk before the answer: a file found under its own name after a
    // cut would be taken for a sound that lost its row.
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (! aside[i].empty() || gone[i] != 0)
            folders.push_back (fs::path (paths[i]).parent_path().string());
    if (removed && ! syncFolders (folders))
        removed = false;
    if (! removed)
    {
        std::vector<Record> kept;
        for (std::size_t i = 0; i < records.size(); ++i)
        {
            std::error_code ignored;
            if (! aside[i].empty())
                fs::rename (aside[i], paths[i], ignored);
            if (gone[i] == 0)
                kept.push_back (records[i]);
        }
        putRowsBack (kept);
        return false;
    }
    storedFileRemover.remove (std::move (aside));
    writing.unlock();
    if (! present.isEmpty())
        callListenersWithTreeLocked ([this, &present] (Listener& listener) { listener.soundsRemoved (*this, present); });
    return true;
}

bool SoundLibrary::putRowsBack (const std::vector<Record>& records)
{
    try
    {
        SQLiteDatabase::ScopedTransaction transaction (*database);
        // A failed sync leaves it live: taken back, it would bring back what it took back.
        database->getSession()->neverUndo();
        for (const auto& record : records)
            database->writeRecord (record);
        transaction.commit = true;
        if (! transaction.finish())
            return false;
    }
    catch (const std::exception& error)
    {
        std::cerr << "Sound library: rows of a change whose files could not follow it cannot be put back: " << error.what() << "\n";
        return false;
    }
    waitForDurableCommits();
    return true;
}

bool SoundLibrary::syncFolders (std::vector<std::string> folders)
{
    std::sort (folders.begin(), folders.end());
    folders.erase (std::unique (folders.begin(), folders.end()), folders.end());
    if (folders.empty())
        return true;
    // One folder's entries alone, or one sync of the file system for the entries of many.
    return folders.size() == 1 ? syncFolder (folders.front()) : syncFileSystemOf (dataFolder);
}

bool SoundLibrary::deleteAllSoundsForType (const std::vector<std::int32_t>& dataTypes)
{
    if (database == nullptr)
        return false;
    return deleteRows ([&]
                       {
                           RowIdSet rowIds;
                           database->getIdsForDataTypes (dataTypes, rowIds);
                           return rowIds;
                       });
}

//==============================================================================
bool SoundLibrary::updateMetadata (const RowIdSet& rowIds, std::set<std::int32_t> columns, const Record& example)
{
    if (database == nullptr)
        return false;

    // Numbers outside the table's columns are ignored, and so are a row's key and the type of its
    // stored file, which one value would give every row of the set.
    for (auto it = columns.begin(); it != columns.end();)
        it = SoundDatabase::getColumnTypeHandler (*it) == nullptr || *it == SD::COLUMN_ID || *it == SD::COLUMN_UUID || *it == SD::COLUMN_DATA_TYPE
               ? columns.erase (it)
               : std::next (it);

    const auto generation = getWorkGeneration();
    const bool renames = columns.count (SD::COLUMN_NAME) != 0;
    RowIdSet changed;
    std::vector<std::int64_t> rewritten;
    StoredFileLedger::Batch staged;
    const bool committed = writeWithStoredFiles (
        [&] {
            for (const auto& record : readExistingRecords (rowIds))
            {
                if (wasAbandonedSince (generation))
                    return false;
                // A row whose stored file is missing or damaged keeps its old values, so row and
                // file agree; a file that cannot be written (a full disk) fails the whole edit.
                if (hasOwnStoredFile (record.data_type()))
                {
                    bool writeFailed = false;
                    auto file = stageStoredObjectInfo (getFilePathForUuid (uuidOfRecord (record)), example, columns, {},
                                                       renames ? std::optional (record.data_type()) : std::nullopt, &writeFailed);
                    if (writeFailed)
                        return false;
                    if (file == nullptr)
                        continue;
                    stageStoredFile (std::move (file), staged);
                    rewritten.push_back (record.id());
                }
                changed.addValue (record.id());
            }
            if (! changed.isEmpty())
                database->updateColumns (changed, std::set<int> (columns.begin(), columns.end()), example);
            return true;
        },
        staged);
    // A commit whose sync failed was taken back, and nobody hears of it.
    if (! committed || ! waitForDurableCommits())
        return false;

    if (! changed.isEmpty())
        callListenersWithTreeLocked ([this, &changed] (Listener& listener) { listener.soundsChanged (*this, changed); });
    for (const auto rowId : rewritten)
        callListenersWithTreeLocked ([this, rowId] (Listener& listener) { listener.storedObjectChanged (*this, rowId, true); });
    return true;
}

void SoundLibrary::rewriteMetadata (const RowIdSet& rowIds, const std::set<std::int32_t>& columns, const Record& example)
{
    updateMetadata (rowIds, columns, example);
}

//==============================================================================
bool SoundLibrary::addTag (const RowIdSet& rowIds, const std::vector<std::string>& tags)
{
    // Looked up in a set each, so that the edit costs what the tags are, not their square.
    return editTags (rowIds, [&tags] (ObjectInfo& info) {
        std::unordered_set<std::string_view> held (info.tag().begin(), info.tag().end());
        std::vector<std::string_view> added;
        for (const auto& tag : tags)
            if (held.insert (tag).second)
                added.push_back (tag);
        for (const auto tag : added)
            info.add_tag (std::string (tag));
    });
}

bool SoundLibrary::removeTag (const RowIdSet& rowIds, const std::vector<std::string>& tags)
{
    const std::unordered_set<std::string_view> removed (tags.begin(), tags.end());
    return editTags (rowIds, [&removed] (ObjectInfo& info) {
        auto& held = *info.mutable_tag();
        held.erase (std::remove_if (held.begin(), held.end(), [&removed] (const std::string& tag) { return removed.count (tag) != 0; }),
                    held.end());
    });
}

bool SoundLibrary::editTags (const RowIdSet& rowIds, const std::function<void (ObjectInfo&)>& edit)
{
    if (database == nullptr)
        return false;

    const auto generation = getWorkGeneration();
    RowIdSet changed;
    StoredFileLedger::Batch staged;
    const bool committed = writeWithStoredFiles (
        [&] {
            for (auto& record : readExistingRecords (rowIds))
            {
                if (wasAbandonedSince (generation))
                    return false;
                edit (*record.mutable_info());
                // A row changes only when its stored file can take the change.
                if (hasOwnStoredFile (record.data_type()))
                {
                    bool writeFailed = false;
                    auto file = stageStoredObjectInfo (getFilePathForUuid (uuidOfRecord (record)), record, { SD::COLUMN_TAG }, {},
                                                       std::nullopt, &writeFailed);
                    if (writeFailed)
                        return false;
                    if (file == nullptr)
                        continue;
                    stageStoredFile (std::move (file), staged);
                }
                database->writeRecord (record);
                changed.addValue (record.id());
            }
            return true;
        },
        staged);
    if (! committed || ! waitForDurableCommits())
        return false;
    if (! changed.isEmpty())
        callListenersWithTreeLocked ([this, &changed] (Listener& listener) { listener.soundsChanged (*this, changed); });
    return true;
}

//==============================================================================
} // namespace Corvane
