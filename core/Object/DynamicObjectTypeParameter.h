#pragma once

#include "Parameter/IntParameter.h"

#include <memory>

namespace Corvane
{
/** The "Type" parameter of a typed object: a user change of it is undoable as `ChangeAction`,
    which keeps the typed object's stored form so that undo brings back the old content. */
template <typename ChangeAction>
class DynamicObjectTypeParameter : public IntParameter
{
public:
    /** A type change action aimed at the parent (the typed object). */
    std::unique_ptr<ValueChangeAction> createValueChangeAction (const Value& newValue) override
    {
        if (auto* typedObject = getParentObject())
            return std::make_unique<ChangeAction> (*this, *typedObject, newValue);

        return IntParameter::createValueChangeAction (newValue);
    }
};
} // namespace Corvane
