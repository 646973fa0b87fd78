#pragma once

#include "MIDI/MidiDeviceType.h"

namespace Corvane
{

/** The device type "ALSA": the ports of the ALSA sequencer, reached through JUCE's MIDI input
    and output. Input arrives on JUCE's MIDI thread, stamped with the framework's microsecond
    counter. */
class AlsaMidiDeviceType : public MidiDeviceType
{
public:
    /** The type named "ALSA". */
    AlsaMidiDeviceType();

    /** True when the ALSA sequencer can be opened on this machine. */
    static bool isSequencerAvailable();

    /** The names of the sequencer's input and output ports. */
    void scanDevices (std::vector<std::string>& inputNames, std::vector<std::string>& outputNames) override;

    /** Opens and starts the first input port of that name; null when there is none. */
    std::unique_ptr<MidiInputDevice> openInputDevice (SharedTimerThreadManager& timers, const std::string& name) override;

    /** Opens the first output port of that name; null when there is none. */
    std::unique_ptr<MidiOutputDevice> openOutputDevice (const std::string& name) override;
};

} // namespace Corvane
