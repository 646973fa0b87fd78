/*
 * Keeps a list of aux track indices in step with the performance's track list and moves the
 * selected value along with it. A value is positional, with off, output buses, performance buses
 * and aux tracks laid end to end, so a change in the list changes what a number means. The track
 * callbacks therefore work out positions around a call to rebuild(), correct the value through
 * setSelectionValue() and finish with notifyDescriptorChanged(). Because the aux group comes last,
 * its growth or shrinkage leaves values of the other groups valid.
 */
#include "Mixer/OutputBusSelector.h"

#include "Mixer/MixerOwner.h"
#include "Performance/Performance.h"

#include <algorithm>

namespace Corvane
{
using Identifier = ZubiProtocolMessage::MixerSignalIdentifier;

namespace
{
DynamicTrack* slotAt (Performance* performance, std::int32_t trackIndex)
{
    return performance != nullptr ? dynamic_cast<DynamicTrack*> (performance->getTracks().getChild (trackIndex)) : nullptr;
}
} // namespace

//==============================================================================
RoutingAddress OutputBusSelector::AuxTrackSourceGroup::getRoutingAddress (const Selection& selection) const
{
    // The item is a position in auxTracks, not a track index, and is not range-checked here: it
    // must be below count, which rebuild() keeps equal to the list's size.
    auto* slot = slotAt (selector.getPerformance(), auxTracks[static_cast<std::size_t> (selection.item)]);
    const Track* track = slot != nullptr ? slot->getTypedObject() : nullptr;
    const auto mixerSlot = track != nullptr ? track->getActiveMixerSlot() : -1;

    // A missing slot, a slot without a track and a track with no active mixer slot all end here,
    // so the unsigned cast below gets no negative number.
    if (mixerSlot < 0)
        return {};

    return { 2, static_cast<std::uint8_t> (mixerSlot), 0 };
}

std::string OutputBusSelector::AuxTrackSourceGroup::getDisplayName (const Selection& selection) const
{
    auto* slot = slotAt (selector.getPerformance(), auxTracks[static_cast<std::size_t> (selection.item)]);

    if (slot == nullptr)
        return {};

    const auto& name = slot->getNameParameter().getStoredValue();
    return name.empty() ? "(Track " + std::string (slot->getName()) + ")" : name;
}

void OutputBusSelector::AuxTrackSourceGroup::writeIdentifier (Identifier& identifier, const Selection& selection) const
{
    identifier.set_type (Identifier::SIGNAL_TYPE_AUX_TRACK);
    identifier.set_index (auxTracks[static_cast<std::size_t> (selection.item)]);
}

bool OutputBusSelector::AuxTrackSourceGroup::readIdentifier (const Identifier& identifier, Selection& selection) const
{
    if (identifier.type() != Identifier::SIGNAL_TYPE_AUX_TRACK)
        return false;

    // The identifier holds a track-list index: with auxTracks {1, 4}, index 4 becomes item 1,
    // while index 2 is refused and leaves the selection untouched.
    const auto position = positionOf (identifier.index());

    if (position < 0)
        return false;

    selection = { auxGroupIndex, position, 0 };
    return true;
}

void OutputBusSelector::AuxTrackSourceGroup::rebuild()
{
    auxTracks.clear();

    if (auto* performance = selector.getPerformance())
    {
        auto& tracks = performance->getTracks();

        for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        {
            auto* slot = dynamic_cast<DynamicTrack*> (tracks.getChild (i));

            // Leaving out the owning track keeps it from being offered as its own destination.
            // Ascending indices keep the list sorted, as the binary search in firstPositionFrom()
            // requires.
            if (slot != nullptr && slot->getType() == DynamicTrack::aux && static_cast<const Track*> (slot->getTypedObject()) != selector.getOwningTrack())
                auxTracks.push_back (i);
        }
    }

    count = static_cast<std::int32_t> (auxTracks.size());
}

std::int32_t OutputBusSelector::AuxTrackSourceGroup::positionOf (std::int32_t trackIndex) const
{
    const auto found = std::find (auxTracks.begin(), auxTracks.end(), trackIndex);
    return found != auxTracks.end() ? static_cast<std::int32_t> (found - auxTracks.begin()) : -1;
}

std::int32_t OutputBusSelector::AuxTrackSourceGroup::firstPositionFrom (std::int32_t trackIndex) const
{
    // With auxTracks {1, 4}, index 2 gives 1 and index 5 gives 2, the list's size, so subtracting
    // two results counts the listed tracks in a half-open range.
    return static_cast<std::int32_t> (std::lower_bound (auxTracks.begin(), auxTracks.end(), trackIndex) - auxTracks.begin());
}

//==============================================================================
OutputBusSelector::OutputBusSelector (const char* parameterName, ProductContext* product, Performance* performance, std::int32_t kind,
                                      const Track* track)
    : MixerSignalSelector ("Output Bus Selector", parameterName, performance, kind, "None"),
      owningTrack (track),
      outputGroup (MixerOwner::findMixer (product != nullptr ? product : (performance != nullptr ? performance->getProduct() : nullptr)),
                   PhysicalBusSourceGroup::outputs, 1)
{
    // The order must match the group indices 1, 2 and auxGroupIndex (3). This waits for the
    // constructor body because the groups are members built after the base class.
    setGroups ({ &getOffGroup(), &outputGroup, &busGroup, &auxGroup });

    if (performance != nullptr)
        busGroup.count = performance->getBuses().getNumChildren();

    auxGroup.rebuild();
    updateRoutingTarget();
}

void OutputBusSelector::selectDefaultOutput() { setSelectionValue (encode (1, 0, 0)); }

void OutputBusSelector::selectAuxTrackAt (std::int32_t position) { setSelectionValue (encode (auxGroupIndex, position, 0)); }

std::int32_t OutputBusSelector::getSelectedTrackIndex (const Selection& selection) const
{
    if (selection.group != auxGroupIndex || selection.item < 0 || selection.item >= auxGroup.count)
        return -1;

    return auxGroup.auxTracks[static_cast<std::size_t> (selection.item)];
}

void OutputBusSelector::onTracksAdded (std::int32_t first, std::int32_t count)
{
    // Rebuilding comes first because the new slots appear only in the new list, where p to q are
    // the inserted aux tracks.
    auxGroup.rebuild();
    const auto p = auxGroup.firstPositionFrom (first);
    const auto q = auxGroup.firstPositionFrom (first + count);

    if (q > p)
    {
        // The value still counts by the old list. If aux values start at 6 and {1, 4} becomes {1,
        // 2, 5}, p is 1 and q is 2, so value 7 (old track 4) moves to 8 (now track 5).
        const auto value = getStoredInt();

        if (value >= encode (auxGroupIndex, p, 0))
            setSelectionValue (value + (q - p) * auxGroup.stride);
    }

    notifyDescriptorChanged();
}

void OutputBusSelector::onTracksRemoved (std::int32_t first, std::int32_t count)
{
    // Positions are taken before rebuild(), since only the old list still holds the removed
    // tracks.
    const auto p = auxGroup.firstPositionFrom (first);
    const auto q = auxGroup.firstPositionFrom (first + count);

    if (q > p)
    {
        const auto start = encode (auxGroupIndex, p, 0);
        const auto removed = (q - p) * auxGroup.stride;
        auxGroup.rebuild();
        const auto value = getStoredInt();

        // If aux values start at 6 and tracks 4 and 5 leave {1, 4, 6}, start is 7 and removed is
        // 1: value 8 becomes 7, value 7 becomes 0 and value 6 stays.
        if (value >= start + removed)
            setSelectionValue (value - removed);
        else if (value >= start)
            setSelectionValue (0);
    }
    else
    {
        auxGroup.rebuild();
    }

    notifyDescriptorChanged();
}

void OutputBusSelector::onTracksRearranged (const std::vector<std::int32_t>& order)
{
    const auto selection = decode (getStoredInt());
    // Resolved against the old list, because after rebuild() the same item may name another track.
    // It is -1 for a selection outside the aux group, which then stays as it is.
    const auto selectedTrack = getSelectedTrackIndex (selection);
    auxGroup.rebuild();

    if (selectedTrack >= 0 && selectedTrack < static_cast<std::int32_t> (order.size()))
    {
        const auto position = auxGroup.positionOf (order[static_cast<std::size_t> (selectedTrack)]);
        setSelectionValue (position >= 0 ? encode (auxGroupIndex, position, 0) : 0);
    }

    notifyDescriptorChanged();
}

void OutputBusSelector::onTrackTypeChanged (std::int32_t trackIndex)
{
    // Comparing the position before and after rebuild() tells whether the slot joined or left the
    // list; if it did neither, the value stays.
    const auto listedAt = auxGroup.positionOf (trackIndex);
    auxGroup.rebuild();
    const auto nowAt = auxGroup.positionOf (trackIndex);
    const auto value = getStoredInt();

    if (nowAt >= 0 && listedAt < 0)
    {
        if (value >= encode (auxGroupIndex, nowAt, 0))
            setSelectionValue (value + auxGroup.stride);
    }
    else if (nowAt < 0 && listedAt >= 0)
    {
        const auto start = encode (auxGroupIndex, listedAt, 0);

        if (value >= start + auxGroup.stride)
            setSelectionValue (value - auxGroup.stride);
        else if (value == start)
            setSelectionValue (0);
    }

    notifyDescriptorChanged();
}
} // namespace Corvane
