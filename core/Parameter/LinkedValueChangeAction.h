#pragma once

#include "Undo/ValueChangeAction.h"

#include <vector>

namespace Corvane
{

/** The undo action of a linked value: the first perform records the values of all children of
    the value's group, and undo puts every one of them back with the links suspended, so that
    whatever the change moved along with it comes back too. Never coalesced. */
class LinkedValueChangeAction : public ValueChangeAction
{
public:
    /** An action that sets the linked value `object` to `newValue`. */
    LinkedValueChangeAction (ServerObject& object, const Value& newValue);

    /** Records the siblings (first time only), then sets the new value; false when the value is gone. */
    bool perform() override;
    /** Restores all recorded siblings; false when the value is gone or its group's child count changed. */
    bool undo() override;
    /** Null: linked changes are never merged. */
    std::unique_ptr<UndoableAction> createCoalescedAction (UndoableAction& next) override;

private:
    std::vector<Value> siblingValues;
};

} // namespace Corvane
