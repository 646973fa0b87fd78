#pragma once

#include "Mixer/RoutedSelectorSnapshot.h"
#include "Undo/TypeChangeAction.h"

namespace Corvane
{
/** A user's change of a track slot's "Type": as every type change it keeps the slot's stored form
    for undo, and it also keeps the selections of the selectors elsewhere that routed to the track,
    so that undoing the change points them at the track again. */
class DynamicTrackTypeChangeAction : public TypeChangeAction
{
public:
    /** A change of `typeParameter` of the track slot `track` to `newType`. */
    DynamicTrackTypeChangeAction (ServerObject& typeParameter, ServerObject& track, const Value& newType);

    /** Records the routed selectors (unless already recorded), then changes the type. */
    bool perform() override;
    /** Restores the slot, then every recorded selector that still exists. */
    bool undo() override;
    /** A following change of the same slot joins this one, keeping this one's records. */
    std::unique_ptr<UndoableAction> createCoalescedAction (UndoableAction& next) override;

    /** The recorded selections. */
    const RoutedSelectorSnapshot& getRoutedSelectors() const noexcept { return routedSelectors; }

private:
    DynamicTrackTypeChangeAction (DynamicTrackTypeChangeAction& first, const DynamicTrackTypeChangeAction& next);

    RoutedSelectorSnapshot routedSelectors;
};
} // namespace Corvane
