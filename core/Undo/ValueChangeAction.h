#pragma once

#include "Parameter/Value.h"
#include "Undo/UndoableAction.h"

namespace Corvane
{
/** Sets an object's value, and sets the old one back on undo. Consecutive changes of the same
    path merge into one action that undoes to the value before the first of them. */
class ValueChangeAction : public UndoableAction
{
public:
    /** An action that sets this object's value to `newValue`, remembering its current value. */
    ValueChangeAction (ServerObject& object, const Value& newValue);

    /** Sets the new value (change type 1); false when the object is gone or has no value. */
    bool perform() override;
    /** Sets the old value (change type 1); false when the object is gone or has no value. */
    bool undo() override;
    /** A value change from this action's old value to next's new value, when next changes the same path. */
    std::unique_ptr<UndoableAction> createCoalescedAction (UndoableAction& next) override;

    /** The full path of the object. */
    const std::string& getPath() const noexcept { return path; }
    /** The value before the change. */
    const Value& getOldValue() const noexcept { return oldValue; }
    /** The value to set. */
    const Value& getNewValue() const noexcept { return newValue; }

protected:
    /** An action with all its fields given. */
    ValueChangeAction (ProductContext* product, std::string path, Value oldValue, Value newValue);

    /** Sets `value` on the object found at the path (change type 1). */
    bool setValueOfObject (const Value& value);

    ProductContext* product;
    std::string path;
    Value oldValue;
    Value newValue;
};
} // namespace Corvane
