#include "Database/SoundDatabaseKeywordIndex.h"

#include "Database/SQLiteSession.h"
#include "Database/SqlText.h"
#include "Utility/TextUtilities.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

namespace Corvane
{
namespace
{
// The trigrams of a keyword that are counted, and the rarest of them that the search looks up:
// enough to find the few rows that hold a long keyword, and each one more costs a look-up.
constexpr std::size_t maxTrigrams = 24;
constexpr std::size_t rarestTrigrams = 4;

std::string triggerName (const std::string& soundTable, const char* event) { return soundTable + "KeywordsAfter" + event; }

// The byte length of the UTF-8 character that starts at text[at]; 0 for a NUL or a byte sequence
// that is no character. The index reads its texts as the full-text module decodes them, so only
// a keyword of whole characters is looked up there.
std::size_t characterLength (std::string_view text, std::size_t at)
{
    return text[at] == '\0' ? 0 : utf8SequenceLength (text.substr (at));
}

// The trigrams of every run of three or more characters between the keyword's wildcards (a
// matching text holds each such run, whichever way the keyword is matched); false when the
// keyword is not valid UTF-8. Only trigrams that end in a one-byte character are taken: the
// module reads a stray continuation byte after a longer character as part of it, so that in a
// text that is not valid UTF-8 such a trigram could be missing where the bytes match.
bool collectTrigrams (std::string_view keyword, std::set<std::string>& trigrams)
{
    std::vector<std::size_t> starts; // of the characters of the current run, and its end
    const auto endRun = [&] (std::size_t end)
    {
        starts.push_back (end);
        for (std::size_t i = 0; i + 3 < starts.size(); ++i)
            if (starts[i + 3] - starts[i + 2] == 1)
                trigrams.insert (std::string (keyword.substr (starts[i], starts[i + 3] - starts[i])));
        starts.clear();
    };
    for (std::size_t at = 0; at < keyword.size();)
    {
        if (keyword[at] == '%' || keyword[at] == '_')
        {
            endRun (at);
            ++at;
            continue;
        }
        const auto length = characterLength (keyword, at);
        if (length == 0)
            return false;
        starts.push_back (at);
        at += length;
    }
    endRun (keyword.size());
    return true;
}

std::string quoteFullTextString (const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string ("\"\"") : std::string (1, c);
    return quoted + "\"";
}

std::string joinedText (const std::vector<std::string>& columns)
{
    // A keyword never runs across two columns of a row, so any separator keeps its matches; the
    // trigrams across one only add rows that the search's own test turns away.
    std::string text;
    for (const auto& column : columns)
        text += (text.empty() ? "" : " || char(10) || ") + std::string ("ifnull(") + column + ",'')";
    return text.empty() ? "''" : text;
}
} // namespace

SoundDatabaseKeywordIndex::SoundDatabaseKeywordIndex (std::string soundTableName)
    : soundTable (std::move (soundTableName)), indexTable (soundTable + "Keywords"), pendingTable (soundTable + "KeywordsPending")
{
}

bool SoundDatabaseKeywordIndex::isComplete (SQLiteSession& session)
{
    std::int64_t found = 0;
    session.selectInt64 ("SELECT count(*) FROM sqlite_master WHERE (type='table' AND name IN (" + quoteSqlString (indexTable) + ","
                             + quoteSqlString (pendingTable) + ")) OR (type='trigger' AND tbl_name=" + quoteSqlString (soundTable)
                             + " AND name IN (" + quoteSqlString (triggerName (soundTable, "Insert")) + ","
                             + quoteSqlString (triggerName (soundTable, "Update")) + "," + quoteSqlString (triggerName (soundTable, "Delete"))
                             + "))",
                         found);
    return found == 5;
}

void SoundDatabaseKeywordIndex::open (SQLiteSession& session, const std::vector<std::string>& columns)
{
    on = false;
    writtenSinceCatchUp = 0;
    searchColumns = columns;
    if (isComplete (session))
        catchUp (session);
    else
        create (session);
    on = true;
}

void SoundDatabaseKeywordIndex::create (SQLiteSession& session)
{
    for (const char* event : { "Insert", "Update", "Delete" })
        session.execute ("DROP TRIGGER IF EXISTS " + triggerName (soundTable, event));
    session.execute ("DROP TABLE IF EXISTS " + indexTable);
    session.execute ("DROP TABLE IF EXISTS " + pendingTable);

    // Positions are not kept (detail=none): a search asks for trigrams, not for their order,
    // which halves the index and the work of each write.
    session.execute ("CREATE VIRTUAL TABLE " + indexTable + " USING fts5(Text, tokenize='trigram case_sensitive 0', detail=none)");
    session.execute ("CREATE TABLE " + pendingTable + "(RowId INTEGER PRIMARY KEY)");

    std::string updated = "ID";
    for (const auto& column : searchColumns)
        updated += "," + column;
    const auto pend = [this] (const char* row) { return "INSERT OR IGNORE INTO " + pendingTable + " VALUES(" + row + ".rowid);"; };
    session.execute ("CREATE TRIGGER " + triggerName (soundTable, "Insert") + " AFTER INSERT ON " + soundTable + " BEGIN " + pend ("new") + " END");
    session.execute ("CREATE TRIGGER " + triggerName (soundTable, "Update") + " AFTER UPDATE OF " + updated + " ON " + soundTable
                     + " BEGIN " + pend ("old") + " " + pend ("new") + " END");
    session.execute ("CREATE TRIGGER " + triggerName (soundTable, "Delete") + " AFTER DELETE ON " + soundTable + " BEGIN " + pend ("old") + " END");

    session.execute ("INSERT INTO " + indexTable + "(rowid,Text) SELECT rowid," + joinedText (searchColumns) + " FROM " + soundTable);
}

bool SoundDatabaseKeywordIndex::countWritten (std::uint64_t count) noexcept
{
    writtenSinceCatchUp += count;
    return on && writtenSinceCatchUp >= catchUpAfterRows;
}

void SoundDatabaseKeywordIndex::catchUp (SQLiteSession& session)
{
    writtenSinceCatchUp = 0;
    std::int64_t pending = 0;
    session.selectInt64 ("SELECT EXISTS (SELECT 1 FROM " + pendingTable + ")", pending);
    if (pending == 0)
        return;
    const auto pendingRows = "(SELECT RowId FROM " + pendingTable + ")";
    session.execute ("INSERT OR REPLACE INTO " + indexTable + "(rowid,Text) SELECT rowid," + joinedText (searchColumns) + " FROM " + soundTable
                     + " WHERE rowid IN " + pendingRows);
    session.execute ("DELETE FROM " + indexTable + " WHERE rowid IN (SELECT RowId FROM " + pendingTable + " WHERE RowId NOT IN (SELECT rowid FROM "
                     + soundTable + "))");
    session.execute ("DELETE FROM " + pendingTable);
}

std::string SoundDatabaseKeywordIndex::candidatesTest (SQLiteSession& session, const ZubiProtocolMessage::SoundDatabase::SearchCondition& search,
                                                       std::int64_t rowCount) const
{
    std::set<std::string> trigrams;
    if (! on || ! collectTrigrams (search.keyword(), trigrams) || trigrams.empty())
        return {};

    // Reaching a row through the index costs about three times as much as testing it in a scan,
    // and a trigram that many rows hold costs the look-up more than it saves: each is counted up
    // to a quarter of the rows, and the rarest few under that make the test. A keyword whose
    // every trigram is that common is tested on every row.
    const auto limit = rowCount / 4 + 1;
    std::vector<std::pair<std::int64_t, std::string>> counted;
    std::size_t probed = 0;
    for (const auto& trigram : trigrams)
    {
        if (probed++ == maxTrigrams)
            break;
        std::int64_t rows = 0;
        session.selectInt64 ("SELECT count(*) FROM (SELECT 1 FROM " + indexTable + " WHERE " + indexTable + " MATCH "
                                 + quoteSqlString (quoteFullTextString (trigram)) + " LIMIT " + std::to_string (limit) + ")",
                             rows);
        if (rows < limit)
            counted.emplace_back (rows, quoteFullTextString (trigram));
    }
    if (counted.empty())
        return {};
    std::sort (counted.begin(), counted.end());
    std::string match;
    for (std::size_t i = 0; i < counted.size() && i < rarestTrigrams; ++i)
        match += (i == 0 ? "" : " AND ") + counted[i].second;
    return "rowid IN (SELECT rowid FROM " + indexTable + " WHERE " + indexTable + " MATCH " + quoteSqlString (match)
         + " UNION ALL SELECT RowId FROM " + pendingTable + ")";
}
} // namespace Corvane
