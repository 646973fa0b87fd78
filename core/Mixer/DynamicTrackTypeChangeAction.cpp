/*
 * Changes a mixer track's type so that selectors routed to the track can be pointed back at it on
 * undo. perform() records the affected selectors before the base class changes the type; undo()
 * has the base restore the track first and the selectors after it. Coalescing passes the first
 * action's records to the merged action.
 */
#include "Mixer/DynamicTrackTypeChangeAction.h"

#include "Mixer/DynamicTrack.h"
#include "Mixer/MixerSignalSelector.h"

namespace Corvane
{
DynamicTrackTypeChangeAction::DynamicTrackTypeChangeAction (ServerObject& typeParameter, ServerObject& track, const Value& newType)
    : TypeChangeAction (typeParameter, track, newType)
{
}

DynamicTrackTypeChangeAction::DynamicTrackTypeChangeAction (DynamicTrackTypeChangeAction& first, const DynamicTrackTypeChangeAction& next)
    : TypeChangeAction (first, next), routedSelectors (std::move (first.routedSelectors))
{
}

bool DynamicTrackTypeChangeAction::perform()
{
    // Records already held, for example after coalescing, describe the routing before the first
    // change and must not be replaced. undo() empties them, so a redo records afresh.
    if (routedSelectors.isEmpty())
        if (auto* track = dynamic_cast<DynamicTrack*> (findObject (product, typedObjectPath)))
            for (auto* selector : track->getSignalUsers().get())
                if (selector->isTrackTypeDependent())
                    routedSelectors.record (*selector);

    return TypeChangeAction::perform();
}

bool DynamicTrackTypeChangeAction::undo()
{
    if (findObject (product, typedObjectPath) == nullptr)
        return false;
    const bool restored = TypeChangeAction::undo();
    // The short circuit leaves the selectors alone when the track itself was not restored.
    const bool found = restored && routedSelectors.restoreAll();
    routedSelectors.clear();
    return restored && found;
}

std::unique_ptr<UndoableAction> DynamicTrackTypeChangeAction::createCoalescedAction (UndoableAction& next)
{
    auto* nextChange = dynamic_cast<DynamicTrackTypeChangeAction*> (&next);
    if (nextChange == nullptr || nextChange->path != path)
        return nullptr;
    return std::unique_ptr<UndoableAction> (new DynamicTrackTypeChangeAction (*this, *nextChange));
}
} // namespace Corvane
