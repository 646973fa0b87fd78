#pragma once

#include "Parameter/IntParameter.h"

namespace Corvane
{

/** An int parameter that is a member of a `LinkedValueGroup`: its group may adjust every new
    value, and its undo action restores all its siblings together. */
class LinkedValueObject : public IntParameter
{
public:
    /** Makes an uninitialised member. */
    LinkedValueObject() = default;

    /** Lets the parent group adjust the value first, then sets it as any parameter does. */
    void setValue (const Value& value, std::int32_t changeType) override;
    /** An action that also records and restores the values of all siblings. */
    std::unique_ptr<ValueChangeAction> createValueChangeAction (const Value& newValue) override;
};

} // namespace Corvane
