#pragma once

#include "Database/DatabaseSelectorParameterDescriptorBase.h"

namespace Corvane
{
/** Selects a sound of the sound database by its UUID: the value and its stored form are the
    UUID itself, its text the name of the row holding it. */
class DatabaseUuidSelectorParameterDescriptor : public DatabaseSelectorParameterDescriptorBase
{
public:
    /** A selector of sounds of this data type; the name text must outlive it. */
    DatabaseUuidSelectorParameterDescriptor (const char* name, std::int32_t dataType, bool allowsUndo);

    /** The shared UUID selector of a data type (0 to 19), made on first use; null for any other. */
    static DatabaseUuidSelectorParameterDescriptor* getDatabaseUuidSelector (std::int32_t dataType);
    /** Makes the shared UUID selectors of all data types; the system root calls it at start. */
    static void createDatabaseUuidSelectors();

    /** DATABASE_UUID_SELECTOR. */
    ParameterType getType() const override;
    /** Always the null UUID: a sound is chosen from the list, not typed. */
    Value convertTextToValue (const std::string& text) const override;
    /** The name of the row holding the UUID; "None" when no row does (or for a non-UUID value). */
    std::string convertValueToText (const Value& value) const override;
    /** The value's UUID. */
    Value convertValueToStorage (const Value& value) const override;
    /** The stored UUID. */
    Value convertValueFromStorage (const Value& stored) const override;
};
} // namespace Corvane
