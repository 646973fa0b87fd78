/*
 * Decides which MIDI messages reach a bus's channel and keeps its controller values in two states.
 * Incoming messages change only the first state; the second follows when latchControllerState
 * copies it, so the engine sees changes only after a latch. Both listening parameters feed the
 * channel choice and return to defaults before a recall.
 */
#include "Mixer/AudioBusChannel.h"

#include "Catalogue/GenericDescriptors.h"
#include "MIDI/MidiMessage.h"
#include "Mixer/AudioBus.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/MidiChannelParameterDescriptor.h"
#include "Performance/ChannelValuesPrototype.h"
#include "Performance/Performance.h"
#include "System/Context.h"

namespace Corvane
{
Performance* AudioBusChannel::AudioBusChannelChannelValues::getPerformance() const
{
    return Performance::findParentPerformance (&channel);
}

// The product member is declared ahead of both controller states, so it is already set when they
// receive it.
AudioBusChannel::AudioBusChannel (Performance& performance, const AudioBus& audioBus)
    : ServerObject (audioBus.getName().c_str()), product (performance.getProduct()), bus (audioBus),
      controllerState0 (*this, product, 0), controllerState1 (*this, product, 1)
{
    addParameter (useGlobalMidiChannel, "Use Global MIDI Channel", &GenericDescriptors::boolNonModulatable(),
                  Value::makeInt (1), 1);
    addParameter (midiChannel, "MIDI Channel", &GenericDescriptors::midiChannel(), Value::makeInt (0), 1);
}

AudioBusChannel::~AudioBusChannel()
{
    // The parameters are members and are destroyed before the ServerObject base, so the child list
    // is emptied while they still exist.
    removeChildren (0, getNumChildren(), false);
}

std::int32_t AudioBusChannel::getGlobalMidiChannel (const ProductContext* context)
{
    const auto* root = dynamic_cast<const Context*> (context);
    // A null context, or one that is not a Context, yields channel 0.
    return root != nullptr ? root->getGlobalMidiChannel() : 0;
}

void AudioBusChannel::deleteRoutings (ServerObject& parameter)
{
    if (const auto n = parameter.getNumChildren(); n > 0)
        parameter.deleteChildren (0, n, ChangeType::direct);
}

std::int32_t AudioBusChannel::getMidiInputChannel() const
{
    return useGlobalMidiChannel.getStoredInt() != 0 ? getGlobalMidiChannel (product) : midiChannel.getStoredInt();
}

bool AudioBusChannel::receivesGlobalChannel() const
{
    // With the switch off, a "MIDI Channel" of 5 still qualifies while the global channel is 5.
    return useGlobalMidiChannel.getStoredInt() != 0 || midiChannel.getStoredInt() == getGlobalMidiChannel (product);
}

bool AudioBusChannel::receives (std::int32_t sourceKind, const MidiMessage& message) const
{
    if (sourceKind != 1)
        return receivesGlobalChannel();

    const auto status = message.getByte (0);
    // Status 0xB3 gives channel 3, whereas 0xF8 gives 255 and so matches no input channel from 0
    // to 15.
    const std::int32_t channel = status >= 0xF0 ? 255 : (status & 0x0F);
    return channel == getMidiInputChannel();
}

void AudioBusChannel::feedMidiMessage (const MidiMessage& message)
{
    controllerState0.processMidiMessage (message);
}

void AudioBusChannel::resetControllerStates()
{
    const auto& prototype = *ChannelValuesPrototype::getInstance();
    // Resetting both states spares the engine from reading old values until the next latch.
    controllerState0.assign (prototype);
    controllerState1.assign (prototype);
}

void AudioBusChannel::resetForRecall()
{
    useGlobalMidiChannel.setValue (Value::makeInt (1), ChangeType::direct);
    deleteRoutings (useGlobalMidiChannel);
    midiChannel.setValue (Value::makeInt (0), ChangeType::direct);
    deleteRoutings (midiChannel);
}
} // namespace Corvane
