#pragma once

#include "Container/SparseSet.h"
#include "Database/SoundDatabaseRecord.pb.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Poco::Data
{
class Session;
}

namespace Corvane
{
/** The table "SoundDatabase" of the sound library's database file: one row per stored sound, in
    the 29 columns of SoundDatabaseColumns, read and written as whole records.

    Stand-in: creates the table and offers the single-row reads and the record write that the
    database objects and the selectors use; the sound-database issue completes it (the shared
    session registry, the table layer with its listeners and indexes, the views' queries). */
class SoundDatabase
{
public:
    /** Opens (creating when missing) the database file and its table. Throws the database
        library's exception when the file cannot be opened. */
    explicit SoundDatabase (const std::string& filePath);
    /** Closes the connection. */
    ~SoundDatabase();

    SoundDatabase (const SoundDatabase&) = delete;
    SoundDatabase& operator= (const SoundDatabase&) = delete;

    /** The table's name. */
    static constexpr const char* sqlTableName = "SoundDatabase";

    /** The value of one integer column of the row whose `whereColumn` equals `value` (quoted).
        `result` keeps its value when no row matches or a column number is unknown. An order
        column of 0 means no ORDER BY, a limit of 0 no LIMIT. */
    void selectInt64Where (int whereColumn, const std::string& value, int selectColumn, std::int64_t& result,
                           int orderColumn = 0, int limit = 0);

    /** The texts of `resultColumn` of the rows whose `keyColumn` equals `keyText`. `results` is
        left as it was when a column number is unknown. */
    void selectStringsWhere (int keyColumn, const std::string& keyText, int resultColumn,
                             std::vector<std::string>& results, int orderColumn = 0, int limit = 0);

    /** The first text `selectStringsWhere` finds; false when no row matches. */
    bool selectFirstStringWhere (int keyColumn, const std::string& keyText, int resultColumn, std::string& text,
                                 int orderColumn = 0);

    /** The text of one column of the row whose integer column `whereColumn` equals `value`;
        `text` is left as it was when no row matches. */
    void selectColumnWhere (int whereColumn, std::int64_t value, int selectColumn, std::string& text);

    /** The whole record of the first row whose integer column equals `value`; false (and
        `record` untouched) when none matches. */
    bool readRecordWhereInt (int column, std::int64_t value, ZubiProtocolMessage::SoundDatabase::Record& record);

    /** Inserts the record (id 0: the database assigns the next id) or replaces the row of its id.
        The record itself is not changed; the new row's id is `getLastInsertRowId`. */
    void writeRecord (const ZubiProtocolMessage::SoundDatabase::Record& record);

    /** The id of the row that the last insert or replace wrote. */
    std::int64_t getLastInsertRowId();

    /** The largest id the table has handed out (deleted rows included); 0 for a new table. */
    std::int64_t highestRowId();

    /** The UUID stored in a row; the null UUID bytes (empty) when there is no such row. */
    std::string getUuidBytesForRowId (std::int64_t rowId);

private:
    std::unique_ptr<Poco::Data::Session> session;

    std::string selectText (int selectColumn, int whereColumn, const std::string& quotedValue, int orderColumn, int limit) const;
};
} // namespace Corvane
