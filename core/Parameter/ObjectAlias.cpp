#include "Parameter/ObjectAlias.h"

#include "Object/CurrentObjectMap.h"
#include "Object/ObjectReference.h"
#include "Parameter/Descriptors/ObjectIdParameterDescriptor.h"

namespace Corvane
{
namespace
{
ObjectIdParameterDescriptor& aliasDescriptor()
{
    static ObjectIdParameterDescriptor descriptor ("Object Alias");
    return descriptor;
}
} // namespace

ObjectAlias::ObjectAlias (const char* name, std::int64_t objectId)
{
    initialise (name, &aliasDescriptor(), Value::makeInt64 (objectId), 1);
}

ServerObject* ObjectAlias::getAliasedObject() const
{
    const auto id = getObjectId();
    auto* map = id != 0 ? CurrentObjectMap::getInstanceIfAlive() : nullptr;
    if (map == nullptr)
        return nullptr;
    const CurrentObjectMap::ScopedLock lock (*map);
    return map->find (id);
}

Uuid ObjectAlias::getObjectUuid() const
{
    auto* object = getAliasedObject();
    return object != nullptr ? object->getObjectUuid() : Uuid();
}

std::int64_t ObjectAlias::getDatabaseId() const
{
    auto* object = getAliasedObject();
    return object != nullptr ? object->getDatabaseId() : 0;
}

Uuid ObjectAlias::getLoadedUuid() const
{
    auto* object = getAliasedObject();
    return object != nullptr ? object->getLoadedUuid() : Uuid();
}

std::int64_t ObjectAlias::getLoadedRowId() const { return getDatabaseId(); }

ObjectReference<Object> ObjectAlias::getReference()
{
    return ObjectReference<Object> (getAliasedObject());
}

std::int32_t ObjectAlias::getNumChildren() const
{
    auto* object = getAliasedObject();
    return object != nullptr ? object->getNumChildren() : 0;
}

ServerObject* ObjectAlias::getChild (std::int32_t index) const
{
    auto* object = getAliasedObject();
    return object != nullptr ? object->getChild (index) : nullptr;
}
} // namespace Corvane
