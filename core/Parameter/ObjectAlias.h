#pragma once

#include "Parameter/ObjectIdParameter.h"

namespace Corvane
{
/** A parameter that stands for another live object: its value is that object's id, and it
    answers the identity and child queries for it. While the id names no live object it has no
    children and empty identifiers. */
class ObjectAlias : public ObjectIdParameter
{
public:
    /** An alias named `name` of the object with the id (0: none), on the shared alias descriptor. */
    ObjectAlias (const char* name, std::int64_t objectId);

    /** The aliased object, or null when the id names no live object. */
    ServerObject* getAliasedObject() const;

    /** The aliased object's UUID. */
    Uuid getObjectUuid() const override;
    /** The aliased object's database id. */
    std::int64_t getDatabaseId() const override;
    /** The aliased object's loaded UUID. */
    Uuid getLoadedUuid() const override;
    /** The aliased object's database id. */
    std::int64_t getLoadedRowId() const override;
    /** A reference to the aliased object (empty when there is none). */
    ObjectReference<Object> getReference() override;
    /** The aliased object's number of children. */
    std::int32_t getNumChildren() const override;
    /** The aliased object's child. */
    ServerObject* getChild (std::int32_t index) const override;
};
} // namespace Corvane
