/*
 * Answers the librarian from three values fixed at construction and names itself as the selection
 * connection, which a derived class may redirect.
 */
#include "common/Parameter/DatabaseParameterConnectionBase.h"

namespace Corvane::Common
{
DatabaseParameterConnectionBase::DatabaseParameterConnectionBase (int dataType, const juce::String& displayName, bool canBeSaved)
    : ParameterConnection (false, false), databaseDataType (dataType), typeName (displayName), savable (canBeSaved)
{
}

juce::String DatabaseParameterConnectionBase::getText (bool)
{
    // The flag is ignored: callers get the same text whether or not they ask for the unit.
    return getTargetValueText();
}

int DatabaseParameterConnectionBase::getDatabaseDataType()
{
    return databaseDataType;
}

juce::String DatabaseParameterConnectionBase::getDisplayTypeName()
{
    return typeName;
}

bool DatabaseParameterConnectionBase::supportsSaving()
{
    return savable;
}

ParameterConnection* DatabaseParameterConnectionBase::getSelectionConnection()
{
    return this;
}
} // namespace Corvane::Common
