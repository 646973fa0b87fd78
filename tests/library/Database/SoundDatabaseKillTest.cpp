// A writer killed in the middle of its work loses nothing it committed and leaves nothing half done.

#include "TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <set>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

/** The writer program, run with its standard output on a pipe. */
class Writer
{
public:
    explicit Writer (const std::string& databasePath)
    {
        int out[2];
        if (::pipe2 (out, O_CLOEXEC) != 0)
            return;
        const char* argv[] = { SOUND_DATABASE_WRITER, databasePath.c_str(), nullptr };
        pid = ::fork();
        if (pid == 0)
        {
            ::dup2 (out[1], STDOUT_FILENO);
            ::execv (argv[0], const_cast<char* const*> (argv));
            ::_exit (127);
        }
        ::close (out[1]);
        output = out[0];
    }

    ~Writer()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
        if (output >= 0)
            ::close (output);
    }

    /** Reads output until `done` is true of the batches reported so far, the output ends or the
        deadline passes. */
    template <typename Done>
    void readUntil (Done&& done, Clock::time_point deadline)
    {
        while (! done (committed) && Clock::now() < deadline)
        {
            pollfd entry { output, POLLIN, 0 };
            if (::poll (&entry, 1, 100) <= 0)
                continue;
            char buffer[4096];
            const auto count = ::read (output, buffer, sizeof (buffer));
            if (count <= 0)
                return;
            pending.append (buffer, static_cast<std::size_t> (count));
            for (auto end = pending.find ('\n'); end != std::string::npos; end = pending.find ('\n'))
            {
                const auto line = pending.substr (0, end);
                pending.erase (0, end + 1);
                if (line.rfind ("committed ", 0) == 0)
                    committed.insert (std::stoll (line.substr (10)));
            }
        }
    }

    /** Kills the writer and collects what it reported before it died. */
    void kill()
    {
        ::kill (pid, SIGKILL);
        int status = 0;
        ::waitpid (pid, &status, 0);
        pid = -1;
        readUntil ([] (const auto&) { return false; }, Clock::now() + std::chrono::seconds (5));
    }

    pid_t pid = -1;
    int output = -1;
    std::string pending;
    std::set<long long> committed;
};

/** The answer of "PRAGMA integrity_check" and the number of records per batch, read by a
    connection of its own (which also replays the write-ahead log). */
std::pair<std::string, std::map<long long, int>> inspect (const std::string& path)
{
    sqlite3* db = nullptr;
    std::pair<std::string, std::map<long long, int>> result;
    if (sqlite3_open_v2 (path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    {
        sqlite3_close (db);
        return result;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2 (db, "PRAGMA integrity_check", -1, &statement, nullptr);
    while (sqlite3_step (statement) == SQLITE_ROW)
        result.first += reinterpret_cast<const char*> (sqlite3_column_text (statement, 0));
    sqlite3_finalize (statement);
    sqlite3_prepare_v2 (db, "SELECT IndexInCollection, COUNT(*) FROM SoundDatabase GROUP BY IndexInCollection", -1, &statement, nullptr);
    while (sqlite3_step (statement) == SQLITE_ROW)
        result.second[sqlite3_column_int64 (statement, 0)] = sqlite3_column_int (statement, 1);
    sqlite3_finalize (statement);
    sqlite3_close (db);
    return result;
}
} // namespace

TEST (SoundDatabaseKill, AKilledWriterKeepsEveryCommittedBatchWholeAndNoPartOfAnother)
{
    CorvaneTest::TemporaryFolder folder;
    const auto path = folder / "corvane.db";
    std::mt19937 random (20261215);
    std::set<long long> reported;

    for (int round = 0; round < 20; ++round)
    {
        Writer writer (path);
        ASSERT_GT (writer.pid, 0);
        // Killed at a random moment once it writes (after its first commit of the run).
        writer.readUntil ([] (const auto& committed) { return ! committed.empty(); }, Clock::now() + std::chrono::seconds (60));
        ASSERT_FALSE (writer.committed.empty()) << "round " << round << ": the writer did not commit";
        const auto delay = std::chrono::milliseconds (std::uniform_int_distribution<int> (0, 300) (random));
        writer.readUntil ([] (const auto&) { return false; }, Clock::now() + delay);
        writer.kill();
        reported.insert (writer.committed.begin(), writer.committed.end());

        const auto [integrity, batches] = inspect (path);
        ASSERT_EQ (integrity, "ok") << "round " << round;
        for (const auto batch : reported)
            EXPECT_EQ (batches.count (batch), 1u) << "round " << round << ": committed batch " << batch << " is missing";
        long long expected = 0;
        for (const auto& [batch, records] : batches)
        {
            EXPECT_EQ (records, 1000) << "round " << round << ": batch " << batch;
            EXPECT_EQ (batch, expected++) << "round " << round << ": batches follow each other";
        }
    }
}
