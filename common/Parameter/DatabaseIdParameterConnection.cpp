/*
 * Holds a stored sound's row id in the bound target and finds the selected object at a child path
 * below it. A selection runs from beginSelection, which remembers the id, to an optional
 * cancelSelection, which writes it back; both replace the undo transactions of the base class.
 */
#include "common/Parameter/DatabaseIdParameterConnection.h"

namespace Corvane::Common
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;
}

DatabaseIdParameterConnection::DatabaseIdParameterConnection (const juce::String& path, ParameterConnection* selection,
                                                              int databaseDataType, const juce::String& typeName)
    : DatabaseParameterConnectionBase (databaseDataType, typeName, true), childPath (path), selectionConnection (selection)
{
}

std::int64_t DatabaseIdParameterConnection::getSelectedDatabaseId()
{
    const Lock lock (mutex);

    if (target == nullptr)
        return 0;

    const auto value = target->getValue();
    // A target value of any type but Int64 reads as 0, the same answer as an unbound connection.
    return value.getType() == Value::Type::Int64 ? value.toInt64() : 0;
}

bool DatabaseIdParameterConnection::selectDatabaseId (std::int64_t rowId)
{
    const Lock lock (mutex);

    if (target == nullptr)
        return false;

    // Row id 0 means no selection: nothing is written and no listener is called, yet a bound
    // connection still answers true.
    if (rowId != 0)
    {
        const ActivityGuard guard (getContext());
        target->setValue (Value::makeInt64 (rowId), 0);
        callListeners ([] (Listener& l, ParameterConnection& c) { l.connectionSelectionChanged (c); });
    }

    return true;
}

void DatabaseIdParameterConnection::beginSelection()
{
    rememberedId = getSelectedDatabaseId();
}

void DatabaseIdParameterConnection::cancelSelection()
{
    selectDatabaseId (rememberedId);
}

ObjectReference<Object> DatabaseIdParameterConnection::getSelectedObject()
{
    const Lock lock (mutex);

    if (target == nullptr || childPath.isEmpty())
        return nullptr;

    return target->getObjectByPath (childPath.toStdString());
}

ParameterConnection* DatabaseIdParameterConnection::getSelectionConnection()
{
    return selectionConnection;
}
} // namespace Corvane::Common
