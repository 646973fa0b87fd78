#include "MIDI/DummyMidiDeviceType.h"

#include "MIDI/MidiInputDevice.h"

namespace Corvane
{

DummyMidiDeviceType::DummyMidiDeviceType()
    : MidiDeviceType ("Dummy")
{
}

void DummyMidiDeviceType::scanDevices (std::vector<std::string>&, std::vector<std::string>&)
{
}

std::unique_ptr<MidiInputDevice> DummyMidiDeviceType::openInputDevice (SharedTimerThreadManager&, const std::string&)
{
    return nullptr;
}

} // namespace Corvane
