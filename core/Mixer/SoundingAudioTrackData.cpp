/*
 * Keeps two sets of channel values for one audio or aux track sound. MIDI messages and smoothing
 * change the live set, and latchChannelValues copies it to the set that the mixer reads, so the
 * mixer sees a change after the next latch. Resets and filter changes go to both sets at once. The
 * input routing and the EQ are reached through the mixer slot, so both need a check that a slot is
 * held.
 */
#include "Mixer/SoundingAudioTrackData.h"

#include "Mixer/AudioTrackBase.h"
#include "Mixer/MixerCore.h"
#include "Mixer/MixerSignalSelector.h"
#include "Modulation/CommonModulatorList.h"
#include "Modulation/DynamicCommonModulator.h"
#include "Performance/ChannelValuesPrototype.h"
#include "Performance/Performance.h"

namespace Corvane
{
// Reads the track through the sound while that is still being built, so audioTrack must stay
// declared before both channel values.
SoundingAudioTrackData::SoundingAudioTrackDataChannelValues::SoundingAudioTrackDataChannelValues (SoundingAudioTrackData& sound,
                                                                                                 std::uint8_t secondary)
    : ChannelValues (sound.audioTrack.getProduct(), secondary), owner (sound)
{
    initialise (sound.audioTrack.getMidiFilterFlags(), *ChannelValuesPrototype::getInstance(), sound.audioTrack.getChannelValues());
}

Performance* SoundingAudioTrackData::SoundingAudioTrackDataChannelValues::getPerformance() const { return owner.audioTrack.getPerformance(); }

Track* SoundingAudioTrackData::SoundingAudioTrackDataChannelValues::getOwningTrack() const { return &owner.audioTrack; }

SoundingAudioTrackData::SoundingAudioTrackData (AudioTrackBase& track, const MixerServices& engineShares, std::int32_t chain, bool startActive)
    : SoundingTrackData (track, &track.getEffectRack(), engineShares, chain, startActive),
      audioTrack (track),
      modulationValues (*this, 0),
      voiceValues (*this, 1),
      modulators (track.getModulators())
{
}

// Withdraws here, while the channel values and the track reference still exist, because they are
// gone by the time the base destructor runs.
SoundingAudioTrackData::~SoundingAudioTrackData() { withdraw(); }

bool SoundingAudioTrackData::isReleasable() const
{
    // With no notes held, a damper at 79 lets the sound go and 80 keeps it; for the sostenuto the
    // limits are 63 and 64.
    return modulationValues.heldNotes.empty() && modulationValues.controllers[64].value < 80 && modulationValues.controllers[66].value < 64;
}

CostVector SoundingAudioTrackData::getHeldCost() const
{
    auto costs = SoundingTrackData::getHeldCost();
    // Children of other types fail the cast and add no cost.
    for (std::int32_t i = 0; i < modulators.getNumChildren(); ++i)
        if (auto* holder = dynamic_cast<DynamicCommonModulator*> (modulators.getChild (i)))
            costs[1] += holder->getCostTracker().getAmount();
    return costs;
}

void SoundingAudioTrackData::resetControllers()
{
    const auto& prototype = *ChannelValuesPrototype::getInstance();
    modulationValues.assign (prototype);
    voiceValues.assign (prototype);
}

void SoundingAudioTrackData::clearPolyPressure()
{
    modulationValues.polyPressure.fill (0);
    voiceValues.polyPressure.fill (0);
}

void SoundingAudioTrackData::latchChannelValues() { voiceValues.copyAll (modulationValues); }

void SoundingAudioTrackData::tick()
{
    SoundingTrackData::tick();
    modulationValues.updateSmoothedValues();
}

void SoundingAudioTrackData::handleMidiMessage (std::int32_t source, const MidiMessage& message)
{
    modulationValues.processMidiMessage (message);
    SoundingTrackData::handleMidiMessage (source, message);
}

void SoundingAudioTrackData::refreshMidiFilter()
{
    const auto flags = audioTrack.getMidiFilterFlags();
    modulationValues.setMidiFilterFlags (flags, audioTrack.getChannelValues());
    voiceValues.setMidiFilterFlags (flags, audioTrack.getChannelValues());
}

const MixerMidiControl* SoundingAudioTrackData::getMixerMidiControl() const { return &audioTrack.getMixerMidiControl(); }

const ThreeBandEQKernel& SoundingAudioTrackData::getEQKernel() const noexcept
{
    auto* core = getServices().mixerCore;
    // The reference points into the state of the slot held now, so fetch it again after the slot
    // changes.
    return core != nullptr && getMixerSlot() >= 0 ? core->getChannelState (getMixerSlot()).eq : stillEQ;
}

void SoundingAudioTrackData::writeInputRouting()
{
    auto* selector = audioTrack.getInputSelector();
    if (selector == nullptr || getMixerSlot() < 0)
        return;

    auto& record = getServices().mixerTable->requests[getMixerSlot()];
    auto* performance = audioTrack.getPerformance();
    // Without monitoring, or when the performance is not in the active state, the gain alone is
    // cleared.
    if (audioTrack.isMonitoringInput() && performance != nullptr && performance->getMachine().getState() == HvtStateMachine::active)
    {
        record.inputRegion = static_cast<std::int8_t> (performance->getLastActivatedSlot());
        record.inputSource = selector->getRoutingAddress();
        record.inputMode = audioTrack.getInputChannelSelect();
        // A routing address of kind 0 counts as no source and gets gain 0 even while monitoring.
        record.inputGain = record.inputSource.kind != 0 ? 1.0f : 0.0f;
    }
    else
        record.inputGain = 0.0f;
}
} // namespace Corvane
