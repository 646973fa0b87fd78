// The fixed queries of the sound database table: what the sound library asks of it beyond whole
// rows.

#include "Database/SoundDatabase.h"

#include "Catalogue/SampleBank/InstrumentCategories.h"
#include "Database/SqlText.h"

#include <Poco/Data/Extraction.h>
#include <Poco/Data/RecordSet.h>
#include <Poco/Data/Session.h>
#include <Poco/Data/Statement.h>

#include <algorithm>
#include <set>

using namespace Poco::Data::Keywords;

namespace Corvane
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

template <typename Items, typename Format>
std::string joined (const Items& items, Format format)
{
    std::string text;
    bool first = true;
    for (const auto& item : items)
    {
        if (! first)
            text += ',';
        first = false;
        text += format (item);
    }
    return text;
}

std::string decimal (std::int64_t value)
{
    std::string text;
    appendInt64ToString (text, value);
    return text;
}

// The set hands the texts over sorted and without repeats. The brackets are the caller's: an empty
// set leaves nothing between them, and SQLite takes "IN ()" as a test no row passes.
std::string quotedList (const std::set<std::string>& texts)
{
    return joined (texts, [] (const std::string& text) { return quoteSqlString (text); });
}

/** Every piece between ";" marks, empty ones included; none for the empty text. */
std::vector<std::string> allPieces (const std::string& text)
{
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    std::size_t start = 0;
    // start stands just behind the last mark found, and the text after it is added even when
    // empty: "A;;B;" gives "A", "", "B" and "". getInstruments pairs two such lists by position,
    // so dropping empty pieces would shift the later pairs.
    for (auto end = text.find (';'); end != std::string::npos; end = text.find (';', start))
    {
        pieces.push_back (text.substr (start, end - start));
        start = end + 1;
    }
    pieces.push_back (text.substr (start));
    return pieces;
}
} // namespace

void SoundDatabase::selectColumnForRowIds (const RowIdSet& rowIds, int column, std::vector<std::string>& texts)
{
    if (getColumn (column) == nullptr)
        return;
    requireSession().executeForRowIds ("SELECT " + columnName (column) + " FROM " + getSqlTableName(),
                                       new Poco::Data::Extraction<std::vector<std::string>> (texts), rowIds, minRangeForBetween, maxIdsPerInList);
}

void SoundDatabase::getUuidsForRowIds (const RowIdSet& rowIds, std::vector<Uuid>& uuids)
{
    uuids.clear();
    std::vector<std::string> texts;
    selectColumnForRowIds (rowIds, SD::COLUMN_UUID, texts);
    // Sized by the rows found: a selection may run up to the largest id.
    uuids.reserve (texts.size());
    for (const auto& text : texts)
        uuids.push_back (base64ToUuid (text));
}

std::int64_t SoundDatabase::getRowIdForBankAndProgram (std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // a takes the top 8 bits, b the next 8 and c the low 16, so 1, 2, 3 become 16777216 + 131072 +
    // 3 = 16908291. Nothing is masked: b from 256 or c from 65536 on would run into the bits
    // above. The cast makes the number signed, so 128, 0, 0 looks for -2147483648.
    const auto position = static_cast<std::int32_t> ((a << 24) | (b << 16) | c);
    // Rows may share a bank position (a duplicate keeps it): the first by row id answers.
    std::int64_t rowId = 0;
    requireSession().selectInt64 ("SELECT rowid FROM " + getSqlTableName() + " WHERE IsInProgramBank=1 AND BankAndProgram=" + decimal (position)
                                      + " ORDER BY rowid LIMIT 1",
                                  rowId);
    // Still the initial 0 if the query wrote no row id.
    return rowId;
}

void SoundDatabase::getCollectionMultiSamples (const std::set<std::string>& collections, std::vector<MultiSampleEntry>& multiSamples)
{
    auto sql = "SELECT UUID, Name FROM " + getSqlTableName() + " WHERE DataType=" + decimal (SD::DATA_TYPE_MULTISAMPLE);
    if (! collections.empty())
        sql += " AND Collection IN (" + quotedList (collections) + ")";

    std::vector<std::string> uuids;
    std::vector<std::string> names;
    // Declared before the statement and so destroyed after it: the statement works on the
    // connection this object hands out.
    SQLiteSession::Reading reading (requireSession());
    Poco::Data::Statement statement (reading.connection());
    statement << sql, into (uuids), into (names), now;
    for (std::size_t i = 0; i < uuids.size() && i < names.size(); ++i)
        multiSamples.emplace_back (base64ToUuid (uuids[i]), names[i]);
}

