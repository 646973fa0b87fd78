#pragma once

#include "Bank/AudioInputChannel.pb.h"
#include "Mixer/AudioBusChannel.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
/** A performance's channel of an audio input bus: only its MIDI channel. Its stored form has no
    place for "Use Global MIDI Channel", so a read channel always listens on "MIDI Channel". */
class AudioInputChannel : public StorableServerObject<ZubiProtocolMessage::AudioInputChannel, AudioBusChannel, 1>
{
public:
    /** The channel of `performance` for the input `bus`. */
    AudioInputChannel (Performance& performance, const AudioBus& bus) : StorableServerObject (performance, bus) {}

    /** The bus name and "MIDI Channel". */
    void writeToMessage (ZubiProtocolMessage::AudioInputChannel& message) override;
    /** "MIDI Channel", with "Use Global MIDI Channel" off; the name is the performance's to match. */
    void readFromMessage (const ZubiProtocolMessage::AudioInputChannel& message) override;
    /** The base's reset, then "Use Global MIDI Channel" off. */
    void resetForRecall() override;

    /** Both controller states take the prototype's values. */
    void prepareEngine() { resetControllerStates(); }
    /** Nothing. */
    void releaseEngine() {}
};
} // namespace Corvane
