#pragma once

#include "Parameter/ServerParameterDescriptor.h"

#include <cstdint>
#include <vector>

namespace Corvane
{
/** Selects a sound-database record of one data type by its row id; the value is the row id
    (int64), never below 0 once set.

    Stand-in: the row id is its own text and no upper bound applies; the sound-database issue
    completes it with the library's rows (their names, the highest row id, the UUID as stored form). */
class DatabaseSelectorParameterDescriptor : public ServerParameterDescriptor
{
public:
    /** A selector of records of this data type; the name text must outlive it. */
    DatabaseSelectorParameterDescriptor (const char* name, std::int32_t dataType, bool allowsUndo);

    /** "Performance Selector": the records of performances, without undo. */
    static DatabaseSelectorParameterDescriptor& performanceSelector();

    /** DATABASE_SELECTOR. */
    ParameterType getType() const override;
    /** Row id 0. */
    Value getMinValue() const override;
    /** The largest row id. */
    Value getMaxValue() const override;
    /** Makes the value an int64 row id, at least 0. */
    void clipValue (Value& value) const override;
    /** Only int64 values. */
    bool isValidValue (const Value& value) const override;
    /** The flag given at construction. */
    bool allowsUndo() const override;
    /** The row id of a decimal text; 0 when the text is no number. */
    Value convertTextToValue (const std::string& text) const override;
    /** The row id in decimal. */
    std::string convertValueToText (const Value& value) const override;
    /** The data type given at construction. */
    std::vector<std::int32_t> getAssociatedDatabaseTypes() const override;

private:
    const std::int32_t dataType;
    const bool undoable;
};
} // namespace Corvane
