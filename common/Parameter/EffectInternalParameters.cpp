/*
 * Maps the parameters of whatever effect a slot runs onto a fixed pool of connections. Binding
 * walks the effect object, hands qualifying children to the connections in walk order, and returns
 * the rest of the pool to its reserved state. The connections themselves are created once and live
 * as long as the section, so a rebind changes their name, hooks and object but not their address.
 * The modulation sources come from the owning slot's set.
 */
#include "common/Parameter/EffectParameterModel.h"

#include "common/Application/ApplicationContext.h"
#include "common/Parameter/TempoValueTexts.h"

#include "API/Client/RemoteObject.h"
#include "Object/ObjectDirectory.h"

namespace Corvane::Common
{
namespace
{
juce::String reservedName (int index)
{
    return "Reserved " + juce::String (index);
}

/** Whether the user may set a child's value: a proxy knows, a local object always lets them. */
bool isValueEditable (Object& child)
{
    // The cast gives null for an object that is not a RemoteObject, and such an object counts as
    // editable.
    auto* remote = dynamic_cast<RemoteObject*> (&child);
    return remote == nullptr || remote->isValueEditable();
}

/** Whether the list gives a child a connection. */
bool qualifies (Object& child, const juce::String& childName)
{
    // The descriptor is requested only from a child that reports having one; a child without one
    // fails the test below.
    auto* descriptor = child.hasParameterDescriptor() ? child.getParameterDescriptor() : nullptr;

    if (descriptor == nullptr || ! isValueEditable (child))
        return false;

    const auto kind = descriptor->getType();

    if (kind != ParameterDescriptor::NUMERIC_INT && kind != ParameterDescriptor::STRING_LIST && kind != ParameterDescriptor::TOGGLE)
        return false;

    // The comparison is with the whole name, without any group prefix: "Phase Offset" is left out
    // in every group, while a longer name that contains it still qualifies.
    return childName != "Sync to Common FX LFO" && childName != "Phase Offset";
}
} // namespace

struct EffectParameterModel::InternalParameters::Walk
{
    int next = 0;            ///< the next connection to hand out
    int dropped = 0;         ///< qualifying parameters past the last connection
    juce::String firstDropped; ///< the name of the first of them
};

// The slot's own constructor body has not run yet when its member initialiser creates this list,
// so only the reference is kept here and the allowed sources are fetched later, in assign().
EffectParameterModel::InternalParameters::InternalParameters (EffectParameterModel& owner)
    : ParameterModelSection (&owner, "Internal"), slot (owner)
{
    parameters.reserve ((size_t) numConnections);
    connections.ensureStorageAllocated (numConnections);

    for (int i = 0; i < numConnections; ++i)
    {
        // Each entry gets a raw pointer to its connection. The connection is a separate heap
        // object, so the pointer does not depend on where the vector keeps its elements.
        parameters.push_back (std::make_unique<ParameterConnection> (false, true));
        addConnection (makeConnectionEntry (this, parameters.back().get(), reservedName (i), {}));
    }
}

EffectParameterModel::InternalParameters::~InternalParameters()
{
    // A vector does not promise an order for destroying its elements; popping from the back fixes
    // it as last to first.
    while (! parameters.empty())
        parameters.pop_back();
}

ParameterConnection* EffectParameterModel::InternalParameters::getConnection (const juce::String& connectionName)
{
    // Names are not forced to be unique. Of two equal names the one met first in the walk is
    // returned, and unused connections are found under their "Reserved n" name.
    for (auto& connection : parameters)
        if (connection->getName() == connectionName)
            return connection.get();

    return nullptr;
}

void EffectParameterModel::InternalParameters::bindObjects (ObjectReference<Object> root, const std::vector<ObjectReference<Object>>& objects,
                                                            size_t& index, bool notify)
{
    ParameterModelSection::bindObjects (root, objects, index, notify);

    // Without an effect object the assignment is skipped, so numAssigned still tells the result of
    // the last walk.
    if (root == nullptr)
        return;

    // One request for the whole effect, held while the walk runs, so that it finds every proxy known.
    std::vector<ObjectReference<Object>> prefetched;
    auto* owner = getContext();

    // With no context or directory the prefetch is left out and the walk still runs.
    if (auto* directory = owner != nullptr ? owner->getObjectDirectory() : nullptr)
        directory->collectObjectsBelowPath (root->getFullPath(), prefetched);

    Walk state;
    walk (*root, {}, state);
    numAssigned = state.next;

    // Connections beyond the new count may still hold parameters of the previous effect: after 37
    // assignments, indices 37 to 99 are reset.
    for (int i = state.next; i < numConnections; ++i)
        reset (i);

    if (state.dropped > 0)
        juce::Logger::writeToLog ("Effect \"" + slot.getTypeConnection().getText (false) + "\" of \"" + slot.getName() + "\" has "
                                  + juce::String (state.dropped) + " parameters past the " + juce::String (numConnections)
                                  + " the editor shows, from \"" + state.firstDropped + "\" on");
}

// Hands out an object's own parameters before those of its groups. Children "Mix", "LFO" (a group
// holding "Frequency") and "Gain" give the order "Mix", "Gain", "LFO|Frequency". Since connections
// are matched to parameters by this order, changing it moves parameters to other indices.
void EffectParameterModel::InternalParameters::walk (Object& object, const juce::String& prefix, Walk& state)
{
    const auto numChildren = object.getNumChildren();

    for (std::int32_t i = 0; i < numChildren; ++i)
    {
        auto* child = object.getChild (i);

        if (child == nullptr)
            continue;

        const juce::String childName (child->getName());

        if (! qualifies (*child, childName))
            continue;

        // The walk goes on when the pool is full, to count the rest: 103 qualifying parameters
        // give 100 connections, dropped = 3 and the name of the 101st.
        if (state.next >= numConnections)
        {
            if (state.dropped++ == 0)
                state.firstDropped = prefix + childName;
            continue;
        }

        assign (*parameters[(size_t) state.next++], *child, childName, prefix);
    }

    for (std::int32_t i = 0; i < numChildren; ++i)
    {
        auto* child = object.getChild (i);

        // Only a child without a descriptor is treated as a group; children below a parameter are
        // not visited.
        if (child != nullptr && ! child->hasParameterDescriptor() && child->getNumChildren() > 0)
            walk (*child, prefix + child->getName() + "|", state);
    }
}

void EffectParameterModel::InternalParameters::assign (ParameterConnection& connection, Object& child, const juce::String& childName,
                                                       const juce::String& prefix)
{
    // These tests use the child's own name without the prefix, so "Wet/Dry" is recognised inside a
    // group too. Such parameters get null in place of the slot's source set.
    const bool ownSources = childName == "Wet/Dry" || childName.contains ("Trigger Source");
    connection.setAllowedModulationSources (ownSources ? nullptr : &slot.getAllowedSources());
    connection.setModulatable (child.getParameterDescriptor()->canModulate());

    // A connection held another parameter before: none of its hooks or its default may stay.
    connection.setItemTextFunction ({});
    connection.setTextParser ({});
    connection.clearDefaultValue();

    // The first match decides, so a name with both "Times" and "Level" gets the multiplier texts
    // and no default value.
    if (childName.contains ("Base Note"))
    {
        connection.setItemTextFunction (noteValueText);
    }
    else if (childName.contains ("Times") || childName.contains ("Multiplier"))
    {
        connection.setItemTextFunction (multiplierText);
        connection.setTextParser (parseMultiplierText);
    }
    else if (childName.contains ("Trim") || childName.contains ("Output") || childName.contains ("Level") || childName == "Gain Adjust")
    {
        connection.setDefaultValue (Value::makeFloat (0.0f));
    }

    connection.setName (prefix + childName);
    // The object is bound last, when the sources, hooks and name already belong to the new
    // parameter.
    connection.setObjectWithModulations (&child);
}

// Undoes everything assign() sets. A setting added there must be cleared here as well, or an
// unused connection would keep it from its last parameter.
void EffectParameterModel::InternalParameters::reset (int index)
{
    auto& connection = *parameters[(size_t) index];
    connection.setModulatable (false);
    connection.setItemTextFunction ({});
    connection.setTextParser ({});
    connection.clearDefaultValue();
    connection.setAllowedModulationSources (nullptr);
    connection.setName (reservedName (index));
    connection.setObject (nullptr);
}
} // namespace Corvane::Common
