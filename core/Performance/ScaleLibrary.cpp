/*
 * Keeps one Scale object per database row and hands out plain pointers to it. The constructor
 * fills the map from the scale rows, and later lookups by row or UUID add what is missing. Each
 * path ends in getScaleLocked, which relies on its caller to hold the mutex.
 */
#include "Performance/ScaleLibrary.h"

#include "Database/SoundDatabase.h"
#include "Database/SqlText.h"
#include "Library/SoundLibrary.h"

namespace Corvane
{
namespace
{
SoundDatabase* openDatabase()
{
    auto* library = SoundLibrary::getInstanceIfCreated();
    return library != nullptr ? library->getDatabase() : nullptr;
}
} // namespace

ScaleLibrary::ScaleLibrary (ProductContext* owner) : product (owner)
{
    auto* database = openDatabase();
    if (database == nullptr)
        return;

    // The row ids come as half-open ranges: a range from 3 to 6 loads rows 3, 4 and 5.
    SoundDatabase::RowIdSet rows;
    database->selectRowIdsWhereInt (rows, ZubiProtocolMessage::SoundDatabase::COLUMN_DATA_TYPE, ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SCALE);
    std::lock_guard lock (mutex);
    for (std::size_t range = 0; range < rows.getNumRanges(); ++range)
        for (auto rowId = rows.getRangeStart (range); rowId < rows.getRangeEnd (range); ++rowId)
            getScaleLocked (rowId);
}

Scale* ScaleLibrary::getScale (std::int64_t rowId)
{
    std::lock_guard lock (mutex);
    return getScaleLocked (rowId);
}

Scale* ScaleLibrary::getScaleLocked (std::int64_t rowId)
{
    // The lookup inserts a null entry for a new row, which the next lines fill. Nothing here
    // erases entries, so pointers handed out stay valid as long as the library.
    auto& scale = scalesByRow[rowId];
    if (scale == nullptr)
    {
        scale = std::make_unique<Scale> (product);
        // Row 0 and rows without a readable scale load nothing: their offsets are 0.
        if (rowId != 0)
            scale->loadFromDatabase (rowId, false);
    }
    return scale.get();
}

Scale* ScaleLibrary::getScaleByUuid (const Uuid& uuid)
{
    // Without a database or with a null UUID the row stays 0. The query runs before getScale takes
    // the mutex.
    std::int64_t rowId = 0;
    if (auto* database = openDatabase(); database != nullptr && ! uuid.isNull())
        database->selectInt64Where (ZubiProtocolMessage::SoundDatabase::COLUMN_UUID, uuidToBase64 (uuid), ZubiProtocolMessage::SoundDatabase::COLUMN_ID, rowId);
    return getScale (rowId);
}
} // namespace Corvane
