/*
 * Runs one track's insert effects and EQ as a unit: stores and restores them, starts and stops
 * them with the track's sound, and passes their values to the mixer each tick. Attaching sets a
 * flag that ticks depend on; detaching clears it once both parts have stopped.
 */
#include "Mixer/TrackEffectRack.h"

#include "Mixer/MixerServices.h"
#include "Mixer/MixerChannelRequest.h"
#include "Mixer/MixerCore.h"

namespace Corvane
{
TrackEffectRack::TrackEffectRack (ProductContext* product, const char* name, Track* ownerTrack, Performance* performance)
    : StorableServerObject (name), eq (true, ownerTrack), effects (product, 1, true, ownerTrack)
{
    // Without an owner track the group gets null, even when a performance was passed in.
    effects.setPerformance (ownerTrack != nullptr ? performance : nullptr);
    addChild (&effects);
    addChild (&eq);
}

TrackEffectRack::~TrackEffectRack()
{
    // Members are destroyed after this body, so effects and EQ still exist while they are stopped.
    if (attached)
        detachSoundingData();
}

void TrackEffectRack::writeToMessage (ZubiProtocolMessage::TrackEffectRack& message)
{
    for (std::int32_t i = 0; i < effects.getNumChildren(); ++i)
    {
        auto* entry = i < message.effect_size() ? message.mutable_effect (i) : message.add_effect();
        if (auto* effect = effects.getEffect (i))
            effect->writeToMessage (*entry);
    }
    eq.writeToMessage (*message.mutable_eq());
}

void TrackEffectRack::readFromMessage (const ZubiProtocolMessage::TrackEffectRack& message)
{
    // Surplus effects go from the end; missing ones are created within the group's limits.
    const auto wanted = message.effect_size();
    const auto present = effects.getNumChildren();
    // With 2 effects present and 5 wanted, 3 are requested from index 2; with 5 present and 2
    // wanted, indices 2 to 4 go.
    if (wanted > present)
        effects.createChildren (present, wanted - present, 2);
    else if (wanted < present)
        effects.deleteChildren (wanted, present - wanted, 2);
    // Both bounds are needed, as the group's limits can leave fewer effects than entries.
    for (std::int32_t i = 0; i < effects.getNumChildren() && i < message.effect_size(); ++i)
        if (auto* effect = effects.getEffect (i))
            effect->readFromMessage (message.effect (i));
    // When the field is absent, protobuf supplies a default message, so the EQ is still read.
    eq.readFromMessage (message.eq());
}

void TrackEffectRack::attachSoundingData (std::int32_t chain, const MixerServices& services)
{
    attached = true;
    effects.activateOnChain (chain, services);
    // The ledger and timers are dereferenced here, so neither pointer may be null.
    eq.startSounding (*services.ledger, services.tickCounter, *services.timers);
}

void TrackEffectRack::detachSoundingData()
{
    effects.deactivateAll();
    eq.stopSounding();
    attached = false;
}

void TrackEffectRack::processTick (const ModulationSourceData* voices, MixerChannelRequest& record, const ThreeBandEQKernel& eqKernel)
{
    // While detached, the record is left untouched.
    if (! attached)
        return;
    effects.tickEffects (voices, record.chain.insertSlots, MixerChainRequest::numInsertSlots);
    eq.tick (voices, record.chain.eq, eqKernel);
}

std::array<std::int32_t, 3> TrackEffectRack::getHeldCosts() const
{
    auto costs = effects.sumHeldCosts();
    costs[2] += eq.getHeldFixedCost();
    return costs;
}
} // namespace Corvane
