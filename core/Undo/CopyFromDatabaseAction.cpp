/*
 * Keeps the row id and not the record's content, so each `applyRecall` asks the object to copy
 * that row anew.
 */
#include "Undo/CopyFromDatabaseAction.h"

#include "Object/ServerObject.h"

namespace Corvane
{
CopyFromDatabaseAction::CopyFromDatabaseAction (ServerObject& object, std::int64_t rowId)
    : RecallActionBase (object), databaseId (rowId)
{
}

bool CopyFromDatabaseAction::applyRecall (ServerObject& object)
{
    return object.copyFromDatabase (databaseId, true);
}
} // namespace Corvane