// A match sets both results. Without one, uuid becomes a default Uuid and unique keeps the value
// it came with, so a caller looks at uuid first. An empty set of collections finds nothing, unlike
// in getCollectionMultiSamples, where it lifts the restriction.
void SoundDatabase::findUuidByNameInCollections (Uuid& uuid, const std::string& name, const std::set<std::string>& collections, bool& unique)
{
    // Two rows are enough to tell a unique match from one with duplicates.
    std::vector<std::string> found;
    // Only a multisample may take a multisample's place in the references.
    requireSession().selectStrings ("SELECT UUID FROM " + getSqlTableName() + " WHERE Name = " + quoteSqlString (name) + " AND DataType = "
                                        + decimal (SD::DATA_TYPE_MULTISAMPLE) + " AND Collection IN (" + quotedList (collections) + ") LIMIT 2",
                                    found);
    if (found.empty())
    {
        uuid = Uuid();
        return;
    }
    // LIMIT 2 leaves a size of 1 or 2 here. With 2 the first row still gives the uuid; as the
    // query has no ORDER BY, which duplicate that is isn't fixed.
    unique = found.size() == 1;
    uuid = base64ToUuid (found.front());
}

void SoundDatabase::getIdsForDataTypes (const std::vector<std::int32_t>& dataTypes, RowIdSet& rowIds)
{
    auto sql = "SELECT ID FROM " + getSqlTableName();
    if (dataTypes.size() == 1)
        sql += " WHERE DataType=" + decimal (dataTypes.front());
    else if (dataTypes.size() > 1)
        sql += " WHERE DataType IN(" + joined (dataTypes, decimal) + ")";
    requireSession().selectRowIdSet (sql, rowIds);
}

void SoundDatabase::getRowIdsByUuid (std::map<Uuid, std::int64_t>& rowIds)
{
    rowIds.clear();
    std::vector<std::int64_t> ids;
    std::vector<std::string> uuids;
    getRowIds (ids);
    // Ids and uuids come from two queries and are matched by index alone. That holds only while
    // getRowIds lists the ids in this same rowid order and no row is added or removed between the
    // two.
    requireSession().selectStrings ("SELECT " + columnName (SD::COLUMN_UUID) + " FROM " + getSqlTableName() + " ORDER BY rowid", uuids);
    // emplace keeps an entry that is already there, so of several rows with one uuid the first one
    // read stays. Rows with a null uuid would all fall on one key and are left out.
    for (std::size_t i = 0; i < ids.size() && i < uuids.size(); ++i)
        if (const auto uuid = base64ToUuid (uuids[i]); ! uuid.isNull())
            rowIds.emplace (uuid, ids[i]);
}

std::int64_t SoundDatabase::getIdForTypeAndName (std::int32_t dataType, const std::string& name)
{
    std::int64_t rowId = 0;
    requireSession().selectInt64 ("SELECT ID FROM " + getSqlTableName() + " WHERE DataType = " + decimal (dataType) + " AND Name = "
                                      + quoteSqlString (name) + " LIMIT 1",
                                  rowId);
    return rowId;
}

void SoundDatabase::selectDistinctColumnWhere (int whereColumn, std::int32_t value, int selectColumn, std::vector<std::string>& texts)
{
    if (getColumn (whereColumn) == nullptr || getColumn (selectColumn) == nullptr)
        return;
    requireSession().selectStrings ("SELECT DISTINCT " + columnName (selectColumn) + " FROM " + getSqlTableName() + " WHERE "
                                        + columnName (whereColumn) + "=" + decimal (value),
                                    texts);
}

void SoundDatabase::getUuidsForDataType (std::int32_t dataType, std::set<Uuid>& uuids)
{
    std::vector<std::string> texts;
    // The uuids are added to what the set already holds, so calls for several data types can share
    // one set.
    selectDistinctColumnWhere (SD::COLUMN_DATA_TYPE, dataType, SD::COLUMN_UUID, texts);
    for (const auto& text : texts)
        uuids.insert (base64ToUuid (text));
}

