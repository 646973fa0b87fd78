#pragma once

// Records the SQL text of every statement a session runs, as SQLite sees it; the statements of
// the triggers they fire (reported as "-- " comments) are not among them, nor the reads with which
// the session module keeps each commit's changes for its undo (within its savepoint "changeset"),
// nor the read transaction around each read of a read connection.

#include "Database/SQLiteSession.h"

#include <Poco/Data/SQLite/Utility.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace CorvaneTest
{
/** The statements run on a session while it exists. */
class StatementTrace
{
public:
    /** Traces the writer's connection and the one the calling thread reads through, which it
        holds for the thread while it exists. */
    explicit StatementTrace (Corvane::SQLiteSession& session)
        : reading (session),
          writer (Poco::Data::SQLite::Utility::dbHandle (session.getWriteConnection())),
          reader (Poco::Data::SQLite::Utility::dbHandle (reading.connection()))
    {
        sqlite3_trace_v2 (writer, SQLITE_TRACE_STMT, &record, this);
        if (reader != writer)
            sqlite3_trace_v2 (reader, SQLITE_TRACE_STMT, &record, this);
    }

    ~StatementTrace()
    {
        sqlite3_trace_v2 (writer, 0, nullptr, nullptr);
        sqlite3_trace_v2 (reader, 0, nullptr, nullptr);
    }

    StatementTrace (const StatementTrace&) = delete;
    StatementTrace& operator= (const StatementTrace&) = delete;

    /** The texts run so far, and forgets them. */
    std::vector<std::string> take() { return std::exchange (texts, {}); }

private:
    Corvane::SQLiteSession::Reading reading;
    sqlite3* writer;
    sqlite3* reader;
    std::vector<std::string> texts;
    bool inChangeset = false;

    static int record (unsigned, void* context, void* prepared, void* text)
    {
        const std::string statement (static_cast<const char*> (text));
        auto& trace = *static_cast<StatementTrace*> (context);
        // The read transaction in which each read statement runs.
        const bool bracket = statement == "BEGIN" || statement == "COMMIT" || statement == "PRAGMA schema_version";
        if (bracket && trace.reader != trace.writer && sqlite3_db_handle (static_cast<sqlite3_stmt*> (prepared)) == trace.reader)
            return 0;
        if (statement == "SAVEPOINT changeset")
            trace.inChangeset = true;
        else if (statement == "RELEASE changeset")
            trace.inChangeset = false;
        else if (! trace.inChangeset && statement.rfind ("-- ", 0) != 0)
            trace.texts.push_back (statement);
        return 0;
    }
};
} // namespace CorvaneTest
