/*
 * Stores, recalls and runs the output stage of one bus of a performance, and once per block turns
 * its settings into the engine's record. prepareEngine has to come first: it makes the record idle
 * and starts both racks on one chain. Each processTick then latches the controllers and computes
 * slots, EQ and gain from that one latched state, until releaseEngine stops the racks and empties
 * their slots. Child objects are members held by value, so the destructors take them out of the
 * child list before the members are destroyed.
 */
#include "Mixer/AudioOutputChannel.h"

#include "Catalogue/PerformanceDescriptors.h"
#include "Mixer/MixerServices.h"
#include "Mixer/OutputChannelChain.h"
#include "Mixer/OutputChannelRecord.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"
#include "Parameter/ModulatedValues.h"

#include <algorithm>

namespace Corvane
{
namespace
{
// The racks of output channels: no track owns them, so their effects disable themselves.
constexpr std::int32_t outputRackKind = 3;

void clearSlots (std::uint8_t* slots)
{
    // 255 marks a slot as empty. Exactly numInsertSlots bytes are written, so the array passed in
    // must hold at least that many.
    std::fill (slots, slots + MixerChainRequest::numInsertSlots, std::uint8_t { 255 });
}
} // namespace

//==============================================================================
AudioOutputChannel::AudioOutputEffectRack::AudioOutputEffectRack (const char* name, ProductContext* product,
                                                                  Performance& performance)
    : StorableServerObject (name), effects (product, outputRackKind, false, nullptr)
{
    effects.setPerformance (&performance);
    addChild (&effects);
}

AudioOutputChannel::AudioOutputEffectRack::~AudioOutputEffectRack()
{
    // The group is a member, not a heap object, so it is unhooked here while it still exists and
    // the base destructor finds no child left.
    removeChildren (0, getNumChildren(), false);
}

void AudioOutputChannel::AudioOutputEffectRack::writeToMessage (ZubiProtocolMessage::TrackEffectRack& message)
{
    // A child for which getEffect gives null gets no entry and later ones move up: with effects
    // only at 0 and 2, the message holds entries 0 and 1.
    for (std::int32_t i = 0; i < effects.getNumChildren(); ++i)
        if (auto* effect = effects.getEffect (i))
            effect->writeToMessage (*message.add_effect());
}

void AudioOutputChannel::AudioOutputEffectRack::readFromMessage (const ZubiProtocolMessage::TrackEffectRack& message)
{
    // Resizing comes first because it makes the effects that the loop fills. The group may end up
    // smaller than asked, hence the minimum below: with 10 entries and room for 8, entries 0 to 7
    // are read and the last two are dropped.
    effects.setNumChildren (message.effect_size());

    for (std::int32_t i = 0; i < std::min (effects.getNumChildren(), message.effect_size()); ++i)
        if (auto* effect = effects.getEffect (i))
            effect->readFromMessage (message.effect (i));
}

void AudioOutputChannel::AudioOutputEffectRack::resetForRecall()
{
    effects.setNumChildren (0);
}

//==============================================================================
AudioOutputChannel::PreFaderEffectRack::PreFaderEffectRack (ProductContext* product, Performance& performance)
    : AudioOutputEffectRack ("Pre-Fader Effects", product, performance)
{
    // The base constructor has already added the insert effects, so the EQ follows them in child
    // order although it sounds before them.
    addChild (&eq);
}

AudioOutputChannel::PreFaderEffectRack::~PreFaderEffectRack()
{
    // This cannot be left to the base destructor: eq is destroyed between this body and that one,
    // and the child list would then point to a dead object.
    removeChildren (indexOfChild (&eq), 1, false);
}

void AudioOutputChannel::PreFaderEffectRack::writeToMessage (ZubiProtocolMessage::TrackEffectRack& message)
{
    AudioOutputEffectRack::writeToMessage (message);
    eq.writeToMessage (*message.mutable_eq());
}

void AudioOutputChannel::PreFaderEffectRack::readFromMessage (const ZubiProtocolMessage::TrackEffectRack& message)
{
    AudioOutputEffectRack::readFromMessage (message);
    // Runs for an absent field too: protobuf then returns its default message, so the EQ's earlier
    // values do not survive the read.
    eq.readFromMessage (message.eq());
}

void AudioOutputChannel::PreFaderEffectRack::resetForRecall()
{
    AudioOutputEffectRack::resetForRecall();
    eq.resetToDefaults();
}

//==============================================================================
AudioOutputChannel::AudioOutputChannel (Performance& performance, const AudioBus& bus)
    : StorableServerObject (performance, bus), preFader (getProduct(), performance),
      postFader (getProduct(), performance)
{
    // The order of the next four calls is the child order, and from the pre-fader rack on it
    // follows the signal path: rack, volume, rack.
    addChild (&mixerMidiControl);
    addChild (&preFader);
    // The integer counts tenths of a decibel, so 0 is 0.0 dB and -60 would be -6.0 dB.
    addParameter (volume, "Volume", &PerformanceDescriptors::volume(), Value::makeInt (0), 1);
    addChild (&postFader);
}

AudioOutputChannel::~AudioOutputChannel()
{
    removeChildren (0, getNumChildren(), false);
}

void AudioOutputChannel::writeToMessage (ZubiProtocolMessage::AudioOutputChannel& message)
{
    // Written so that a stored channel can be matched to its bus; readFromMessage does not apply
    // it.
    message.set_target_port_name (getName());
    getUseGlobalMidiChannel().writeToBoolParameterMessage (*message.mutable_use_global_midi_channel());
    message.set_midi_channel (getMidiChannel().getValueForStorage().getInt());
    volume.writeToFloatParameterMessage (*message.mutable_volume_db());
    preFader.writeToMessage (*message.mutable_pre_fader_effect_rack());
    postFader.writeToMessage (*message.mutable_post_fader_effect_rack());
    mixerMidiControl.writeToMessage (*message.mutable_mixer_midi_control());
}

void AudioOutputChannel::readFromMessage (const ZubiProtocolMessage::AudioOutputChannel& message)
{
    // Compares addresses, not contents: protobuf returns this shared instance for a channel
    // message that is absent.
    const bool isDefault = &message == &ZubiProtocolMessage::AudioOutputChannel::default_instance();

    if (! isDefault && message.has_use_global_midi_channel())
    {
        getUseGlobalMidiChannel().readFromBoolParameterMessage (message.use_global_midi_channel());
    }
    else
    {
        // Absence has its own meaning here, "on", so it is handled apart from a stored value.
        getUseGlobalMidiChannel().setValue (Value::makeInt (1), ChangeType::direct);
        // No parameter message is read on this path, so routings from before would stay and keep
        // modulating the value just set.
        deleteRoutings (getUseGlobalMidiChannel());
    }

    getMidiChannel().setValueFromStorage (Value::makeInt (message.midi_channel()));
    volume.readFromFloatParameterMessage (message.volume_db());
    preFader.readFromMessage (message.pre_fader_effect_rack());
    postFader.readFromMessage (message.post_fader_effect_rack());
    mixerMidiControl.readFromMessage (message.mixer_midi_control());
}

void AudioOutputChannel::resetForRecall()
{
    AudioBusChannel::resetForRecall();
    volume.setValue (Value::makeInt (0), ChangeType::direct);
    // Setting the value leaves the routings in place, so they need a step of their own.
    deleteRoutings (volume);
    preFader.resetForRecall();
    postFader.resetForRecall();
    mixerMidiControl.resetToDefaults();
}

//==============================================================================
void AudioOutputChannel::prepareEngine (OutputChannelRecord& record, std::int32_t chain, const MixerServices& services)
{
    // Idle until the first tick; the EQ position keeps the 0 it was built with (EQ first).
    clearSlots (record.chain.insertSlots);
    record.chain.eq = ThreeBandEQAudioRateParams {};
    // Gain 0 keeps the output silent until the first processTick computes the real value.
    record.gain = 0.0f;
    clearSlots (record.postFaderSlots);
    resetControllerStates();

    preFader.getEffects().activateOnChain (chain, services);
    // The ledger and the timers are dereferenced, so services must carry both.
    preFader.getEQ().startSounding (*services.ledger, services.tickCounter, *services.timers);
    postFader.getEffects().activateOnChain (chain, services);
}

void AudioOutputChannel::releaseEngine (OutputChannelRecord& record)
{
    preFader.getEffects().deactivateAll();
    // Emptied once the effects have stopped. The record's gain and EQ parameters keep their last
    // values until prepareEngine resets them.
    clearSlots (record.chain.insertSlots);
    preFader.getEQ().stopSounding();
    postFader.getEffects().deactivateAll();
    clearSlots (record.postFaderSlots);
}

void AudioOutputChannel::processTick (OutputChannelRecord& record, const OutputChannelChain& state)
{
    // Received controllers act from this block on.
    latchControllerState();

    // The latched controllers are the modulation data of the racks, the EQ and "Volume".
    const auto& data = getControllerState1();
    preFader.getEffects().tickEffects (&data, record.chain.insertSlots, MixerChainRequest::numInsertSlots);
    // Data goes both ways: the EQ writes its parameters into the record and takes its meter
    // readings from the output state, which is not changed.
    preFader.getEQ().tick (&data, record.chain.eq, state.getEQ());
    record.gain = computeGain();
    postFader.getEffects().tickEffects (&data, record.postFaderSlots, MixerChainRequest::numInsertSlots);
}

float AudioOutputChannel::computeGain() const
{
    // Reads the latched controllers, so a call between blocks gives the gain for the controllers
    // of the last latched block.
    const auto& data = getControllerState1();
    auto gain = ModulatedValues::gain (volume, &data);
    float pan = 0.0f;
    const auto& controllers = data.controllers;
    // Controllers 7, 10 and 11 are MIDI volume, pan and expression. The call also needs a pan to
    // work on, but only the gain is returned, so CC#10 has no effect on the result.
    mixerMidiControl.apply (gain, pan, controllers[7].value, controllers[10].value, controllers[11].value);
    return gain;
}

std::int32_t AudioOutputChannel::countInsertEffects() const
{
    // The EQ is a sibling of the pre-fader group, not a child, so it is not counted: 3 effects
    // before and 2 after the fader give 5.
    return preFader.getEffects().getNumChildren() + postFader.getEffects().getNumChildren();
}
} // namespace Corvane