void SoundDatabase::getNamesLike (std::int32_t dataType, const std::string& additionalType, const std::string& pattern, char escape,
                                  std::vector<std::string>& names)
{
    const auto name = columnName (SD::COLUMN_NAME);
    auto sql = "SELECT DISTINCT " + name + " FROM " + getSqlTableName() + " WHERE " + columnName (SD::COLUMN_DATA_TYPE) + "=" + decimal (dataType)
             + " AND ";
    if (! additionalType.empty())
        sql += listItemTest ("AdditionalType", additionalType) + " AND ";
    // pattern is used as it comes: its "%" and "_" are wildcards unless the caller has put the
    // escape character before them. With "!" as escape, "50!%%" finds the names that start with
    // "50%". SQLite wants exactly one character after ESCAPE, which the char parameter ensures.
    sql += name + " LIKE " + quoteSqlString (pattern) + " ESCAPE " + quoteSqlString (std::string (1, escape));
    requireSession().selectStrings (sql, names);
}

void SoundDatabase::updateColumns (const RowIdSet& rowIds, const std::set<int>& columns, const Record& example)
{
    // The values are read from example once and the same ones go to all the given rows. A column
    // without a type handler is skipped.
    std::map<int, Poco::Dynamic::Var> values;
    for (const auto column : columns)
        if (const auto* handler = getColumnTypeHandler (column))
            values[column] = handler->getVar (example);
    updateRows (rowIds, values);
}

void SoundDatabase::getCollectionNames (const std::vector<std::int32_t>& dataTypes, std::vector<std::string>& names)
{
    // A DISTINCT over 100,000 rows visits every row and sorts them, though a library holds a few
    // dozen collections. Stepping from each value to the next one in an index that starts with the
    // data type touches one index entry per collection instead.
    auto& session = requireSession();
    // Fills values with the distinct non-NULL values of column and returns whether NULL occurs as
    // well. condition is either empty or ends in " AND ", since the column test is put right
    // behind it.
    const auto distinct = [&] (const std::string& column, const std::string& condition, std::vector<std::string>& values) {
        const auto nextAfter = [&] (const std::string& bound) {
            return "SELECT " + column + " FROM " + getSqlTableName() + " WHERE " + condition + column + bound + " ORDER BY " + column + " LIMIT 1";
        };
        // Each step asks for the smallest value above the last one. For the values A, A, B the
        // steps give A, B and then NULL, as a subquery without a row is NULL; the inner WHERE
        // stops the recursion there and the outer one drops that last row.
        session.selectStrings ("WITH RECURSIVE c(x) AS (SELECT (" + nextAfter (" IS NOT NULL") + ") UNION ALL SELECT (" + nextAfter (">c.x")
                                   + ") FROM c WHERE c.x IS NOT NULL) SELECT x FROM c WHERE x IS NOT NULL",
                               values);
        std::int64_t null = 0;
        // NULL is never greater than a bound, so the steps above can't reach it and it needs a
        // query of its own.
        session.selectInt64 ("SELECT EXISTS(SELECT 1 FROM " + getSqlTableName() + " WHERE " + condition + column + " IS NULL)", null);
        return null != 0;
    };

    const auto dataType = columnName (SD::COLUMN_DATA_TYPE);
    std::vector<std::string> conditions;
    // Without given types, the types in the table are looked up first, so each collection query
    // below can still fix the data type and step through the index. Rows whose type is NULL need
    // IS NULL, as "=" never matches them.
    if (dataTypes.empty())
    {
        std::vector<std::string> present;
        if (distinct (dataType, {}, present))
            conditions.push_back (dataType + " IS NULL AND ");
        for (const auto& type : present)
            conditions.push_back (dataType + "=" + type + " AND ");
    }
    for (const auto type : std::set<std::int32_t> (dataTypes.begin(), dataTypes.end()))
        conditions.push_back (dataType + "=" + decimal (type) + " AND ");

    // A missing collection reads as an empty name, as it always has.
    std::set<std::string> found;
    std::vector<std::string> step;
    for (const auto& condition : conditions)
    {
        if (distinct (columnName (SD::COLUMN_COLLECTION_NAME), condition, step))
            found.insert (std::string());
        found.insert (step.begin(), step.end());
    }
    names.assign (found.begin(), found.end());
}

