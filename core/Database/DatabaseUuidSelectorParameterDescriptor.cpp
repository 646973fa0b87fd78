/*
 * Handles selections whose value is the sound's UUID itself, so storing and reading back need no
 * database. Only the displayed text is looked up, anew on each call. Shared instances come from
 * the base class, in a map separate from that of the row id selectors.
 */
#include "Database/DatabaseUuidSelectorParameterDescriptor.h"

#include "Database/SoundDatabase.h"
#include "Database/SqlText.h"
#include "Library/SoundLibrary.h"

namespace Corvane
{
DatabaseUuidSelectorParameterDescriptor::DatabaseUuidSelectorParameterDescriptor (const char* name,
                                                                                  std::int32_t dataType,
                                                                                  bool allowsUndo)
    : DatabaseSelectorParameterDescriptorBase (name, dataType, allowsUndo)
{
}

DatabaseUuidSelectorParameterDescriptor*
DatabaseUuidSelectorParameterDescriptor::getDatabaseUuidSelector (std::int32_t dataType)
{
    return getShared<DatabaseUuidSelectorParameterDescriptor> (dataType);
}

void DatabaseUuidSelectorParameterDescriptor::createDatabaseUuidSelectors()
{
    createAllShared<DatabaseUuidSelectorParameterDescriptor>();
}

ParameterDescriptor::ParameterType DatabaseUuidSelectorParameterDescriptor::getType() const
{
    return DATABASE_UUID_SELECTOR;
}

Value DatabaseUuidSelectorParameterDescriptor::convertTextToValue (const std::string&) const
{
    return Value::makeUuid (Uuid::null());
}

std::string DatabaseUuidSelectorParameterDescriptor::convertValueToText (const Value& value) const
{
    std::string name;
    auto* database = SoundLibrary::getInstance()->getDatabase();
    // Looks for the UUID's base64 text in column 1 and reads the name from column 3, the same
    // positions the row id selector uses. A closed database and an unknown UUID both end in
    // "None".
    if (database != nullptr && database->selectFirstStringWhere (1, uuidToBase64 (value.getUuid()), 3, name))
        return name;
    return "None";
}

Value DatabaseUuidSelectorParameterDescriptor::convertValueToStorage (const Value& value) const
{
    // The UUID is not checked against the table, so a selection whose sound is absent from this
    // database still survives being stored and read back.
    return Value::makeUuid (value.getUuid());
}

Value DatabaseUuidSelectorParameterDescriptor::convertValueFromStorage (const Value& stored) const
{
    return Value::makeUuid (stored.getUuid());
}
} // namespace Corvane
