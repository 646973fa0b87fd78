/*
 * Puts one flag in front of both link hooks. The base class still hears of a child's change while
 * links are off, and before any linked reaction.
 */
#include "Parameter/LinkedValueGroup.h"

namespace Corvane
{
LinkedValueGroup::LinkedValueGroup (const char* name) : ServerObject (name) {}

void LinkedValueGroup::adjustChildValue (Object* child, Value& newValue)
{
    if (linkingEnabled)
        adjustLinkedValue (child, newValue);
}

void LinkedValueGroup::childValueChanged (Object* child, std::int32_t changeType)
{
    ServerObject::childValueChanged (child, changeType);

    if (linkingEnabled)
        linkedValueChanged (child);
}
} // namespace Corvane
