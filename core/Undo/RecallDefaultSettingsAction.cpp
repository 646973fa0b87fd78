/*
 * Plugs loadDefaultSettings into the base class's perform; lookup, snapshot and undo all come from
 * there.
 */
#include "Undo/RecallDefaultSettingsAction.h"

#include "Object/ServerObject.h"

namespace Corvane
{
RecallDefaultSettingsAction::RecallDefaultSettingsAction (ServerObject& object)
    : RecallActionBase (object)
{
}

bool RecallDefaultSettingsAction::applyRecall (ServerObject& object)
{
    return object.loadDefaultSettings();
}
} // namespace Corvane
