#include "Database/SoundDatabase.h"

#include "Database/SoundDatabaseColumns.h"
#include "Database/SoundDatabaseQueryText.h"
#include "Database/SoundDatabaseStoredForm.h"

#include <Poco/Data/RecordSet.h>
#include <Poco/Data/SQLite/Connector.h>
#include <Poco/Data/Session.h>
#include <Poco/Data/Statement.h>

#include <mutex>

using namespace Poco::Data::Keywords;

namespace Corvane
{
namespace
{
void registerConnectorOnce()
{
    static std::once_flag once;
    std::call_once (once, [] { Poco::Data::SQLite::Connector::registerConnector(); });
}

std::string columnName (int column) { return std::string (SoundDatabaseColumns::getName (column)); }

std::string createTableText()
{
    std::string text = "CREATE TABLE IF NOT EXISTS " + std::string (SoundDatabase::sqlTableName) + " (";
    for (int column = 0; column < SoundDatabaseColumns::count; ++column)
    {
        if (column > 0)
            text += ", ";
        text += columnName (column) + " " + std::string (SoundDatabaseColumns::getSqlType (column));
        if (column == 0)
            text += " PRIMARY KEY AUTOINCREMENT";
    }
    return text + ")";
}

std::string insertOrReplaceText()
{
    std::string text = "INSERT OR REPLACE INTO " + std::string (SoundDatabase::sqlTableName) + " VALUES(?";
    for (int column = 1; column < SoundDatabaseColumns::count; ++column)
        text += ",?";
    return text + ")";
}
} // namespace

SoundDatabase::SoundDatabase (const std::string& filePath)
{
    registerConnectorOnce();
    session = std::make_unique<Poco::Data::Session> ("SQLite", filePath);
    *session << "PRAGMA journal_mode=WAL", now;
    *session << createTableText(), now;
}

SoundDatabase::~SoundDatabase() = default;

std::string SoundDatabase::selectText (int selectColumn, int whereColumn, const std::string& quotedValue, int orderColumn, int limit) const
{
    auto text = "SELECT " + columnName (selectColumn) + " FROM " + sqlTableName + " WHERE " + columnName (whereColumn) + "=" + quotedValue;
    if (orderColumn != 0)
        text += " ORDER BY " + columnName (orderColumn);
    if (limit != 0)
        text += " LIMIT " + std::to_string (limit);
    return text;
}

void SoundDatabase::selectInt64Where (int whereColumn, const std::string& value, int selectColumn, std::int64_t& result,
                                      int orderColumn, int limit)
{
    if (! SoundDatabaseColumns::isValid (whereColumn) || ! SoundDatabaseColumns::isValid (selectColumn))
        return;

    std::vector<Poco::Nullable<Poco::Int64>> values;
    *session << selectText (selectColumn, whereColumn, SoundDatabaseQueryText::quote (value), orderColumn, limit), into (values), now;
    // One row per value is what callers ask; a NULL reads as 0.
    if (! values.empty())
        result = values.front().isNull() ? 0 : values.front().value();
}

void SoundDatabase::selectStringsWhere (int keyColumn, const std::string& keyText, int resultColumn,
                                        std::vector<std::string>& results, int orderColumn, int limit)
{
    if (! SoundDatabaseColumns::isValid (keyColumn) || ! SoundDatabaseColumns::isValid (resultColumn))
        return;

    std::vector<Poco::Nullable<std::string>> values;
    *session << selectText (resultColumn, keyColumn, SoundDatabaseQueryText::quote (keyText), orderColumn, limit), into (values), now;
    results.clear();
    for (const auto& value : values)
        results.push_back (value.isNull() ? std::string() : value.value());
}

bool SoundDatabase::selectFirstStringWhere (int keyColumn, const std::string& keyText, int resultColumn, std::string& text,
                                            int orderColumn)
{
    std::vector<std::string> results;
    selectStringsWhere (keyColumn, keyText, resultColumn, results, orderColumn, 1);
    if (results.empty())
        return false;
    text = results.front();
    return true;
}

void SoundDatabase::selectColumnWhere (int whereColumn, std::int64_t value, int selectColumn, std::string& text)
{
    if (! SoundDatabaseColumns::isValid (whereColumn) || ! SoundDatabaseColumns::isValid (selectColumn))
        return;

    std::vector<Poco::Nullable<std::string>> values;
    *session << selectText (selectColumn, whereColumn, std::to_string (value), 0, 0), into (values), now;
    if (! values.empty())
        text = values.front().isNull() ? std::string() : values.front().value();
}

bool SoundDatabase::readRecordWhereInt (int column, std::int64_t value, ZubiProtocolMessage::SoundDatabase::Record& record)
{
    Poco::Data::Statement select (*session);
    select << "SELECT * FROM " << sqlTableName << " WHERE " << columnName (column) << "=" << std::to_string (value);
    select.execute();

    Poco::Data::RecordSet rows (select);
    if (rows.rowCount() == 0)
        return false;

    record.Clear();
    const auto columns = std::min<std::size_t> (rows.columnCount(), SoundDatabaseColumns::count);
    for (std::size_t i = 0; i < columns; ++i)
    {
        const auto number = static_cast<int> (i);
        SoundDatabaseStoredForm::StoredValue stored;
        if (! rows.isNull (i, 0))
        {
            const auto& cell = rows.value (i, 0);
            if (SoundDatabaseColumns::holdsText (number))
                stored = cell.convert<std::string>();
            else
                stored = cell.convert<Poco::Int64>();
        }
        SoundDatabaseStoredForm::setColumnValue (record, number, stored);
    }
    return true;
}

void SoundDatabase::writeRecord (const ZubiProtocolMessage::SoundDatabase::Record& record)
{
    Poco::Data::Statement insert (*session);
    insert << insertOrReplaceText();

    for (int column = 0; column < SoundDatabaseColumns::count; ++column)
    {
        auto value = SoundDatabaseStoredForm::getColumnValue (record, column);
        // An id of 0 stays unbound, so the database hands out the next one.
        if (column == 0 && record.id() == 0)
            value = std::monostate {};

        if (auto* integer = std::get_if<std::int64_t> (&value))
            insert, bind (Poco::Int64 (*integer));
        else if (auto* text = std::get_if<std::string> (&value))
            insert, bind (*text);
        else
            insert, use (null);
    }
    insert.execute();
}

std::int64_t SoundDatabase::getLastInsertRowId()
{
    Poco::Int64 id = 0;
    *session << "SELECT last_insert_rowid()", into (id), now;
    return id;
}

std::int64_t SoundDatabase::highestRowId()
{
    std::vector<Poco::Int64> values;
    *session << "SELECT seq FROM sqlite_sequence WHERE name=" + SoundDatabaseQueryText::quote (sqlTableName), into (values), now;
    return values.empty() ? 0 : values.front();
}

std::string SoundDatabase::getUuidBytesForRowId (std::int64_t rowId)
{
    ZubiProtocolMessage::SoundDatabase::Record record;
    if (! readRecordWhereInt (0, rowId, record))
        return {};
    return record.info().uuid();
}
} // namespace Corvane
