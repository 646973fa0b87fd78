#pragma once

#include "MIDI/MidiDeviceType.h"

namespace Corvane
{

/** The device type "Dummy", which has no devices and opens none. */
class DummyMidiDeviceType : public MidiDeviceType
{
public:
    /** The type named "Dummy". */
    DummyMidiDeviceType();

    /** Leaves both lists empty. */
    void scanDevices (std::vector<std::string>& inputNames, std::vector<std::string>& outputNames) override;

    /** Opens nothing. */
    std::unique_ptr<MidiInputDevice> openInputDevice (SharedTimerThreadManager& timers, const std::string& name) override;
};

} // namespace Corvane
