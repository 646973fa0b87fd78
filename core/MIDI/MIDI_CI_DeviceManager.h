#pragma once

#include "MIDI/RemoteDevice.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace Corvane::Midi::MidiCi
{

/** The device's own MIDI-CI identity, MUID and device information, and the devices discovered by
    MUID.

    Stand-in: the records only; the MIDI subsystem adds discovery, the sending of replies and the
    server notifications. */
class MIDI_CI_DeviceManager
{
public:
    /** The device's own MUID (28 bits). */
    std::uint32_t getMuid() const;
    /** Sets the device's own MUID. */
    void setMuid (std::uint32_t muid);

    /** The device's own identity and device information. */
    RemoteDevice getOwnDevice() const;
    /** Replaces the device's own identity and device information (at engine start). */
    void setOwnDevice (const RemoteDevice& device);

    /** The record of a discovered device; an empty record (identity all 0) for an unknown MUID. */
    RemoteDevice findRemoteDevice (std::uint32_t muid) const;
    /** Records a discovered device. */
    void addRemoteDevice (std::uint32_t muid, const RemoteDevice& device);

private:
    mutable std::mutex mutex;
    std::uint32_t ownMuid = 0;
    RemoteDevice ownDevice;
    std::map<std::uint32_t, RemoteDevice> remoteDevices;
};

} // namespace Corvane::Midi::MidiCi
