#pragma once

#include "Database/SoundDatabaseSearchCondition.pb.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane
{
class SQLiteSession;

/** A trigram index of the keyword-searchable texts of a sound table, which narrows a keyword
    search down to a few rows before the search's own test runs on them.

    It is kept in two tables beside the sound table: "<table>Keywords", a full-text table of one
    text per row (the searchable columns joined), and "<table>KeywordsPending", the ids of the rows
    written since their text there was last brought up to date. Triggers on the sound table add to
    the second in the statement that writes a row, whoever writes it; the first catches up with
    them in batches. Every row a search can match is therefore among the rows the index gives for
    the row's earlier text or among the pending rows, and the search's test on those rows finds
    exactly what it finds on every row. The triggers touch only the plain table: a connection
    without the full-text module still writes the sound table. */
class SoundDatabaseKeywordIndex
{
public:
    /** The index of this sound table; off until `open`. */
    explicit SoundDatabaseKeywordIndex (std::string soundTableName);

    /** Makes the tables and triggers when any is missing, dropping what is left of them, and fills
        the index from the texts of these columns of every row; otherwise catches up with the
        pending rows. Call it in a transaction; the index is on once it returns, and a failure
        throws and leaves it off, so that searches test every row. */
    void open (SQLiteSession& session, const std::vector<std::string>& columns);

    /** Leaves the index unused (after a transaction that made it failed). */
    void turnOff() noexcept { on = false; }

    /** Whether searches may use the index. */
    bool isOn() const noexcept { return on; }

    /** Counts rows written and answers whether it is time to catch up. */
    bool countWritten (std::uint64_t count) noexcept;

    /** Brings the index up to the texts of the pending rows and empties their list; in a
        transaction, so that no row written by another connection meanwhile leaves the list. */
    void catchUp (SQLiteSession& session);

    /** The condition that keeps the rows the keyword of the search may match: "rowid IN (" the
        rows whose text holds the rarest trigrams of the keyword (of its runs of three or more
        characters between wildcards) or that are pending ")". Empty when the index is off, when
        the keyword has no such run or is not valid UTF-8, or when each of its trigrams is in a
        quarter of the `rowCount` rows or more: the search then tests every row. */
    std::string candidatesTest (SQLiteSession& session, const ZubiProtocolMessage::SoundDatabase::SearchCondition& search,
                                std::int64_t rowCount) const;

    /** The full-text table's name. */
    const std::string& getIndexTableName() const noexcept { return indexTable; }
    /** The pending rows' table's name. */
    const std::string& getPendingTableName() const noexcept { return pendingTable; }

    /** The rows written since the last catch-up after which the next write catches up. */
    static constexpr std::uint64_t catchUpAfterRows = 1000;

private:
    bool isComplete (SQLiteSession& session);
    void create (SQLiteSession& session);

    std::string soundTable;
    std::string indexTable;
    std::string pendingTable;
    std::vector<std::string> searchColumns;
    std::uint64_t writtenSinceCatchUp = 0;
    // Read by the threads that search while a writer opens the index.
    std::atomic<bool> on { false };
};
} // namespace Corvane
