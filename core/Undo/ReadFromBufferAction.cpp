/*
 * Recalls a stored form that the action carries itself: the base class handles lookup, snapshot
 * and undo, and calls applyRecall for the reading step.
 */
#include "Undo/ReadFromBufferAction.h"

#include "Object/ServerObject.h"

namespace Corvane
{
ReadFromBufferAction::ReadFromBufferAction (ServerObject& object, const std::string& bytes)
    : RecallActionBase (object), buffer (bytes)
{
}

const std::string* ReadFromBufferAction::getBufferToRead() const
{
    return &buffer;
}

bool ReadFromBufferAction::applyRecall (ServerObject& object)
{
    return object.readFromBuffer (buffer);
}
} // namespace Corvane
