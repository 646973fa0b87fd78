/*
 * Converts a sound selection between row id, displayed name and stored UUID by querying the open
 * sound database on each call. Range checks compare with the highest row id at that moment, so the
 * accepted range moves with the table. While no database is open the highest id counts as 0 and
 * lookups find nothing, which leaves 0 as the only valid selection. The shared instances and the
 * change notices come from the base class.
 */
#include "Database/DatabaseSelectorParameterDescriptor.h"

#include "Database/SoundDatabase.h"
#include "Database/SqlText.h"
#include "Library/SoundLibrary.h"

#include <algorithm>

namespace Corvane
{
namespace
{
// Positions handed to the database's select calls; they must match the column order of the table.
constexpr int idColumn = 0;
constexpr int uuidColumn = 1;
constexpr int nameColumn = 3;

SoundDatabase* openDatabase()
{
    return SoundLibrary::getInstance()->getDatabase();
}

std::int64_t lastRowId()
{
    const auto* database = openDatabase();
    return database != nullptr ? database->getHighestRowId() : 0;
}

// The text of a column of the row, empty when there is no such row or no database.
std::string columnOfRow (std::int64_t rowId, int column)
{
    std::string text;
    if (auto* database = openDatabase())
        database->selectColumnWhere (idColumn, rowId, column, text);
    return text;
}
} // namespace

DatabaseSelectorParameterDescriptor::DatabaseSelectorParameterDescriptor (const char* name, std::int32_t dataType,
                                                                          bool allowsUndo)
    : DatabaseSelectorParameterDescriptorBase (name, dataType, allowsUndo)
{
}

DatabaseSelectorParameterDescriptor* DatabaseSelectorParameterDescriptor::getDatabaseSelector (std::int32_t dataType)
{
    return getShared<DatabaseSelectorParameterDescriptor> (dataType);
}

void DatabaseSelectorParameterDescriptor::createDatabaseSelectors()
{
    createAllShared<DatabaseSelectorParameterDescriptor>();
}

Value DatabaseSelectorParameterDescriptor::getMinValue() const
{
    return Value::makeInt64 (0);
}

Value DatabaseSelectorParameterDescriptor::getMaxValue() const
{
    return Value::makeInt64 (lastRowId());
}

void DatabaseSelectorParameterDescriptor::clipValue (Value& value) const
{
    const auto last = lastRowId();
    if (value.getType() != Value::Type::Int64)
    {
        value = Value::makeInt64 (std::min<std::int64_t> (0, last));
        return;
    }
    // The inner max keeps the upper bound from falling below 0, since std::clamp requires ordered
    // bounds. With a highest row id of 40, 57 becomes 40 and -3 becomes 0.
    value = Value::makeInt64 (std::clamp<std::int64_t> (value.toInt64(), 0, std::max<std::int64_t> (last, 0)));
}

bool DatabaseSelectorParameterDescriptor::isValidValue (const Value& value) const
{
    const auto rowId = value.getType() == Value::Type::Int64 ? value.toInt64() : 0;
    // Only the range is checked, not whether the row exists: with a highest id of 40, the id 12
    // passes even if row 12 was deleted.
    return rowId >= 0 && rowId <= lastRowId();
}

ParameterDescriptor::ParameterType DatabaseSelectorParameterDescriptor::getType() const
{
    return DATABASE_SELECTOR;
}

Value DatabaseSelectorParameterDescriptor::convertTextToValue (const std::string&) const
{
    return Value::makeInt (0);
}

std::string DatabaseSelectorParameterDescriptor::convertValueToText (const Value& value) const
{
    // Tested before the lookup, so that no selection reads "None" while a missing row gives an
    // empty text.
    if (value.getType() != Value::Type::Int64 || value.toInt64() == 0)
        return "None";
    return columnOfRow (value.toInt64(), nameColumn);
}

Value DatabaseSelectorParameterDescriptor::convertValueToStorage (const Value& value) const
{
    if (value.getType() != Value::Type::Int64 || value.toInt64() == 0)
        return Value::makeUuid (Uuid::null());
    const auto text = columnOfRow (value.toInt64(), uuidColumn);
    // Empty text means that no row was found, so it is not passed to the decoder.
    return Value::makeUuid (text.empty() ? Uuid::null() : base64ToUuid (text));
}

Value DatabaseSelectorParameterDescriptor::convertValueFromStorage (const Value& stored) const
{
    // Starts at 0, the value for no selection, which is what remains when no database is open.
    std::int64_t rowId = 0;
    if (auto* database = openDatabase())
        database->selectInt64Where (uuidColumn, uuidToBase64 (stored.toUuid()), idColumn, rowId);
    return Value::makeInt64 (rowId);
}
} // namespace Corvane
