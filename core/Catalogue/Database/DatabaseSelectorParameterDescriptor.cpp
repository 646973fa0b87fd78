#include "Catalogue/Database/DatabaseSelectorParameterDescriptor.h"

#include "Database/SoundDatabase.pb.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Corvane
{
DatabaseSelectorParameterDescriptor::DatabaseSelectorParameterDescriptor (const char* descriptorName, std::int32_t type,
                                                                         bool allowsUndoFlag)
    : ServerParameterDescriptor (descriptorName), dataType (type), undoable (allowsUndoFlag)
{
}

DatabaseSelectorParameterDescriptor& DatabaseSelectorParameterDescriptor::performanceSelector()
{
    static DatabaseSelectorParameterDescriptor descriptor { "Performance Selector",
                                                            ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE, false };
    return descriptor;
}

ParameterDescriptor::ParameterType DatabaseSelectorParameterDescriptor::getType() const { return DATABASE_SELECTOR; }

Value DatabaseSelectorParameterDescriptor::getMinValue() const { return Value::makeInt64 (0); }

Value DatabaseSelectorParameterDescriptor::getMaxValue() const { return Value::makeInt64 (std::numeric_limits<std::int64_t>::max()); }

void DatabaseSelectorParameterDescriptor::clipValue (Value& value) const
{
    // Clients may send a small row id as a plain int.
    if (value.getType() == Value::Type::Int || value.getType() == Value::Type::Int64)
        value = Value::makeInt64 (std::max<std::int64_t> (value.toInt64(), 0));
}

bool DatabaseSelectorParameterDescriptor::isValidValue (const Value& value) const { return value.getType() == Value::Type::Int64; }

bool DatabaseSelectorParameterDescriptor::allowsUndo() const { return undoable; }

Value DatabaseSelectorParameterDescriptor::convertTextToValue (const std::string& text) const
{
    std::int64_t rowId = 0;
    const auto* end = text.data() + text.size();
    if (std::from_chars (text.data(), end, rowId).ptr != end)
        rowId = 0;
    return Value::makeInt64 (std::max<std::int64_t> (rowId, 0));
}

std::string DatabaseSelectorParameterDescriptor::convertValueToText (const Value& value) const
{
    return std::to_string (value.toInt64());
}

std::vector<std::int32_t> DatabaseSelectorParameterDescriptor::getAssociatedDatabaseTypes() const { return { dataType }; }
} // namespace Corvane
