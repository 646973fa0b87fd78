#pragma once

#include "Undo/RecallActionBase.h"

namespace Corvane
{
/** Copies an object from a sound-database record as one undoable step. */
class CopyFromDatabaseAction : public RecallActionBase
{
public:
    /** A recall of the record with this row id into the object. */
    CopyFromDatabaseAction (ServerObject& object, std::int64_t databaseId);

    /** The object's `copyFromDatabase` of the row, applied at once. */
    bool applyRecall (ServerObject& object) override;

private:
    std::int64_t databaseId;
};
} // namespace Corvane
