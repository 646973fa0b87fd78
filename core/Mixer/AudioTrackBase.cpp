/*
 * Gives audio and aux tracks a sound with its own modulators and effect rack. Installing a sound
 * starts both, as far as its services allow; processEngineTick then advances the modulators,
 * processEffects runs the rack and writes the input routing, and releasing the sound stops both.
 * The rack, the mixer slot and the routing work on the current sound's data, so each step first
 * checks that there is one or that its part is running.
 */
#include "Mixer/AudioTrackBase.h"

#include "Mixer/MixerServices.h"
#include "Mixer/SoundingAudioTrackData.h"
#include "Modulation/ModulationMatrix.h"
#include "Performance/Performance.h"

namespace Corvane
{
namespace
{
// A track without a performance gets a null parent context.
ModulationContext* contextOf (Performance* performance) { return performance != nullptr ? performance->getModulationContext() : nullptr; }
} // namespace

AudioTrackBase::AudioTrackBase (ProductContext* product, Performance* performance, bool withSolo)
    : SingleSoundingTrack (product),
      DynamicModulatorOwner (*this, contextOf (performance), "Modulation Source Track", firstSourceId, lastSourceId, "Track"),
      effectRack (product, "Effect Rack", this, performance),
      mixerMidiControl ("Mixer MIDI Control", true, false)
{
    addChild (&effectRack);
    addChild (&getModulators());
    addChild (&getModulationMatrix());
    addChild (&mixerMidiControl);
    initialise (withSolo);
    // The modulators got their parent context in the initialiser list, so only the base's part of
    // the attachment is left to do.
    if (performance != nullptr)
        SingleSoundingTrack::attachToPerformance (performance);
}

AudioTrackBase::~AudioTrackBase()
{
    // The sounds use the rack and the modulators, which go before the base releases them.
    SoundingDataList released;
    releaseSoundingData (released);
}

void AudioTrackBase::attachToPerformance (Performance* performance)
{
    SingleSoundingTrack::attachToPerformance (performance);
    if (ModulationContext::getParent() != contextOf (performance))
        ModulationContext::setParent (contextOf (performance));
}

std::int32_t AudioTrackBase::getNumInsertEffects() const { return const_cast<TrackEffectRack&> (effectRack).getEffects().getNumChildren(); }

std::unique_ptr<SoundingTrackData> AudioTrackBase::createSoundingData (const MixerServices& services, std::int32_t chainIndex, bool startActive)
{
    return std::make_unique<SoundingAudioTrackData> (*this, services, chainIndex, startActive);
}

SoundingAudioTrackData* AudioTrackBase::getCurrentAudioSoundingData() const
{
    // Null both when there is no current sound and when it is of another type, so callers must
    // check.
    return dynamic_cast<SoundingAudioTrackData*> (getCurrentSoundingData());
}

void AudioTrackBase::onSoundingDataInstalled()
{
    auto* sound = getCurrentAudioSoundingData();
    if (sound == nullptr)
        return;
    const auto& services = sound->getServices();
    // Modulators that cannot get their cost stay off; the track still sounds.
    if (services.ledger != nullptr && services.tickCounter != nullptr)
        getModulators().activate (sound->getModulationChannelValues(), *services.ledger, *services.tickCounter);
    // Without the engine's effect pool and timers (a sound outside an engine) the rack stays still.
    if (services.ledger != nullptr && services.effectSlots != nullptr && services.timers != nullptr)
        effectRack.attachSoundingData (sound->getPerformanceChainIndex(), services);
}

void AudioTrackBase::onSoundingDataReleased()
{
    // The rack may never have been attached, since installing skips it when the ledger, effect
    // pool or timers are absent.
    if (effectRack.isAttached())
        effectRack.detachSoundingData();
    getModulators().deactivate();
}

void AudioTrackBase::processEngineTick()
{
    auto& modulators = getModulators();
    // Channel data is set only while the modulators run; if they were refused their cost, the tick
    // does nothing.
    if (modulators.getChannelData() != nullptr)
        modulators.updateSubRate();
}

void AudioTrackBase::processEffects()
{
    auto* sound = getCurrentAudioSoundingData();
    // The slot number indexes the request table below, so a sound without a slot, marked by a
    // negative number, must leave here.
    if (sound == nullptr || ! sound->isActiveOrDeactivating() || sound->getMixerSlot() < 0)
        return;
    auto& record = sound->getServices().mixerTable->requests[sound->getMixerSlot()];
    // Latched before the rack runs, so that the rack and the mixer slot see the same block.
    sound->latchChannelValues();
    effectRack.processTick (sound->getMixerChannelValues(), record, sound->getEQKernel());
    // Comes last and runs every block, so a changed input choice takes effect while the track
    // sounds.
    sound->writeInputRouting();
}
} // namespace Corvane
