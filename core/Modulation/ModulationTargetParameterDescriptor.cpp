/*
 * Judges and names modulation targets by the id of a live object. Queries that need the object go
 * through `withLiveObject`, which finds it under the map's lock and returns the caller's fallback
 * when there is none. Ids are stored unchanged, and text is not parsed back into a target.
 */
#include "Modulation/ModulationTargetParameterDescriptor.h"

#include "Modulation/ModulationContext.h"
#include "Object/CurrentObjectMap.h"
#include "Object/ServerObject.h"

namespace Corvane
{
namespace
{
// Runs `use` on the live object of an id, under the map's lock so that it cannot die meanwhile.
template <typename Result, typename Use>
Result withLiveObject (const Value& value, Result none, Use&& use)
{
    // Either integer type is accepted; other values count as 0, which means no target and skips
    // the map.
    const auto id = value.getType() == Value::Type::Int64 ? value.toInt64() : value.isInt() ? value.getInt() : 0;
    auto* map = id != 0 ? CurrentObjectMap::getInstanceIfAlive() : nullptr;
    if (map == nullptr)
        return none;
    const CurrentObjectMap::ScopedLock lock (*map);
    // `use` runs with the lock held, so it should be short and return a value rather than a
    // pointer to the object.
    auto* object = map->find (id);
    return object != nullptr ? use (*object) : none;
}
} // namespace

ModulationTargetParameterDescriptor::ModulationTargetParameterDescriptor (ModulationContext& owningContext, std::string name)
    : ObjectIdParameterDescriptor (""), context (owningContext), nameText (std::move (name))
{
    setName (nameText.c_str());
}

bool ModulationTargetParameterDescriptor::isValidValue (const Value& value) const
{
    return withLiveObject (value, false, [this] (ServerObject& object)
    {
        if (! object.hasParameterDescriptor() || ! object.getParameterDescriptor()->canModulate())
            return false;
        // Walks outwards from the target's own context, so targets in this context or nested below
        // it pass. A target that belongs to a parent of this context fails, because its chain
        // never comes back down.
        for (auto* scope = object.getModulationContext(); scope != nullptr; scope = scope->getParent())
            if (scope == &context)
                return true;
        return false;
    });
}

Value ModulationTargetParameterDescriptor::convertTextToValue (const std::string&) const { return Value::makeInt64 (0); }

std::string ModulationTargetParameterDescriptor::convertValueToText (const Value& value) const
{
    auto* root = &context.getRootObject();
    // The path is built relative to the context's root object; an id without a live object gives
    // an empty text.
    return withLiveObject (value, std::string(), [root] (ServerObject& object) { return object.getDisplayPath (root); });
}

std::int32_t ModulationTargetParameterDescriptor::getMaxTextLength() const { return 256; }
const char* ModulationTargetParameterDescriptor::getValueGroupName (std::int32_t) const { return ""; }
Value ModulationTargetParameterDescriptor::convertValueToStorage (const Value& value) const { return value; }
Value ModulationTargetParameterDescriptor::convertValueFromStorage (const Value& stored) const { return stored; }
Object* ModulationTargetParameterDescriptor::getAssociatedRootObject() const { return &context.getRootObject(); }

bool ModulationTargetParameterDescriptor::isAssociatedLeafObject (const Object* object) const
{
    // Tests only whether the object can be modulated, not its context, so `isValidValue` can still
    // refuse an object accepted here.
    return object != nullptr && object->hasParameterDescriptor() && object->getParameterDescriptor()->canModulate();
}

} // namespace Corvane
