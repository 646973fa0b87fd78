/*
 * Checks a data folder from two sides. One check asks SQLite itself through its own read-only
 * connection; the other opens the shared SoundLibrary instance, walks its rows and compares each
 * record with its stored file. The second check reports through GoogleTest as well as through its
 * return value, and it closes the library at the end of the walk.
 */
#include "StoredLibraryCheck.h"

#include "Database/SoundDatabase.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Library/StoredSoundCheck.h"
#include "Storage/ObjectDescription.h"

#include "Storage/ObjectInfo.pb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

namespace CorvaneServerTest
{
std::string StoredLibraryCheck::integrity (const std::filesystem::path& dataFolder)
{
    const auto databasePath = (dataFolder / "Internal" / "Database" / "corvane.db").string();
    std::string answer;
    sqlite3* db = nullptr;
    // A read-only open does not create a missing database. It fails instead, and the answer stays
    // empty rather than "ok".
    if (sqlite3_open_v2 (databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2 (db, "PRAGMA integrity_check", -1, &statement, nullptr);
        while (sqlite3_step (statement) == SQLITE_ROW)
            answer += reinterpret_cast<const char*> (sqlite3_column_text (statement, 0));
        sqlite3_finalize (statement);
    }
    // SQLite can hand back a handle even when opening fails, so the close stands outside the
    // success branch.
    sqlite3_close (db);
    return answer;
}

int StoredLibraryCheck::brokenStoredFiles (const std::filesystem::path& dataFolder, std::size_t& rows)
{
    namespace SD = ZubiProtocolMessage::SoundDatabase;
    auto& library = *Corvane::SoundLibrary::getInstance();
    rows = 0;
    if (! library.open (dataFolder.string()))
    {
        ADD_FAILURE() << "the library in " << dataFolder << " does not open";
        // Answering 1 with rows at 0 keeps an unopened library apart from an empty one, which
        // answers 0.
        return 1;
    }
    std::vector<std::int64_t> rowIds;
    library.getDatabase()->getRowIds (rowIds);
    rows = rowIds.size();
    int broken = 0;
    for (const auto id : rowIds)
    {
        SD::Record record;
        if (! library.readRecord (id, record))
        {
            if (++broken <= 10)
                ADD_FAILURE() << "row " << id << " does not read";
            continue;
        }
        // Rows of a type without its own stored file are not checked further, but they are still
        // counted in rows.
        if (! Corvane::SoundLibrary::hasOwnStoredFile (record.data_type()))
            continue;
        Corvane::Uuid uuid;
        Corvane::uuidFromBinaryString (record.info().uuid(), uuid);
        const auto path = library.getFilePathForUuid (uuid);
        ZubiProtocolMessage::ObjectInfo stored;
        std::string fault;
        std::error_code noSize;
        // The first fault found ends the chain, so a row counts once at most.
        if (! std::filesystem::exists (path))
            fault = "is missing";
        else if (! Corvane::isReadableStoredSoundFile (path))
            fault = "does not read (" + std::to_string (std::filesystem::file_size (path, noSize)) + " bytes)";
        else if (! Corvane::readObjectInfoFromFile (path, stored))
            fault = "has no object information";
        else if (stored.uuid() != record.info().uuid())
            fault = "names another sound (" + stored.name() + ")";
        // The counter is shared with unreadable rows and rises only for a fault. With 10 counted
        // already, the next fault makes 11 and is returned without a message.
        if (! fault.empty() && ++broken <= 10)
            ADD_FAILURE() << "row " << id << " (" << record.info().name() << ", type " << record.data_type() << "): its stored file " << path
                          << " " << fault;
    }
    library.close();
    return broken;
}
} // namespace CorvaneServerTest
