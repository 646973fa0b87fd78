/*
 * Builds set list files and takes snapshots of a library directly from its folder, without the
 * library class. Row data comes through read-only SQLite connections, and file contents are found
 * by rebuilding the stored path from each row's UUID. A database that does not open gives an empty
 * snapshot, not an error.
 */
#include "StoredSoundFolder.h"

#include "Database/SqlText.h"
#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"

#include "Database/SoundList.pb.h"
#include "Storage/ObjectInfo.pb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace CorvaneServerTest
{
namespace fs = std::filesystem;

std::string StoredSoundFolder::makeSetList (const std::string& name, const Corvane::Uuid& uuid, std::size_t padding, std::uint32_t rating)
{
    ZubiProtocolMessage::ObjectInfo info;
    info.set_name (name);
    info.set_rating (rating);
    info.set_uuid (Corvane::uuidToBinaryString (uuid));
    ZubiProtocolMessage::SoundList list;
    // Padding lengthens only the list's own name: "A" with padding 3 gives "A..." here, while the
    // object information keeps "A".
    list.set_name (name + std::string (padding, '.'));
    std::string bytes;
    EXPECT_TRUE (Corvane::writeMessageToBuffer (bytes, list, "SoundList", 0, &info));
    return bytes;
}

fs::path StoredSoundFolder::storedFilePath (const fs::path& dataFolder, const Corvane::Uuid& uuid)
{
    // The folder is the sum of the UUID's bytes.
    unsigned sum = 0;
    for (const auto byte : uuid.getBytes())
        sum += byte;
    char folder[3] {};
    // The remainder keeps the folder at two upper-case hex digits, which fit the buffer with its
    // terminator. A sum of 272 leaves 16 and gives "10".
    std::snprintf (folder, sizeof (folder), "%02X", sum % 256);
    return dataFolder / "Internal/Database/Data" / folder / uuid.toString();
}

std::string StoredSoundFolder::readFile (const fs::path& path)
{
    std::ifstream input (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (input), {} };
}

StoredSoundFolder::Sounds StoredSoundFolder::readSounds (const fs::path& dataFolder, std::string* integrity)
{
    Sounds sounds;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2 ((dataFolder / "Internal/Database/corvane.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        // The answer is appended to the caller's string, so that string must start empty. It stays
        // untouched when the database does not open.
        if (integrity != nullptr)
        {
            sqlite3_prepare_v2 (db, "PRAGMA integrity_check", -1, &statement, nullptr);
            while (sqlite3_step (statement) == SQLITE_ROW)
                *integrity += reinterpret_cast<const char*> (sqlite3_column_text (statement, 0));
            sqlite3_finalize (statement);
        }
        sqlite3_prepare_v2 (db, "SELECT Uuid FROM SoundDatabase", -1, &statement, nullptr);
        while (sqlite3_step (statement) == SQLITE_ROW)
            sounds[reinterpret_cast<const char*> (sqlite3_column_text (statement, 0))];
        sqlite3_finalize (statement);
    }
    sqlite3_close (db);
    // Files are read after the connection is closed, so beside a running program a file's content
    // can be newer than the list of rows.
    for (auto& [text, bytes] : sounds)
        bytes = readFile (storedFilePath (dataFolder, Corvane::base64ToUuid (text)));
    return sounds;
}

std::vector<std::string> StoredSoundFolder::readRows (const fs::path& dataFolder)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2 ((dataFolder / "Internal/Database/corvane.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        // The fixed row order lets two snapshots be compared position by position.
        sqlite3_prepare_v2 (db, "SELECT * FROM SoundDatabase ORDER BY rowid", -1, &statement, nullptr);
        while (sqlite3_step (statement) == SQLITE_ROW)
        {
            std::string row;
            for (int column = 0; column < sqlite3_column_count (statement); ++column)
            {
                // The blob is fetched before its length, as SQLite advises. NULL and an empty
                // value both give a null pointer and length 0, so they look alike in the row.
                const auto* bytes = static_cast<const char*> (sqlite3_column_blob (statement, column));
                row.append (bytes != nullptr ? bytes : "", static_cast<std::size_t> (sqlite3_column_bytes (statement, column)));
                // The separator keeps "ab", "c" apart from "a", "bc".
                row += '\x1f';
            }
            rows.push_back (std::move (row));
        }
        sqlite3_finalize (statement);
    }
    sqlite3_close (db);
    return rows;
}
} // namespace CorvaneServerTest
