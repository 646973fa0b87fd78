#include "Database/WriteAheadLogCheck.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace CorvaneTest
{
namespace
{
namespace fs = std::filesystem;
using Corvane::isWriteAheadLogDamaged;

/** A database in write-ahead-log mode whose log is copied while the connection still holds it
    (closing would checkpoint it and remove it). */
class WriteAheadLogCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ (sqlite3_open ((folder.path() / "test.db").c_str(), &db), SQLITE_OK);
        execute ("PRAGMA journal_mode=WAL");
        execute ("PRAGMA wal_autocheckpoint=0");
        execute ("CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT)");
    }

    void TearDown() override { sqlite3_close (db); }

    void execute (const std::string& sql) { ASSERT_EQ (sqlite3_exec (db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg (db); }

    /** One commit a row, each a few pages of the log. */
    void commitRows (int count)
    {
        for (int i = 0; i < count; ++i)
            execute ("INSERT INTO t (b) VALUES (printf('%.*c', 3000, 'x'))");
    }

    /** The log as it is now, copied (with its index, when asked), changed by `damage`. */
    fs::path copyOfLog (const std::function<void (const fs::path&)>& damage = {}, bool withIndex = false)
    {
        const auto copy = folder.path() / ("copy-" + std::to_string (++copies) + ".db-wal");
        fs::copy_file (folder.path() / "test.db-wal", copy);
        if (withIndex)
            fs::copy_file (folder.path() / "test.db-shm", folder.path() / ("copy-" + std::to_string (copies) + ".db-shm"));
        if (damage)
            damage (copy);
        return copy;
    }

    /** A frame's bytes: its header and a page. */
    std::uintmax_t frameSize() const
    {
        std::ifstream input (folder.path() / "test.db-wal", std::ios::binary);
        unsigned char header[12] {};
        input.read (reinterpret_cast<char*> (header), 12);
        return 24 + ((std::uintmax_t (header[8]) << 24) | (std::uintmax_t (header[9]) << 16) | (std::uintmax_t (header[10]) << 8) | header[11]);
    }

    static void overwrite (const fs::path& path, std::uintmax_t offset, std::size_t count)
    {
        std::fstream file (path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp (std::streamoff (offset));
        const std::string garbage (count, '\x5a');
        file.write (garbage.data(), std::streamsize (garbage.size()));
    }

    TemporaryFolder folder;
    sqlite3* db = nullptr;
    int copies = 0;
};
} // namespace

TEST_F (WriteAheadLogCheckTest, ALogAsSQLiteLeavesItIsWhole)
{
    EXPECT_FALSE (isWriteAheadLogDamaged ((folder.path() / "missing.db-wal").string()));
    std::ofstream (folder.path() / "empty.db-wal");
    EXPECT_FALSE (isWriteAheadLogDamaged ((folder.path() / "empty.db-wal").string()));

    commitRows (20);
    EXPECT_FALSE (isWriteAheadLogDamaged (copyOfLog().string()));

    // Checkpointed, the log starts again from its beginning; the earlier run's frames stay behind
    // the new ones.
    execute ("PRAGMA wal_checkpoint(FULL)");
    commitRows (2);
    const auto restarted = copyOfLog();
    const auto salt = [] (const fs::path& log) {
        std::ifstream input (log, std::ios::binary);
        std::string header (24, '\0');
        input.read (header.data(), 24);
        return header.substr (16);
    };
    ASSERT_NE (salt (restarted), salt (folder.path() / "copy-1.db-wal")) << "the log started a new run";
    ASSERT_EQ (fs::file_size (restarted), fs::file_size (folder.path() / "copy-1.db-wal")) << "the earlier run is there";
    EXPECT_FALSE (isWriteAheadLogDamaged (restarted.string()));
}

TEST_F (WriteAheadLogCheckTest, ALogThatLostCommitsIsDamaged)
{
    commitRows (20);
    const auto size = fs::file_size (folder.path() / "test.db-wal");
    const std::pair<const char*, std::function<void (const fs::path&)>> cases[] = {
        { "a frame garbled in the middle", [&] (const fs::path& log) { overwrite (log, size / 3, 100); } },
        { "a frame garbled before the last commit", [&] (const fs::path& log) { overwrite (log, size - 2 * frameSize() - 200, 100); } },
        { "a frame's header garbled", [&] (const fs::path& log) { overwrite (log, 32 + 4, 8); } },
        { "the header garbled", [&] (const fs::path& log) { overwrite (log, 16, 8); } },
        { "cut inside the header", [&] (const fs::path& log) { fs::resize_file (log, 20); } },
    };
    for (const auto& [name, damage] : cases)
        EXPECT_TRUE (isWriteAheadLogDamaged (copyOfLog (damage).string())) << name;

    // Cut short, the log holds fewer frames than its index holds committed: a kill does not do that.
    EXPECT_TRUE (isWriteAheadLogDamaged (copyOfLog ([&] (const fs::path& log) { fs::resize_file (log, (size / 2) | 1); }, true).string()));
    EXPECT_TRUE (isWriteAheadLogDamaged (copyOfLog ([&] (const fs::path& log) { fs::resize_file (log, size - 100); }, true).string()));
    EXPECT_FALSE (isWriteAheadLogDamaged (copyOfLog ({}, true).string())) << "whole, with its index";
}

TEST_F (WriteAheadLogCheckTest, ALogWhoseLastFramesWereBeingWrittenIsNotDamaged)
{
    // What a cut or a kill during the log's writes leaves: SQLite drops the incomplete frames as
    // never committed, and nothing committed lies behind them.
    commitRows (20);
    const auto size = fs::file_size (folder.path() / "test.db-wal");
    const std::pair<const char*, std::function<void (const fs::path&)>> cases[] = {
        { "cut inside the last frame", [&] (const fs::path& log) { fs::resize_file (log, size - 100); } },
        { "cut inside the last frame's header", [&] (const fs::path& log) { fs::resize_file (log, size - frameSize() + 10); } },
        { "cut in the middle", [&] (const fs::path& log) { fs::resize_file (log, (size / 2) | 1); } },
        { "the last frame's page half written", [&] (const fs::path& log) { overwrite (log, size - frameSize() / 2, frameSize() / 2); } },
        { "the last frame's header garbled", [&] (const fs::path& log) { overwrite (log, size - frameSize() + 16, 8); } },
    };
    for (const auto& [name, damage] : cases)
        EXPECT_FALSE (isWriteAheadLogDamaged (copyOfLog (damage).string())) << name;
}
} // namespace CorvaneTest
