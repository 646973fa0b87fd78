/*
 * Switches the lower bound of the index between -1 and 0 as the list empties and fills. Each path
 * updates the flag before calling setIndex, because getMinIndex answers from that flag.
 */
#include "Parameter/DynamicallyNullableObjectIndex.h"

namespace Corvane
{
DynamicallyNullableObjectIndex::DynamicallyNullableObjectIndex (const char* name, Object* listToFollow)
    : NullableObjectIndex (name, listToFollow)
{
    nullable = listIsEmpty();
    setIndex (getIndex());
}

void DynamicallyNullableObjectIndex::listChanged()
{
    nullable = listIsEmpty();
    setIndex (getIndex());
}

void DynamicallyNullableObjectIndex::objectChildAdded (Object* parent, std::int32_t index, std::int32_t count)
{
    // Read before the flag is cleared below; an event from another parent changes neither the flag
    // nor, here, the selection.
    const bool wasNullable = parent == list && nullable;

    if (wasNullable)
        nullable = false;

    ObjectIndex::objectChildAdded (parent, index, count);

    if (wasNullable)
        setIndex (0);
}

void DynamicallyNullableObjectIndex::objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count)
{
    const bool nowEmpty = parent == list && list->getNumChildren() == 0;

    if (nowEmpty)
        nullable = true;

    ObjectIndex::objectChildRemoved (parent, index, count);

    if (nowEmpty)
        setIndex (-1);
}
} // namespace Corvane
