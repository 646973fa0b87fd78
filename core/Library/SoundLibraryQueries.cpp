// The sound library's reads and queries: many records at once, the values rows share, the rows of
// data types or UUIDs, distinct texts, collection names and the size of stored files.

#include "Database/SoundDatabase.h"
#include "Database/SoundDatabaseRecordTypeHandler.h"
#include "Database/SqlText.h"
#include "Library/SoundLibrary.h"

#include <Poco/Data/Extraction.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

constexpr int numColumns = 29;

bool isColumn (int column) { return column >= 0 && column < numColumns; }
} // namespace

bool SoundLibrary::readMultipleRecords (const RowIdSet& rowIds, google::protobuf::RepeatedPtrField<Record>& records)
{
    if (database == nullptr)
        return false;
    std::vector<Record> read;
    const bool result = database->getSession()->executeForRowIds ("SELECT * FROM " + database->getSqlTableName(),
                                                                  new Poco::Data::Extraction<std::vector<Record>> (read), rowIds,
                                                                  database->minRangeForBetween, database->maxIdsPerInList);
    if (! result)
        return false;
    for (auto& record : read)
        records.Add()->Swap (&record);
    return true;
}

bool SoundLibrary::getExampleRecord (const RowIdSet& rowIds, std::set<std::int32_t>& columns, Record& example)
{
    if (database == nullptr || rowIds.isEmpty() || ! database->readRecordWhereInt (database->getPrimaryKeyColumn(), rowIds.getRangeStart (0), example))
    {
        columns.clear();
        return false;
    }
    if (rowIds.size() == 1)
        return true;

    // Rows that do not exist add no value to a count; leaving them out keeps the counting
    // statement as long as the rows that are there, whatever span a client names.
    std::vector<Poco::Int64> present;
    database->getSession()->executeForRowIds ("SELECT rowid FROM " + database->getSqlTableName(),
                                              new Poco::Data::Extraction<std::vector<Poco::Int64>> (present), rowIds,
                                              database->minRangeForBetween, database->maxIdsPerInList);
    RowIdSet existing;
    for (const auto id : present)
        existing.addValue (id);

    for (auto column = columns.begin(); column != columns.end();)
    {
        if (isColumn (*column) && database->countDistinct (existing, *column) <= 1)
            ++column;
        else
            column = columns.erase (column);
    }
    return true;
}

bool SoundLibrary::getIdsMatchingDataTypes (const std::vector<std::int32_t>& dataTypes, RowIdSet& rowIds)
{
    if (database == nullptr)
        return false;
    database->getIdsForDataTypes (dataTypes, rowIds);
    return true;
}

bool SoundLibrary::getRowIdsForUuids (const std::vector<Uuid>& uuids, std::vector<std::int64_t>& rowIds)
{
    rowIds.clear();
    if (database == nullptr)
        return false;
    rowIds.reserve (uuids.size());
    for (const auto& uuid : uuids)
    {
        std::int64_t rowId = 0;
        database->selectInt64Where (SD::COLUMN_UUID, uuidToBase64 (uuid), SD::COLUMN_ID, rowId);
        rowIds.push_back (rowId);
    }
    return true;
}

bool SoundLibrary::getCollectionNames (const std::vector<std::int32_t>& dataTypes, std::vector<std::string>& names)
{
    if (database == nullptr)
        return false;
    database->getCollectionNames (dataTypes, names);
    return true;
}

bool SoundLibrary::getUniqueStringValues (std::int32_t column, std::set<std::string>& values, std::int32_t dataType)
{
    // A number that names no column would leave the statement without its column.
    if (database == nullptr || ! isColumn (column))
        return false;
    if (dataType != 0)
        database->selectDistinctStringsWhereInt (SD::COLUMN_DATA_TYPE, dataType, column, values);
    else
        database->selectDistinctStrings (column, values);
    return true;
}

bool SoundLibrary::getStorageSize (const RowIdSet& rowIds, std::uint64_t& totalBytes)
{
    totalBytes = 0;
    if (rowIds.isEmpty())
        return true;
    if (database == nullptr)
        return false;

    // Only the UUIDs are read: a restore asks this of every row of a category before it starts.
    std::vector<Uuid> uuids;
    database->getUuidsForRowIds (rowIds, uuids);
    for (const auto& uuid : uuids)
    {
        std::error_code error;
        const auto size = fs::file_size (getFilePathForUuid (uuid), error);
        if (error)
            return false;
        totalBytes += static_cast<std::uint64_t> (size);
    }
    return true;
}

std::int64_t SoundLibrary::countRows (const RowIdSet& rowIds, const std::vector<std::int32_t>& dataTypes)
{
    if (database == nullptr || rowIds.isEmpty())
        return 0;
    if (! dataTypes.empty())
    {
        // The rows of the types, tested against the set: as many steps as such rows, whatever its span.
        RowIdSet ofTypes;
        database->getIdsForDataTypes (dataTypes, ofTypes);
        std::int64_t count = 0;
        for (std::size_t r = 0; r < ofTypes.getNumRanges(); ++r)
            for (auto id = ofTypes.getRangeStart (r); id < ofTypes.getRangeEnd (r); ++id)
                count += rowIds.contains (id) ? 1 : 0;
        return count;
    }
    std::vector<Poco::Int64> counts;
    database->getSession()->executeForRowIds ("SELECT count(*) FROM " + database->getSqlTableName(),
                                              new Poco::Data::Extraction<std::vector<Poco::Int64>> (counts), rowIds,
                                              database->minRangeForBetween, database->maxIdsPerInList);
    std::int64_t count = 0;
    for (const auto part : counts)
        count += part;
    return count;
}
} // namespace Corvane
