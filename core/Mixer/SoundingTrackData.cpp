/*
 * Carries one sound of a track from reserving its fixed mixer cost and a mixer slot to giving both
 * back. Activation first counts the sound among the slots wanted, then commits the cost and swaps
 * the count for a real slot, at once or from a later tick. While the slot is held, the fade gain
 * of the transition and the track's routes go into that slot's request. The cost ledger and the
 * slot counts are shared between sounds, so they are touched here only under the resource
 * accounting mutex.
 */
#include "Mixer/SoundingTrackData.h"

#include "Catalogue/ResourceAccountingMutex.h"
#include "Engine/HvtManager.h"
#include "Mixer/Mixer.h"
#include "Mixer/Track.h"
#include "Mixer/TrackEffectRack.h"

namespace Corvane
{
SoundingTrackData::SoundingTrackData (Track& owner, TrackEffectRack* effectRack, const MixerServices& engineShares, std::int32_t chain,
                                      bool startActive)
    : HvtStateMachine (*engineShares.transitions, startActive ? 1 : 0), track (owner), rack (effectRack), services (engineShares),
      chainIndex (chain)
{
    setTickCounter (services.tickCounter);
}

SoundingTrackData::~SoundingTrackData() { withdraw(); }

void SoundingTrackData::restartTransition (bool startActive)
{
    // The base's activation is called by its qualified name: this class's own activate would
    // reserve a cost and count a slot again, while here only the fade state is to change.
    clearState();
    if (startActive)
        HvtStateMachine::activate();
}

void SoundingTrackData::activate (bool flag)
{
    bool mustWait = false;
    bool reserved = false;
    {
        const std::lock_guard lock (resourceAccountingMutex());
        reserved = tracker.allocate (*services.ledger, Track::fixedMixerCost, mustWait);
    }
    if (! reserved)
    {
        track.disableForInsufficientCost ("Insufficient Fixed Cost For Track");
        return;
    }
    {
        const std::lock_guard lock (resourceAccountingMutex());
        auto& slots = *services.mixerSlots;
        // When the earlier reservations already use up the free slots and those being freed, a
        // held performance is asked to give one up. With 8 slots, 6 used, none being freed and 2
        // reserved, 2 >= 2 holds and the reclaim runs.
        if (slots.slotsReserved >= slots.numSlots - slots.getNumUsed() + slots.slotsBeingFreed && services.heldPerformances != nullptr)
            services.heldPerformances->reclaimFromHeldPerformances (1, 0, 0);
        ++slots.slotsReserved;
        // The sound's own reservation is included in the comparison. In the same example, if the
        // reclaim frees nothing at once, 3 > 2 and the activation stays pending.
        mustWait = slots.slotsReserved > slots.numSlots - slots.getNumUsed();
        counted = true;
    }
    activationFlag = flag;
    startActivation (mustWait);
}

// Can be called repeatedly: a committed cost is not committed again and a held slot is not
// replaced. That matters because both isDue and onActivate come through here. If no slot is free,
// the cost stays committed and the next call tries only for the slot.
bool SoundingTrackData::commitAndPlace()
{
    const std::lock_guard lock (resourceAccountingMutex());
    if (tracker.getState() == FixedCostAllocationTrackerBase::State::reserved)
        tracker.commit (*services.ledger);
    if (mixerSlot < 0)
    {
        if (services.mixer != nullptr)
        {
            mixerSlot = services.mixer->allocateMixerSlot();
            // From here the slot itself stands for the sound, so onDeactivate returns either a
            // slot or a reservation, never both.
            if (mixerSlot >= 0)
                counted = false;
        }
        else
        {
            mixerSlot = services.mixerSlots->take();
            if (mixerSlot >= 0)
            {
                // A slot from the plain slot pool starts with a default request, so that nothing
                // its previous holder wrote is mixed for this sound.
                services.mixerTable->requests[mixerSlot] = MixerChannelRequest();
                counted = false;
            }
        }
    }
    return tracker.getState() == FixedCostAllocationTrackerBase::State::committed && mixerSlot >= 0;
}

bool SoundingTrackData::isDue() { return commitAndPlace(); }

void SoundingTrackData::onActivate()
{
    commitAndPlace();
    markRoutingChanged();
}

void SoundingTrackData::onDeactivate()
{
    {
        const std::lock_guard lock (resourceAccountingMutex());
        auto& slots = *services.mixerSlots;
        if (mixerSlot >= 0)
        {
            if (services.mixer != nullptr)
                services.mixer->releaseMixerSlot (mixerSlot);
            else
                slots.giveBack (mixerSlot);
            mixerSlot = -1;
            markRoutingChanged();
        }
        // Still set when the sound ends before it got a slot; the reservation must go back or
        // later sounds would find one slot too few.
        if (counted)
            slots.giveBackReservation();
        counted = false;
        tracker.release (*services.ledger);
    }
    resetActivation();
    activationFlag = false;
    resetToIdle();
}

void SoundingTrackData::markRoutingChanged()
{
    if (services.routingChanged != nullptr)
        services.routingChanged->exchange (true);
}

void SoundingTrackData::tick()
{
    const auto transition = getState();
    // A sound that ended while still waiting is withdrawn before the poll, which could otherwise
    // give it a slot with nothing left to play.
    if (getActivationState() == pendingActivation && (transition == HvtStateMachine::inactive || transition == holding || transition == fading))
        onDeactivate();
    pollActivation();
    HvtStateMachine::tick();
}

void SoundingTrackData::handleMidiMessage (std::int32_t, const MidiMessage&)
{
    if (isActiveOrDeactivating() && getState() == HvtStateMachine::inactive && isReleasable())
        startHold();
}

void SoundingTrackData::writeMixerSlot (const ModulationSourceData* data, bool muted)
{
    if (! isActiveOrDeactivating() || mixerSlot < 0)
        return;
    auto& request = services.mixerTable->requests[mixerSlot];
    track.writeRoutes (data, request, muted, getLevelGain(), getMixerMidiControl(), getMixerChannelValues());
    // The transition fades with the square of its linear ramp.
    const auto gain = static_cast<float> (getGain()) / static_cast<float> (kHvtUnityGain);
    // Halfway down the ramp 0.5 becomes 0.25, about -12 dB.
    request.finalGain = gain * gain;
    if (isCutForReclaim())
        request.mark = 1;
}

CostVector SoundingTrackData::getHeldCost() const
{
    // The mixer cost sits in the third entry; the rack's costs are added entry by entry.
    CostVector costs { 0, 0, tracker.getAmount() };
    if (rack != nullptr)
    {
        const auto rackCosts = rack->getHeldCosts();
        for (std::size_t i = 0; i < costs.size(); ++i)
            costs[i] += rackCosts[i];
    }
    return costs;
}

std::int32_t SoundingTrackData::getNumHeldTrackSlots() const { return mixerSlot >= 0 || counted ? 1 : 0; }

std::int32_t SoundingTrackData::getNumHeldEffectSlots() const { return rack != nullptr ? rack->getEffects().countEffectSlotsHeld() : 0; }
} // namespace Corvane
