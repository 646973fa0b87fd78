#pragma once

#include "Database/DatabaseSelectorParameterDescriptorBase.h"

namespace Corvane
{
/** Selects a sound of the sound database by its row id: the value is the row id (int64, 0 for
    none, at most the table's highest row id), its text the row's name, and its stored form the
    row's UUID, so that a selection read back into another database finds the same sound under
    its row id there. Every conversion reads the database; nothing is cached. */
class DatabaseSelectorParameterDescriptor : public DatabaseSelectorParameterDescriptorBase
{
public:
    /** A selector of sounds of this data type; the name text must outlive it. */
    DatabaseSelectorParameterDescriptor (const char* name, std::int32_t dataType, bool allowsUndo);

    /** The shared selector of a data type (0 to 19), made on first use; null for any other. */
    static DatabaseSelectorParameterDescriptor* getDatabaseSelector (std::int32_t dataType);
    /** Makes the shared selectors of all data types; the system root calls it at start. */
    static void createDatabaseSelectors();

    /** Row id 0. */
    Value getMinValue() const override;
    /** The table's highest row id (0 while the library is not open). */
    Value getMaxValue() const override;
    /** Clamps an int64 to [0, highest row id]; any other value becomes int64 0. */
    void clipValue (Value& value) const override;
    /** A non-negative row id not above the highest one (other kinds count as 0). */
    bool isValidValue (const Value& value) const override;
    /** DATABASE_SELECTOR. */
    ParameterType getType() const override;
    /** Always int 0: a row is chosen from the list, not typed. */
    Value convertTextToValue (const std::string& text) const override;
    /** "None" for 0 or a non-int64 value, else the row's name (empty when the row is gone). */
    std::string convertValueToText (const Value& value) const override;
    /** The UUID of the row; the null UUID for 0, a non-int64 value or a missing row. */
    Value convertValueToStorage (const Value& value) const override;
    /** The row id of the row holding the stored UUID (a UUID or its text); 0 when none does. */
    Value convertValueFromStorage (const Value& stored) const override;
};
} // namespace Corvane
