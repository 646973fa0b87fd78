#include "Catalogue/Database/DatabaseUuidSelectorParameterDescriptor.h"

#include "Database/SoundDatabase.pb.h"

namespace Corvane
{
DatabaseUuidSelectorParameterDescriptor::DatabaseUuidSelectorParameterDescriptor (const char* descriptorName,
                                                                                 std::vector<std::int32_t> types)
    : ServerParameterDescriptor (descriptorName), dataTypes (std::move (types))
{
}

DatabaseUuidSelectorParameterDescriptor& DatabaseUuidSelectorParameterDescriptor::scaleSelector()
{
    static DatabaseUuidSelectorParameterDescriptor descriptor { "Scale Selector", { ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SCALE } };
    return descriptor;
}

ParameterDescriptor::ParameterType DatabaseUuidSelectorParameterDescriptor::getType() const { return DATABASE_UUID_SELECTOR; }

bool DatabaseUuidSelectorParameterDescriptor::isValidValue (const Value& value) const { return value.getType() == Value::Type::Uuid; }

Value DatabaseUuidSelectorParameterDescriptor::convertTextToValue (const std::string& text) const
{
    return Value::makeUuid (Uuid::parseOrNull (text));
}

std::string DatabaseUuidSelectorParameterDescriptor::convertValueToText (const Value& value) const
{
    return value.getUuid().toString();
}

std::vector<std::int32_t> DatabaseUuidSelectorParameterDescriptor::getAssociatedDatabaseTypes() const { return dataTypes; }
} // namespace Corvane
