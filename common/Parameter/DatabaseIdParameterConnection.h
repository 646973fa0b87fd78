#pragma once

#include "common/Parameter/DatabaseParameterConnectionBase.h"

namespace Corvane::Common
{
/** A connection to a parameter that holds the database row id of a stored sound; the stored
    object it selects lies at childPath below the target. */
class DatabaseIdParameterConnection : public DatabaseParameterConnectionBase
{
public:
    /** A savable connection whose selection is named by selectionConnection. */
    DatabaseIdParameterConnection (const juce::String& childPath, ParameterConnection* selectionConnection, int databaseDataType,
                                   const juce::String& typeName);

    /** The target's value as a row id; 0 unbound. */
    std::int64_t getSelectedDatabaseId() override;
    /** Writes the row id (not 0) under the activity guard; true when bound. */
    bool selectDatabaseId (std::int64_t rowId) override;
    /** Remembers the selected id for a cancel. */
    void beginSelection() override;
    /** Selects the remembered id again. */
    void cancelSelection() override;
    /** The object at childPath below the target, or null. */
    ObjectReference<Object> getSelectedObject() override;
    /** The connection that names the selection. */
    ParameterConnection* getSelectionConnection() override;

private:
    std::int64_t rememberedId = 0;
    juce::String childPath;
    ParameterConnection* selectionConnection = nullptr;
};
} // namespace Corvane::Common
