/*
 * Ties an output to the type that opened it and reports the name back when the output is
 * destroyed.
 */
#include "MIDI/MidiOutputDevice.h"

#include "MIDI/MidiDeviceType.h"

namespace Corvane
{

MidiOutputDevice::MidiOutputDevice (MidiDeviceType* type, std::string deviceName)
    : deviceType (type), name (std::move (deviceName))
{
}

MidiOutputDevice::~MidiOutputDevice()
{
    if (deviceType != nullptr)
        deviceType->forgetOutputDevice (name);
}

} // namespace Corvane
