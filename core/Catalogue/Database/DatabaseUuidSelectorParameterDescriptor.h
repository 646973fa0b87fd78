#pragma once

#include "Parameter/ServerParameterDescriptor.h"

#include <cstdint>
#include <vector>

namespace Corvane
{
/** Selects a sound-database record of some data types by its UUID; the value is a UUID and
    its text the UUID's canonical text.

    Stand-in: the value, its text and the data types only; the sound-database issue completes
    it with the records it lists. */
class DatabaseUuidSelectorParameterDescriptor : public ServerParameterDescriptor
{
public:
    /** A selector of records of these data types; the name text must outlive it. */
    DatabaseUuidSelectorParameterDescriptor (const char* name, std::vector<std::int32_t> dataTypes);

    /** "Scale Selector": the records of scales. */
    static DatabaseUuidSelectorParameterDescriptor& scaleSelector();

    /** DATABASE_UUID_SELECTOR. */
    ParameterType getType() const override;
    /** Only UUID values. */
    bool isValidValue (const Value& value) const override;
    /** The UUID of its canonical text (either case, with or without hyphens); the null UUID
        when the text is no UUID. */
    Value convertTextToValue (const std::string& text) const override;
    /** The canonical text of a UUID value; the null UUID's text otherwise. */
    std::string convertValueToText (const Value& value) const override;
    /** The data types given at construction. */
    std::vector<std::int32_t> getAssociatedDatabaseTypes() const override;

private:
    std::vector<std::int32_t> dataTypes;
};
} // namespace Corvane
