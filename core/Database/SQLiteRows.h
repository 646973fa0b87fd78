#pragma once

#include <Poco/Data/SQLite/Utility.h>
#include <Poco/Data/Session.h>

#include <sqlite3.h>

#include <string>

namespace Corvane
{
/** Runs a query and calls `row` with the statement at every row until it answers false. Queries
    that only gather values run on the connection directly: the database library's statement
    machinery costs more per row than SQLite does. Errors throw the database library's exception. */
template <typename Row>
void forEachRow (Poco::Data::Session& connection, const std::string& sql, Row&& row)
{
    auto* db = Poco::Data::SQLite::Utility::dbHandle (connection);
    sqlite3_stmt* statement = nullptr;
    auto rc = sqlite3_prepare_v2 (db, sql.c_str(), static_cast<int> (sql.size()), &statement, nullptr);
    if (rc == SQLITE_OK)
    {
        while ((rc = sqlite3_step (statement)) == SQLITE_ROW)
            if (! row (statement))
            {
                rc = SQLITE_DONE;
                break;
            }
    }
    sqlite3_finalize (statement);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        Poco::Data::SQLite::Utility::throwException (db, rc, sql);
}

/** Whether a transaction is open on the connection, whoever began it. */
inline bool isInTransaction (Poco::Data::Session& connection)
{
    return sqlite3_get_autocommit (Poco::Data::SQLite::Utility::dbHandle (connection)) == 0;
}
} // namespace Corvane
