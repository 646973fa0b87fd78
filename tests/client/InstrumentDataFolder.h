#pragma once

// Reading what the instrument program left in its data folder, with connections of the test's own.

#include "Library/SoundLibrary.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace CorvaneClientTest
{
/** The program's sound database, opened read-only. */
struct DatabaseFile
{
    /** The database of the data folder. */
    explicit DatabaseFile (const std::filesystem::path& dataFolder)
    {
        sqlite3_open_v2 ((dataFolder / "Internal" / "Database" / "corvane.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~DatabaseFile() { sqlite3_close (db); }

    DatabaseFile (const DatabaseFile&) = delete;
    DatabaseFile& operator= (const DatabaseFile&) = delete;

    /** The first column of every row a statement answers, as text. */
    std::vector<std::string> strings (const char* sql)
    {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2 (db, sql, -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step (statement) == SQLITE_ROW)
            {
                const auto* text = sqlite3_column_text (statement, 0);
                values.emplace_back (text != nullptr ? reinterpret_cast<const char*> (text) : "");
            }
        sqlite3_finalize (statement);
        return values;
    }

    sqlite3* db = nullptr;
};

/** Where the library places the stored file of a UUID below the data folder. */
inline std::filesystem::path storedFilePath (const std::filesystem::path& dataFolder, const Corvane::Uuid& uuid)
{
    return dataFolder / "Internal" / "Database" / "Data" / Corvane::SoundLibrary::getDataFolderName (uuid) / uuid.toString();
}
} // namespace CorvaneClientTest
