#pragma once

#include "MIDI/MidiMessage.h"

#include <string>

namespace Corvane
{
class MidiDeviceType;

/** A destination of MIDI messages. */
class MidiOutputDevice
{
public:
    /** An output named `name`; `type` is the device type that opened it, or null. */
    MidiOutputDevice (MidiDeviceType* type, std::string name);

    /** Makes the device type forget the device. */
    virtual ~MidiOutputDevice();

    MidiOutputDevice (const MidiOutputDevice&) = delete;
    MidiOutputDevice& operator= (const MidiOutputDevice&) = delete;

    /** Sends one message. */
    virtual void sendMessage (const MidiMessage& message) = 0;

    /** The device's name. */
    const std::string& getName() const noexcept { return name; }
    /** The device type that opened the device, or null. */
    MidiDeviceType* getDeviceType() const noexcept { return deviceType; }

private:
    MidiDeviceType* deviceType;
    std::string name;
};

} // namespace Corvane
