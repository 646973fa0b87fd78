/*
 * Adds a selectable input to the shared audio track: a source, a channel choice and a monitor
 * switch. The base reaches these through virtual getters, and storing or reading handles the
 * shared fields first and the three input fields after them.
 */
#include "Mixer/AudioTrack.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Mixer/MixerChoiceLists.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Mixer/SoundingTrackData.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

namespace Corvane
{
AudioTrack::AudioTrack (ProductContext* product, Performance* performance)
    : StorableServerObject (product, performance, true), inputSource (product, "Audio Input Source", performance, 1, "None")
{
    addChild (&inputSource);
    addParameter (channelSelect, "Audio Input Channel Select", &PerformanceDescriptors::audioInputChannelSelect(), Value::makeInt (0), 1);
    addParameter (monitor, "Monitor Audio Input", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
}

AudioTrack::~AudioTrack()
{
    // Sounds must go while this class is whole. By the time the base destructor runs, the input
    // members are destroyed and virtual calls no longer reach the getters here.
    SoundingDataList released;
    releaseSoundingData (released);
}

void AudioTrack::attachToPerformance (Performance* performance)
{
    AudioTrackBase::attachToPerformance (performance);
    // The constructor already gave the selector its performance, so it is set again only on a real
    // change.
    if (inputSource.getPerformance() != performance)
        inputSource.setPerformance (performance);
}

void AudioTrack::writeToMessage (ZubiProtocolMessage::AudioTrack& message)
{
    writeSharedFields (message);
    inputSource.writeToIdentifier (*message.mutable_audio_input_source());
    channelSelect.writeToIntParameterMessage (*message.mutable_audio_input_channel_select());
    monitor.writeToBoolParameterMessage (*message.mutable_monitor_audio_input());
}

void AudioTrack::readFromMessage (const ZubiProtocolMessage::AudioTrack& message)
{
    readSharedFields (message);
    inputSource.setFromIdentifier (message.audio_input_source());
    channelSelect.readFromIntParameterMessage (message.audio_input_channel_select());
    monitor.readFromBoolParameterMessage (message.monitor_audio_input());
}
} // namespace Corvane
