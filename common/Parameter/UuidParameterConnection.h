#pragma once

#include "common/Parameter/DatabaseParameterConnectionBase.h"

#include <memory>

namespace Corvane
{
class SoundLibraryBase;
}

namespace Corvane::Common
{
/** A connection to a parameter that holds the UUID of a stored sound; the sound library of the
    context's object directory turns the UUID into a database row and back. */
class UuidParameterConnection : public DatabaseParameterConnectionBase
{
public:
    /** An unsavable connection for stored sounds of databaseDataType, called typeName. */
    UuidParameterConnection (int databaseDataType, const juce::String& typeName);

    /** The row of the target's UUID in the sound library; 0 unbound, for the null UUID or a UUID
        the library does not know. */
    std::int64_t getSelectedDatabaseId() override;
    /** Writes the UUID of the row; false unbound or when the row has no record or a null UUID. */
    bool selectDatabaseId (std::int64_t rowId) override;
    /** Copies the stored information of the selected row; false when nothing is selected. */
    bool getSelectedObjectInfo (ZubiProtocolMessage::ObjectInfo& info) override;

private:
    std::shared_ptr<SoundLibraryBase> getSoundLibrary();
};
} // namespace Corvane::Common
