/*
 * Maps one integer parameter onto a list of selectable signals and keeps it on the same signal
 * while buses are added, removed or reordered. The list is made of source groups, each taking a
 * consecutive range of stride * count values; encode and decode translate between the integer and
 * a group, item and sub. A value change comes back through objectValueChanged, which moves the
 * selector's registration to the SignalUsers of the newly selected track or bus. setPerformance
 * attaches and detaches the selector, and an identifier set while it is detached is kept and
 * resolved on attaching.
 */
#include "Mixer/MixerSignalSelector.h"

#include "Mixer/Mixer.h"
#include "Mixer/SignalUsers.h"
#include "Performance/Performance.h"

#include <algorithm>

namespace Corvane
{
using Identifier = ZubiProtocolMessage::MixerSignalIdentifier;

//==============================================================================
void MixerSignalSelector::OffSourceGroup::writeIdentifier (Identifier& identifier, const Selection&) const
{
    identifier.set_type (Identifier::SIGNAL_TYPE_OFF);
}

bool MixerSignalSelector::OffSourceGroup::readIdentifier (const Identifier& identifier, Selection& selection) const
{
    if (identifier.type() != Identifier::SIGNAL_TYPE_OFF)
        return false;

    // A default selection stands for the off entry.
    selection = {};
    return true;
}

//==============================================================================
MixerSignalSelector::PhysicalBusSourceGroup::PhysicalBusSourceGroup (const Mixer* busMixer, Direction busDirection, std::int32_t index)
    : SourceGroup (1, 0), mixer (busMixer), direction (busDirection), groupIndex (index)
{
    // The number of buses is read here, at construction.
    if (mixer != nullptr)
        count = (direction == outputs ? mixer->getOutputs() : mixer->getInputs()).size();
}

RoutingAddress MixerSignalSelector::PhysicalBusSourceGroup::getRoutingAddress (const Selection& selection) const
{
    // The first number tells the kind of source: 4 for an output, 1 for an input, and 3 for the
    // buses of BusSourceGroup.
    return { static_cast<std::uint8_t> (direction == outputs ? 4 : 1), static_cast<std::uint8_t> (selection.item), 0 };
}

std::string MixerSignalSelector::PhysicalBusSourceGroup::getDisplayName (const Selection& selection) const
{
    // Needs a mixer and an item within its bus list; neither is checked here.
    const auto& list = direction == outputs ? mixer->getOutputs() : mixer->getInputs();
    return list[selection.item].getDisplayName();
}

void MixerSignalSelector::PhysicalBusSourceGroup::writeIdentifier (Identifier& identifier, const Selection& selection) const
{
    const auto& list = direction == outputs ? mixer->getOutputs() : mixer->getInputs();
    identifier.set_type (direction == outputs ? Identifier::SIGNAL_TYPE_OUTPUT : Identifier::SIGNAL_TYPE_INPUT);
    identifier.set_name (list[selection.item].getName());
}

bool MixerSignalSelector::PhysicalBusSourceGroup::readIdentifier (const Identifier& identifier, Selection& selection) const
{
    if (mixer == nullptr || identifier.type() != (direction == outputs ? Identifier::SIGNAL_TYPE_OUTPUT : Identifier::SIGNAL_TYPE_INPUT))
        return false;

    // Physical buses are stored by name, so a selection finds its bus again at another position. A
    // name that is not in the list is refused, and selectByIdentifier goes on to the next group.
    const auto found = Mixer::findBusByName (direction == outputs ? mixer->getOutputs() : mixer->getInputs(), identifier.name());

    if (found < 0)
        return false;

    selection = { groupIndex, found, 0 };
    return true;
}

//==============================================================================
Bus* MixerSignalSelector::BusSourceGroup::getBus (std::int32_t item) const
{
    auto* attached = selector.getPerformance();
    return attached != nullptr ? attached->getBuses().getBus (item) : nullptr;
}

RoutingAddress MixerSignalSelector::BusSourceGroup::getRoutingAddress (const Selection& selection) const
{
    auto* bus = getBus (selection.item);
    // A missing bus has the number -1, which the cast to an unsigned byte turns into 255.
    const auto number = bus != nullptr ? bus->getBusNumber() : -1;
    return { 3, static_cast<std::uint8_t> (number), static_cast<std::uint8_t> (selector.getBusRoutingSubIndex()) };
}

std::string MixerSignalSelector::BusSourceGroup::getDisplayName (const Selection& selection) const
{
    auto* bus = getBus (selection.item);

    if (bus == nullptr)
        return {};

    const auto& name = bus->getBusName();
    // A bus without a name of its own is shown by its object name in brackets, so an object named
    // "3" reads "(Bus 3)".
    return name.empty() ? "(Bus " + std::string (bus->getName()) + ")" : name;
}

void MixerSignalSelector::BusSourceGroup::writeIdentifier (Identifier& identifier, const Selection& selection) const
{
    identifier.set_type (Identifier::SIGNAL_TYPE_BUS);
    identifier.set_index (selection.item);
}

bool MixerSignalSelector::BusSourceGroup::readIdentifier (const Identifier& identifier, Selection& selection) const
{
    // Buses are stored by position, unlike the physical ones, so the index has to lie below the
    // present count, which onBusesAdded and onBusesRemoved keep up to date.
    if (identifier.type() != Identifier::SIGNAL_TYPE_BUS || identifier.index() < 0 || identifier.index() >= count)
        return false;

    selection = { groupIndex, identifier.index(), 0 };
    return true;
}

//==============================================================================
Value MixerSignalSelector::SelectorDescriptor::convertTextToValue (const std::string& text) const
{
    const auto total = selector.getTotal();

    // The first match wins, so of two signals with the same display name the text selects the one
    // with the lower value. Text that matches nothing selects 0.
    for (std::int32_t value = 0; value < total; ++value)
        if (selector.getDisplayNameForValue (value) == text)
            return Value::makeInt (value);

    return Value::makeInt (0);
}

std::string MixerSignalSelector::SelectorDescriptor::convertValueToText (const Value& value) const
{
    return selector.getDisplayNameForValue (value.isInt() ? value.toInt() : 0);
}

//==============================================================================
void MixerSignalSelector::TrackListListener::signalsAdded (std::int32_t index, std::int32_t count)
{
    // The selection is adjusted to the new positions before the new slots' names and types are
    // listened to.
    selector.onTracksAdded (index, count);
    selector.listenToTracks (index, count);
}

void MixerSignalSelector::TrackListListener::signalsAboutToBeRemoved (std::int32_t index, std::int32_t count)
{
    // The slots still exist at this point, so their parameters can be reached to remove the
    // listeners. The selection is not touched here.
    selector.stopListeningToTracks (index, count);
}

void MixerSignalSelector::BusListListener::signalsAdded (std::int32_t index, std::int32_t count)
{
    selector.onBusesAdded (index, count);
    selector.listenToBuses (index, count);
}

void MixerSignalSelector::BusListListener::signalsAboutToBeRemoved (std::int32_t index, std::int32_t count)
{
    selector.stopListeningToBuses (index, count);
}

void MixerSignalSelector::TrackTypeListener::objectValueChanged (Object* object, std::int32_t)
{
    if (auto* attached = selector.getPerformance())
    {
        auto& tracks = attached->getTracks();

        // The notification carries only the parameter, so the track's index is found by comparing
        // addresses.
        for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
            if (auto* slot = dynamic_cast<DynamicTrack*> (tracks.getChild (i)); slot != nullptr && &slot->getTypeParameter() == object)
                return selector.onTrackTypeChanged (i);
    }
}

void MixerSignalSelector::TrackTypeListener::objectDeleted (Object* object)
{
    // A dying type parameter is only taken off the list; otherwise stopFollowing would later call
    // removeListener on a destroyed object.
    auto& listened = selector.listenedTypes;
    listened.erase (std::remove (listened.begin(), listened.end(), object), listened.end());
}

//==============================================================================
MixerSignalSelector::MixerSignalSelector (const char* descriptorName, const char* parameterName, Performance* followed, std::int32_t selectorKind,
                                          const char* offGroupName)
    : kind (selectorKind), descriptor (descriptorName, *this), offGroup (offGroupName)
{
    // The off group has to come first, so that value 0 means off. The code relies on this wherever
    // it falls back to 0.
    groups.push_back (&offGroup);
    initialise (parameterName, &descriptor, Value::makeInt (0), 1);
    // The selector listens to itself: objectValueChanged then updates the routing target however
    // the value was set.
    addListener (this);

    if (followed != nullptr)
    {
        // Unlike setPerformance, this attaches without calling onTracksAdded, onBusesAdded or
        // updateRoutingTarget.
        performance = followed;
        startFollowing();
    }
}

MixerSignalSelector::~MixerSignalSelector()
{
    // A performance that is still set must be alive here, as stopFollowing reaches into its track
    // and bus lists.
    stopFollowing();

    if (routingTarget != nullptr)
        routingTarget->remove (this);

    removeListener (this);
}

//==============================================================================
void MixerSignalSelector::setPerformance (Performance* newPerformance)
{
    if (newPerformance == performance)
        return;

    if (auto* old = performance)
    {
        // stopFollowing works on the performance member, so it runs before the member is cleared.
        // The removal calls come after, so that onBusesRemoved sees no performance and sets the
        // bus count to 0; a selected bus then falls back to off.
        stopFollowing();
        performance = nullptr;
        onTracksRemoved (0, old->getTracks().getNumChildren());
        onBusesRemoved (0, old->getBuses().getNumChildren());
    }

    if (newPerformance != nullptr)
    {
        performance = newPerformance;
        // Attaching is treated as adding all tracks and then all buses at position 0, which brings
        // the group sizes up to date before a kept identifier is looked up.
        onTracksAdded (0, performance->getTracks().getNumChildren());
        onBusesAdded (0, performance->getBuses().getNumChildren());
        startFollowing();

        // Selecting drops the kept identifier through the own listener, so it is taken first.
        if (auto pending = std::move (pendingIdentifier))
            selectByIdentifier (*pending);
    }

    // Called explicitly because the target can change while the value stays the same, in which
    // case the own listener may have nothing to report.
    updateRoutingTarget();
}

void MixerSignalSelector::selectByIdentifier (const Identifier& identifier)
{
    Selection selection;
    bool accepted = false;

    // Groups are asked in order and the first that accepts the identifier decides; if none does,
    // the selection becomes off.
    for (std::size_t g = 0; g < groups.size() && ! accepted; ++g)
        accepted = groups[g]->readIdentifier (identifier, selection);

    setSelectionValue (accepted ? encode (selection.group, selection.item, selection.sub) : 0);
}

void MixerSignalSelector::setFromIdentifier (const Identifier& identifier)
{
    selectByIdentifier (identifier);

    // Kept only after selecting, because the value change clears pendingIdentifier in
    // objectValueChanged. Without a performance its tracks and buses cannot be resolved yet, so
    // the identifier waits for setPerformance.
    if (performance == nullptr)
        pendingIdentifier = std::make_unique<Identifier> (identifier);
    else
        pendingIdentifier.reset();
}

void MixerSignalSelector::writeToIdentifier (Identifier& identifier) const
{
    const auto selection = decode (getStoredInt());
    groups[static_cast<std::size_t> (selection.group)]->writeIdentifier (identifier, selection);
}

RoutingAddress MixerSignalSelector::getRoutingAddress() const
{
    const auto selection = decode (getStoredInt());
    return groups[static_cast<std::size_t> (selection.group)]->getRoutingAddress (selection);
}

// Adds the sizes of the groups before this one, then the item and sub within it. With off (1
// value), two inputs and a group of four items with stride 2, item 2 and sub 1 give 1 + 2 + 2 * 2
// + 1 = 8. The group's own count is not used, so an item past its end is not caught.
std::int32_t MixerSignalSelector::encode (std::int32_t group, std::int32_t item, std::int32_t sub) const
{
    std::int32_t value = 0;

    for (std::int32_t g = 0; g < group && g < static_cast<std::int32_t> (groups.size()); ++g)
        value += groups[static_cast<std::size_t> (g)]->stride * groups[static_cast<std::size_t> (g)]->count;

    if (group >= 0 && group < static_cast<std::int32_t> (groups.size()))
        value += groups[static_cast<std::size_t> (group)]->stride * item;

    return value + sub;
}

// The inverse of encode. In the same example, 8 lies in the third group, which starts at 3; the
// offset 5 gives item 5 / 2 = 2 and sub 5 % 2 = 1. Empty groups are passed over, since value is at
// least start when each is reached. A negative value or one past the last group gives the default
// selection, so callers can index groups with the result.
MixerSignalSelector::Selection MixerSignalSelector::decode (std::int32_t value) const
{
    std::int32_t start = 0;

    for (std::size_t g = 0; g < groups.size() && value >= 0; ++g)
    {
        const auto* group = groups[g];
        const auto size = group->stride * group->count;

        if (value < start + size)
        {
            const auto offset = value - start;
            return { static_cast<std::int32_t> (g), offset / group->stride, offset % group->stride };
        }

        start += size;
    }

    return {};
}

// One more than the highest valid value.
std::int32_t MixerSignalSelector::getTotal() const
{
    std::int32_t total = 0;

    for (const auto* group : groups)
        total += group->stride * group->count;

    return total;
}

std::string MixerSignalSelector::getDisplayNameForValue (std::int32_t value) const
{
    const auto selection = decode (value);
    return groups[static_cast<std::size_t> (selection.group)]->getDisplayName (selection);
}

// Only tracks and buses of the performance have users to register with; for off, physical buses or
// a detached selector the target is null.
void MixerSignalSelector::updateRoutingTarget()
{
    SignalUsers* target = nullptr;

    if (performance != nullptr)
    {
        const auto selection = decode (getStoredInt());
        auto* busGroup = getBusSourceGroup();

        // A negative index means that the selection is not a track.
        if (const auto trackIndex = getSelectedTrackIndex (selection); trackIndex >= 0)
        {
            if (auto* slot = dynamic_cast<DynamicTrack*> (performance->getTracks().getChild (trackIndex)))
                target = &slot->getSignalUsers();
        }
        else if (busGroup != nullptr && groups[static_cast<std::size_t> (selection.group)] == busGroup)
        {
            if (auto* bus = performance->getBuses().getBus (selection.item))
                target = &bus->getSignalUsers();
        }
    }

    // Leaving early when nothing changed keeps the selector from being added twice to the same
    // target.
    if (target == routingTarget)
        return;

    if (routingTarget != nullptr)
        routingTarget->remove (this);

    routingTarget = target;

    if (routingTarget != nullptr)
        routingTarget->add (this);
}

void MixerSignalSelector::forgetRoutingTarget (SignalUsers& target) noexcept
{
    // Clears the pointer without calling remove on the target, so neither the destructor nor
    // updateRoutingTarget uses it afterwards. A call for another target changes nothing.
    if (routingTarget == &target)
        routingTarget = nullptr;
}

void MixerSignalSelector::onTrackTypeChanged (std::int32_t) {}

//==============================================================================
void MixerSignalSelector::onBusesAdded (std::int32_t first, std::int32_t count)
{
    if (auto* busGroup = getBusSourceGroup())
    {
        // The count is updated before the value, because the value change leads to
        // updateRoutingTarget, which decodes with the current counts.
        busGroup->count = performance != nullptr ? performance->getBuses().getNumChildren() : 0;
        const auto start = encode (busGroup->getGroupIndex(), first, 0);
        const auto value = getStoredInt();

        // Values from the insertion point on move up, including those of groups behind the buses.
        // With buses starting at 3, value 4 is the second bus; after one is inserted in front it
        // becomes 5 and still means the same bus.
        if (value >= start)
            setSelectionValue (value + count * busGroup->stride);
    }

    // Sent even when the value stays the same, as the list of choices has changed.
    notifyDescriptorChanged();
}

void MixerSignalSelector::onBusesRemoved (std::int32_t first, std::int32_t count)
{
    if (auto* busGroup = getBusSourceGroup())
    {
        const auto start = encode (busGroup->getGroupIndex(), first, 0);
        const auto removed = count * busGroup->stride;
        busGroup->count = performance != nullptr ? performance->getBuses().getNumChildren() : 0;
        const auto value = getStoredInt();

        // With buses starting at 3, removing two from item 1 gives start 4 and removed 2: value 6
        // moves down to 4, values 4 and 5 meant removed buses and become off, and 3 stays.
        if (value >= start + removed)
            setSelectionValue (value - removed);
        else if (value >= start)
            setSelectionValue (0);
    }

    notifyDescriptorChanged();
}

void MixerSignalSelector::onBusesRearranged (const std::vector<std::int32_t>& order)
{
    auto* busGroup = getBusSourceGroup();
    const auto selection = decode (getStoredInt());

    // The vector is indexed by old position and holds the new one: with {2, 0, 1}, a selected item
    // 0 becomes item 2.
    if (busGroup != nullptr && groups[static_cast<std::size_t> (selection.group)] == busGroup && selection.item < static_cast<std::int32_t> (order.size()))
        setSelectionValue (encode (selection.group, order[static_cast<std::size_t> (selection.item)], 0));

    notifyDescriptorChanged();
}

//==============================================================================
std::string MixerSignalSelector::getTextForValue (const Value& value) const
{
    return getDisplayNameForValue (value.isInt() ? value.toInt() : 0);
}

ProductContext* MixerSignalSelector::getProduct() const
{
    // While attached, the product comes from the performance; otherwise the parameter's own lookup
    // is used.
    return performance != nullptr ? performance->getProduct() : IntParameter::getProduct();
}

void MixerSignalSelector::objectValueChanged (Object* object, std::int32_t)
{
    // Called for the selector itself and for the track and bus names it listens to. A new value
    // moves the registration and discards a waiting identifier, so that a later setPerformance
    // does not overwrite the newer choice. A changed name alters only the displayed texts, so the
    // descriptor's listeners are told.
    if (object == this)
    {
        updateRoutingTarget();
        pendingIdentifier.reset();
    }
    else if (performance == nullptr || object != &performance->getTracks())
    {
        notifyDescriptorChanged();
    }
}

void MixerSignalSelector::objectDeleted (Object* object)
{
    // Matches TrackTypeListener::objectDeleted, for the names: stopFollowing must not find the
    // dead object in the list.
    listenedNames.erase (std::remove (listenedNames.begin(), listenedNames.end(), object), listenedNames.end());
}

void MixerSignalSelector::setSelectionValue (std::int32_t value)
{
    setValue (Value::makeInt (value), ChangeType::direct);
}

void MixerSignalSelector::notifyDescriptorChanged()
{
    descriptor.forEachListener ([] (ParameterDescriptor::Listener& listener, ParameterDescriptor& changed) { listener.parameterDescriptorChanged (changed); });
}

//==============================================================================
void MixerSignalSelector::startFollowing()
{
    // Requires a performance. The list listeners report later additions, so the slots already
    // present are listened to by hand.
    performance->getTracks().addSignalListener (&trackListListener);
    performance->getBuses().addSignalListener (&busListListener);
    listenToTracks (0, performance->getTracks().getNumChildren());
    listenToBuses (0, performance->getBuses().getNumChildren());

    // Selectors of kind 1 are also watched by the performance's routing listener. Attaching one
    // counts as a routing change in itself, as does detaching it in stopFollowing.
    if (kind == 1)
    {
        addListener (&performance->getRoutingListener());
        performance->markRoutingChanged();
    }
}

void MixerSignalSelector::stopFollowing()
{
    // Does nothing when detached, so the destructor can call it in either state.
    if (performance == nullptr)
        return;

    if (kind == 1)
    {
        removeListener (&performance->getRoutingListener());
        performance->markRoutingChanged();
    }

    // Names and types of slots being destroyed have said so already and are no longer listed.
    for (auto* object : listenedTypes)
        object->removeListener (&trackTypeListener);
    for (auto* object : listenedNames)
        object->removeListener (this);

    // Emptied so that a later startFollowing registers again; listenTo skips objects that are
    // still listed.
    listenedTypes.clear();
    listenedNames.clear();
    performance->getTracks().removeSignalListener (&trackListListener);
    performance->getBuses().removeSignalListener (&busListListener);
}

void MixerSignalSelector::listenToTracks (std::int32_t first, std::int32_t count)
{
    auto& tracks = performance->getTracks();

    for (auto i = first; i < first + count; ++i)
    {
        // A child that is not a DynamicTrack is skipped, here and when listening stops.
        if (auto* slot = dynamic_cast<DynamicTrack*> (tracks.getChild (i)))
        {
            listenTo (slot->getNameParameter(), *this, listenedNames);
            listenTo (slot->getTypeParameter(), trackTypeListener, listenedTypes);
        }
    }
}

void MixerSignalSelector::stopListeningToTracks (std::int32_t first, std::int32_t count)
{
    auto& tracks = performance->getTracks();

    for (auto i = first; i < first + count; ++i)
    {
        if (auto* slot = dynamic_cast<DynamicTrack*> (tracks.getChild (i)))
        {
            stopListeningTo (slot->getNameParameter(), *this, listenedNames);
            stopListeningTo (slot->getTypeParameter(), trackTypeListener, listenedTypes);
        }
    }
}

void MixerSignalSelector::listenToBuses (std::int32_t first, std::int32_t count)
{
    auto& buses = performance->getBuses();

    // Buses are followed by name only; they have no type to listen to here.
    for (auto i = first; i < first + count; ++i)
        if (auto* bus = buses.getBus (i))
            listenTo (bus->getNameParameter(), *this, listenedNames);
}

void MixerSignalSelector::stopListeningToBuses (std::int32_t first, std::int32_t count)
{
    auto& buses = performance->getBuses();

    for (auto i = first; i < first + count; ++i)
        if (auto* bus = buses.getBus (i))
            stopListeningTo (bus->getNameParameter(), *this, listenedNames);
}

void MixerSignalSelector::listenTo (Object& object, Object::Listener& listener, std::vector<Object*>& listened)
{
    // One entry per object, so a single removeListener undoes the registration even if the same
    // range is reported twice.
    if (std::find (listened.begin(), listened.end(), &object) != listened.end())
        return;

    object.addListener (&listener);
    listened.push_back (&object);
}

void MixerSignalSelector::stopListeningTo (Object& object, Object::Listener& listener, std::vector<Object*>& listened)
{
    const auto found = std::find (listened.begin(), listened.end(), &object);

    // An object that is not listed was never registered or has already been taken off, so its
    // listeners are left alone.
    if (found == listened.end())
        return;

    object.removeListener (&listener);
    listened.erase (found);
}
} // namespace Corvane
