#pragma once

#include "common/Parameter/ParameterConnection.h"

namespace Corvane::Common
{
/** A connection to a parameter that holds the identity of a stored sound; it answers the
    librarian's questions from its database type, type name and save flag. */
class DatabaseParameterConnectionBase : public ParameterConnection
{
public:
    /** An unbound connection for stored sounds of databaseDataType, called typeName. */
    DatabaseParameterConnectionBase (int databaseDataType, const juce::String& typeName, bool savable);

    /** The target's value text with its unit. */
    juce::String getText (bool withUnit) override;
    int getDatabaseDataType() override;
    juce::String getDisplayTypeName() override;
    bool supportsSaving() override;
    /** The connection itself. */
    ParameterConnection* getSelectionConnection() override;

private:
    int databaseDataType = 0;
    juce::String typeName;
    bool savable = false;
};
} // namespace Corvane::Common