void SoundDatabase::getInstruments (std::int32_t dataType, std::vector<InstrumentPair>& instruments, int& presetCount)
{
    for (int main = 0; main < InstrumentCategories::numMainCategories; ++main)
        for (int sub = 0; sub < InstrumentCategories::getNumSubCategories (main); ++sub)
            instruments.emplace_back (InstrumentCategories::getMainCategoryName (main), InstrumentCategories::getSubCategoryName (main, sub));
    // Counts the whole vector, so it is the number of presets only when instruments came in empty.
    presetCount = static_cast<int> (instruments.size());

    auto sql = "SELECT DISTINCT " + columnName (SD::COLUMN_INSTRUMENT_MAIN_CATEGORY) + "," + columnName (SD::COLUMN_INSTRUMENT_SUB_CATEGORY)
             + " FROM " + getSqlTableName();
    if (dataType != 0)
        sql += " WHERE " + columnName (SD::COLUMN_DATA_TYPE) + "=" + decimal (dataType);
    sql += " ORDER BY " + columnName (SD::COLUMN_INSTRUMENT_MAIN_CATEGORY);

    try
    {
        SQLiteSession::Reading reading (requireSession());
        Poco::Data::Statement statement (reading.connection());
        statement << sql;
        statement.execute();
        Poco::Data::RecordSet rows (statement);
        for (bool more = rows.moveFirst(); more; more = rows.moveNext())
        {
            const auto mains = allPieces (rows.value (0).convert<std::string>());
            const auto subs = allPieces (rows.value (1).convert<std::string>());
            // Main and sub categories pair up by position. "Bass;Keys;" with "Synth;" gives (Bass,
            // Synth), (Keys, "") and an empty pair that is dropped below. The mains set the
            // length: sub pieces beyond them are ignored, and a row with an empty main text adds
            // nothing.
            for (std::size_t k = 0; k < mains.size(); ++k)
            {
                InstrumentPair pair { mains[k], k < subs.size() ? subs[k] : std::string() };
                if ((! pair.first.empty() || ! pair.second.empty()) && std::find (instruments.begin(), instruments.end(), pair) == instruments.end())
                    instruments.push_back (std::move (pair));
            }
        }
    }
    catch (const Poco::Exception&)
    {
        // A damaged row ends the list; the presets and what was read so far stay.
    }
}

//==============================================================================
void SoundDatabase::selectRowIdsWhereLike (RowIdSet& rowIds, int column, const std::string& prefix)
{
    if (getColumn (column) == nullptr)
        return;
    // Without an ESCAPE clause, a "%" or "_" inside prefix is a wildcard too, so "Lead_" also
    // finds "Lead1".
    requireSession().selectRowIdSet ("SELECT rowid FROM " + getSqlTableName() + " WHERE " + columnName (column) + " LIKE "
                                         + quoteSqlString (prefix + "%") + " ORDER BY rowid",
                                     rowIds);
}

void SoundDatabase::selectRowIdsWhereInt (RowIdSet& rowIds, int column, std::int64_t value, int orderColumn)
{
    if (getColumn (column) == nullptr)
        return;
    auto sql = "SELECT rowid FROM " + getSqlTableName() + " WHERE " + columnName (column) + "=" + decimal (value);
    // 0 means no ordering, so column number 0 can't be the order column. Unlike column,
    // orderColumn isn't checked against the table.
    if (orderColumn != 0)
        sql += " ORDER BY " + columnName (orderColumn);
    requireSession().selectRowIdSet (sql, rowIds);
}

void SoundDatabase::selectDistinctStrings (int column, std::set<std::string>& texts)
{
    requireSession().selectStringSet ("SELECT DISTINCT " + columnName (column) + " FROM " + getTableName(), texts);
}

void SoundDatabase::selectDistinctInt64s (int column, std::vector<std::int64_t>& values)
{
    std::vector<Poco::Int64> found;
    // The 0 is the value that a NULL reads as. DISTINCT keeps NULL and 0 apart, so a column with
    // both yields 0 twice.
    requireSession().execute ("SELECT DISTINCT " + columnName (column) + " FROM " + getTableName(),
                              new Poco::Data::Extraction<std::vector<Poco::Int64>> (found, 0));
    values.assign (found.begin(), found.end());
}

void SoundDatabase::selectDistinctStringsWhereInt (int whereColumn, std::int32_t value, int selectColumn, std::set<std::string>& texts)
{
    // Only the column of the condition is checked; selectColumn has to be a valid one already.
    if (getColumn (whereColumn) == nullptr)
        return;
    requireSession().selectStringSet ("SELECT DISTINCT " + columnName (selectColumn) + " FROM " + getTableName() + " WHERE "
                                          + columnName (whereColumn) + "=" + decimal (value),
                                      texts);
}
} // namespace Corvane
