/*
 * Checks, names, parses and stores source ids by resolving them through the context given at
 * construction. No lookup result is kept, so range, names and validity follow the context as its
 * sources change. Stored values carry only the type of a source, while its output travels
 * separately. Change messages come in from the descriptor set with `listenTo` and go on to this
 * descriptor's own listeners.
 */
#include "Modulation/ModulationSourceParameterDescriptor.h"

#include "Modulation/ModulationContext.h"
#include "Modulation/ModulationSource.h"
#include "Modulation/ModulationSourceIds.h"
#include "Object/ServerObject.h"

#include <algorithm>
#include <charconv>

namespace Corvane
{
namespace
{
constexpr std::int32_t alwaysValidLast = 267;
constexpr std::int32_t mainControllerIds[] = { 5, 6, 8, 15, 68, 84, 85, 139 };
constexpr std::int32_t utilityIds[] = { 1, 2, 3, 250, 251, 309, 310 };
// The positions are the numbers `valueGroupOf` returns, so the order must match it.
constexpr const char* groupNames[] = { "Main", "Macro Modifiers", "Utility", "CC +", "CC +/-" };

template <std::size_t n>
bool contains (const std::int32_t (&ids)[n], std::int32_t id)
{
    return std::find (std::begin (ids), std::end (ids), id) != std::end (ids);
}
} // namespace

ModulationSourceParameterDescriptor::ModulationSourceParameterDescriptor (ModulationContext& owningContext, std::string name, std::int32_t sourceKind)
    : IntParameterDescriptor ("", nullptr, nullptr), context (owningContext), nameText (std::move (name)), kind (sourceKind)
{
    // The name is set here because the base class is constructed before `nameText` exists.
    setName (nameText.c_str());
}

ModulationSourceParameterDescriptor::~ModulationSourceParameterDescriptor()
{
    // Leaves no dangling listener behind. The descriptor listened to must still be alive here,
    // unless `listenTo (nullptr)` was called before it went.
    listenTo (nullptr);
}

std::int32_t ModulationSourceParameterDescriptor::getMinInt() const { return 0; }
std::int32_t ModulationSourceParameterDescriptor::getMaxInt() const { return context.getLastSourceId(); }

bool ModulationSourceParameterDescriptor::isValidValue (const Value& value) const
{
    if (! value.isInt())
        return true;
    const auto id = value.getInt();
    if (kind != anyKind)
    {
        // Off passes every filter, so a filtered selector can always be cleared.
        if (id == 0)
            return true;
        const auto* source = findModulationSource (&context, id);
        return source != nullptr && source->getKind() == kind;
    }
    // These ids pass without a lookup, even while nothing resolves for them: 440 is valid at once,
    // but 268 only when a source is found.
    if ((id >= 0 && id <= alwaysValidLast) || id == 309 || (id >= 439 && id <= 446))
        return true;
    return findModulationSource (&context, id) != nullptr;
}

Object* ModulationSourceParameterDescriptor::getModulationSourceObject (std::int32_t sourceId) const
{
    const auto* source = findModulationSource (&context, sourceId);
    return source != nullptr ? source->getSourceObject() : nullptr;
}

Value ModulationSourceParameterDescriptor::convertTextToValue (const std::string& text) const
{
    std::int32_t id = 0;
    const auto* end = text.data() + text.size();
    // The whole text must be a number: "12" gives 12 and "-5" is clamped to 0, while "12a" or a
    // number too large for the type goes on to the name search. The id is not checked for a
    // source.
    if (const auto parsed = std::from_chars (text.data(), end, id); parsed.ec == std::errc() && parsed.ptr == end)
        return Value::makeInt (std::clamp (id, 0, getMaxInt()));

    // The lowest id wins when names repeat. The candidate is passed to `getName` because the name
    // may depend on the id as well as on the source.
    for (std::int32_t candidate = 0; candidate <= getMaxInt(); ++candidate)
        if (const auto* source = findModulationSource (&context, candidate); source != nullptr && source->getName (candidate) == text)
            return Value::makeInt (candidate);
    return Value::makeInt (0);
}

std::string ModulationSourceParameterDescriptor::convertValueToText (const Value& value) const
{
    const auto id = value.isInt() ? value.getInt() : 0;
    const auto* source = findModulationSource (&context, id);
    return source != nullptr ? source->getName (id) : "Unused";
}

std::int32_t ModulationSourceParameterDescriptor::getMaxTextLength() const { return 32; }

std::int32_t ModulationSourceParameterDescriptor::valueGroupOf (std::int32_t id) noexcept
{
    if (id >= 256 && id <= 308)
        return 1;
    // Must come before the two controller ranges, which contain these ids too: 68 gives 0 but 69
    // gives 3, and 139 gives 0 but 140 gives 4.
    if (contains (mainControllerIds, id))
        return 0;
    if (id >= 5 && id <= 123)
        return 3;
    if (id >= 124 && id <= 242)
        return 4;
    if (contains (utilityIds, id))
        return 2;
    return 0;
}

std::int32_t ModulationSourceParameterDescriptor::getValueGroup (const Value& value) const
{
    return value.isInt() ? valueGroupOf (value.getInt()) : 0;
}

std::int32_t ModulationSourceParameterDescriptor::getNumValueGroupNames() const { return static_cast<std::int32_t> (std::size (groupNames)); }

const char* ModulationSourceParameterDescriptor::getValueGroupName (std::int32_t index) const
{
    return index >= 0 && index < getNumValueGroupNames() ? groupNames[index] : "";
}

Value ModulationSourceParameterDescriptor::convertValueToStorage (const Value& value) const
{
    // The output is not part of the result; `ModulationSourceSelector::writeSource` stores it in a
    // field of its own.
    return Value::makeInt (modulationSourceTypeForId (value.isInt() ? value.getInt() : 0));
}

Value ModulationSourceParameterDescriptor::convertValueFromStorage (const Value& stored) const
{
    return Value::makeInt (modulationSourceIdForType (stored.getInt(), 0));
}

void ModulationSourceParameterDescriptor::parameterDescriptorChanged (ParameterDescriptor&) { announceChange(); }

void ModulationSourceParameterDescriptor::announceChange()
{
    forEachListener ([] (ParameterDescriptor::Listener& listener, ParameterDescriptor& descriptor) { listener.parameterDescriptorChanged (descriptor); });
}

void ModulationSourceParameterDescriptor::listenTo (ParameterDescriptor* parent)
{
    // Keeps a repeated call from registering twice with the same parent. Changing the parent
    // announces nothing by itself.
    if (listenedTo == parent)
        return;
    if (listenedTo != nullptr)
        listenedTo->removeListener (this);
    listenedTo = parent;
    if (parent != nullptr)
        parent->addListener (this);
}
} // namespace Corvane
