/*
 * Default bodies for managers that perform no actions: the action passed in is destroyed
 * unperformed.
 */
#include "Undo/UndoManagerBase.h"

#include "Undo/UndoableAction.h"

namespace Corvane
{
bool UndoManagerBase::perform (std::unique_ptr<UndoableAction>, const std::string&)
{
    return false;
}

bool UndoManagerBase::isPerforming() const
{
    return false;
}
} // namespace Corvane
