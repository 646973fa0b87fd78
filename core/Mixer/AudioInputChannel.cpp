/*
 * Stores an input channel's bus name and MIDI channel, and keeps the global-channel switch off
 * after each read or reset.
 */
#include "Mixer/AudioInputChannel.h"

namespace Corvane
{
void AudioInputChannel::writeToMessage (ZubiProtocolMessage::AudioInputChannel& message)
{
    message.set_target_port_name (getName());
    message.set_midi_channel (getMidiChannel().getValueForStorage().getInt());
}

void AudioInputChannel::readFromMessage (const ZubiProtocolMessage::AudioInputChannel& message)
{
    getMidiChannel().setValueFromStorage (Value::makeInt (message.midi_channel()));
    getUseGlobalMidiChannel().setValue (Value::makeInt (0), ChangeType::direct);
}

void AudioInputChannel::resetForRecall()
{
    AudioBusChannel::resetForRecall();
    // The base reset has just turned the switch on, so this must come after it.
    getUseGlobalMidiChannel().setValue (Value::makeInt (0), ChangeType::direct);
}
} // namespace Corvane
