/*
 * Extends the sample oscillator with a second multisample set and keeps the two in step. Storing,
 * attaching, detaching and activating handle both sets, and `zoneForLane` chooses between them for
 * each lane by the voice state. `pianoActive` pairs `activate` with `deactivate`, so repeated
 * calls do not activate or deactivate the zones twice.
 */
#include "Voice/Piano/RvxOsc.h"

#include "SampleBank/MultiSampleSetVelocityZoneBase.h"

namespace Corvane
{
RvxOsc::RvxOsc (const char* name) : PcmOsc (name) { addChild (&unaCordaSet); }

RvxOsc::~RvxOsc()
{
    // Only this class's own child is removed, since the other children belong to the base, whose
    // destructor runs later. The index is looked up because the set's position depends on what the
    // base added.
    if (const auto index = indexOfChild (&unaCordaSet); index >= 0)
        removeChildren (index, 1, false);
}

void RvxOsc::writeToMessage (ZubiProtocolMessage::PcmOsc& message)
{
    PcmOsc::writeToMessage (message);
    unaCordaSet.writeToMessage (*message.mutable_alternate_multi_sample_set());
}

void RvxOsc::readFromMessage (const ZubiProtocolMessage::PcmOsc& message)
{
    PcmOsc::readFromMessage (message);
    unaCordaSet.readFromMessage (message.alternate_multi_sample_set());
}

void RvxOsc::activateSet (MultiSampleSet& set, PoolObject::LoadStatusListener* tracker, bool force)
{
    // `force` overrides both filters: the set's enabled flag here and the start cache test of each
    // zone below.
    if (! force && ! set.isEnabled())
        return;
    for (std::int32_t i = 0; i < set.getNumZones(); ++i)
        if (auto* zone = set.getZone (i); zone != nullptr && (force || zone->needsStartCaches()))
            zone->activate (tracker, force);
}

void RvxOsc::deactivateSet (MultiSampleSet& set)
{
    if (! set.isEnabled())
        return;
    for (std::int32_t i = 0; i < set.getNumZones(); ++i)
        if (auto* zone = set.getZone (i); zone != nullptr && zone->needsStartCaches())
            zone->deactivate();
}

void RvxOsc::detachSampleData()
{
    unaCordaSet.detachSampleData();
    PcmOsc::detachSampleData();
}

void RvxOsc::reattachSampleData()
{
    unaCordaSet.reattachSampleData();
    PcmOsc::reattachSampleData();
}

void RvxOsc::activate (PoolObject::LoadStatusListener* tracker, bool force)
{
    // While active, a further call does nothing, even with `force`; `deactivate` has to come
    // first.
    if (pianoActive)
        return;
    activateSet (unaCordaSet, tracker, force);
    activateSet (getMultiSampleSet(), tracker, force);
    pianoActive = true;
}

void RvxOsc::deactivate()
{
    if (! pianoActive)
        return;
    deactivateSet (unaCordaSet);
    deactivateSet (getMultiSampleSet());
    pianoActive = false;
}

DynamicMultiSampleSetVelocityZone* RvxOsc::zoneForLane (const PcmVoiceState& state, std::int32_t lane)
{
    const auto l = static_cast<std::size_t> (lane & 3);
    // The zone index counts within the chosen set, so the flag and the index of a lane must be set
    // together.
    auto& set = state.unaCorda[l] != 0 ? unaCordaSet : getMultiSampleSet();
    return set.getZones().getSlot (state.zoneIndex[l]);
}
} // namespace Corvane
