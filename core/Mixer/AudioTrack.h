#pragma once

#include "Bank/AudioTrack.pb.h"
#include "Mixer/AudioTrackBase.h"
#include "Mixer/InputSignalSelector.h"
#include "Storage/StorableServerObject.h"

namespace Corvane
{
/** The kind of an "Audio" track slot: it takes a signal it selects itself ("Audio Input Source":
    an input bus, a bus of the performance or an output bus) and passes it while "Monitor Audio
    Input" is on. */
class AudioTrack : public StorableServerObject<ZubiProtocolMessage::AudioTrack, AudioTrackBase, 0>
{
public:
    /** An audio track of `product` (may be null) in `performance` (may be null). */
    AudioTrack (ProductContext* product, Performance* performance);
    /** Removes the input parameters. */
    ~AudioTrack() override;

    /** "AudioTrack". */
    const char* getTypeName() const override { return "AudioTrack"; }
    /** The outputs, the modulators and the input selector follow `performance`. */
    void attachToPerformance (Performance* performance) override;

    /** "Audio Input Source". */
    MixerSignalSelector* getInputSelector() const override { return const_cast<InputSignalSelector*> (&inputSource); }
    /** "Audio Input Channel Select". */
    std::int32_t getInputChannelSelect() const override { return channelSelect.getStoredInt(); }
    /** "Monitor Audio Input". */
    bool isMonitoringInput() const override { return monitor.getStoredInt() != 0; }

    /** Modulators, common settings, rack, MIDI control, then the three input fields. */
    void writeToMessage (ZubiProtocolMessage::AudioTrack& message) override;
    /** The same fields (no undo); absent ones give the defaults. */
    void readFromMessage (const ZubiProtocolMessage::AudioTrack& message) override;

    /** "Audio Input Channel Select". */
    IntParameter& getChannelSelect() noexcept { return channelSelect; }
    /** "Monitor Audio Input". */
    BoolParameter& getMonitor() noexcept { return monitor; }

private:
    InputSignalSelector inputSource;
    IntParameter channelSelect;
    BoolParameter monitor;
};
} // namespace Corvane
