/*
 * Sets a value on an object found by path, with perform and undo sharing one setter that differs
 * only in the value passed. Consecutive changes of one path can be merged into a single step.
 */
#include "Undo/ValueChangeAction.h"

#include "Object/ServerObject.h"

namespace Corvane
{
// The old value is read here, not in perform, so the action must be created before the value
// changes.
ValueChangeAction::ValueChangeAction (ServerObject& object, const Value& value)
    : ValueChangeAction (object.getProduct(), object.getFullPath(), object.getValue(), value)
{
}

ValueChangeAction::ValueChangeAction (ProductContext* productContext, std::string objectPath, Value before, Value after)
    : product (productContext), path (std::move (objectPath)), oldValue (std::move (before)), newValue (std::move (after))
{
}

bool ValueChangeAction::perform()
{
    return setValueOfObject (newValue);
}

bool ValueChangeAction::undo()
{
    return setValueOfObject (oldValue);
}

bool ValueChangeAction::setValueOfObject (const Value& value)
{
    auto* object = findObject (product, path);

    if (object == nullptr || ! object->hasParameterDescriptor())
        return false;

    object->setValue (value, ChangeType::internal);
    return true;
}

std::unique_ptr<UndoableAction> ValueChangeAction::createCoalescedAction (UndoableAction& next)
{
    const auto* nextChange = dynamic_cast<const ValueChangeAction*> (&next);

    if (nextChange == nullptr || nextChange->path != path)
        return nullptr;

    // Changes from 1 to 2 and from 2 to 5 become one from 1 to 5. Plain new is used because
    // std::make_unique cannot reach the protected constructor.
    return std::unique_ptr<UndoableAction> (new ValueChangeAction (product, path, oldValue, nextChange->newValue));
}
} // namespace Corvane
