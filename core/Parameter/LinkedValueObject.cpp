/*
 * Routes a new value through the parent group before it is stored, and supplies an undo action
 * that covers the siblings too.
 */
#include "Parameter/LinkedValueObject.h"

#include "Parameter/LinkedValueChangeAction.h"
#include "Parameter/LinkedValueGroup.h"

namespace Corvane
{
void LinkedValueObject::setValue (const Value& value, std::int32_t changeType)
{
    // A parent of another type, or none, gives null here, and the value is then set unadjusted.
    if (auto* group = dynamic_cast<LinkedValueGroup*> (getParentObject()))
    {
        auto adjusted = value;
        group->adjustChildValue (this, adjusted);
        IntParameter::setValue (adjusted, changeType);
        return;
    }

    IntParameter::setValue (value, changeType);
}

std::unique_ptr<ValueChangeAction> LinkedValueObject::createValueChangeAction (const Value& newValue)
{
    return std::make_unique<LinkedValueChangeAction> (*this, newValue);
}
} // namespace Corvane
